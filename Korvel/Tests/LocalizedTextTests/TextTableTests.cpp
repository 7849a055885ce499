/*
 * Compares the table of text members built into the program with the JSON data file it must
 * mirror, and pins the table's shape: totals, numbers per family, member names and exact
 * characters. Most checks go through entry(), which finds a table row by key, while a few call the
 * members directly to show that they exist and return the same text. The expected texts are
 * English, so the process must run without a translation for the user's locale. Adding or removing
 * a text means updating the data file, the totals and the family numbers together.
 */
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;

// Reads the copy in the source tree. If the file can't be opened or isn't valid JSON, parse throws
// and the calling test fails with that exception.
nlohmann::json dataFile() {
    std::ifstream stream(std::string(KORVEL_SOURCE_DIR) + "/Korvel/LocalizedText/Localizable.json");
    return nlohmann::json::parse(stream);
}

// Compares keys exactly, case included, and returns null for an unknown key, so callers assert on
// the result before using it.
const L::Entry* entry(std::string_view key) {
    for (const auto& candidate : L::entries()) {
        if (candidate.key == key) return &candidate;
    }
    return nullptr;
}

TEST(TextTable, EveryKeyOfTheDataFileIsAMemberWithItsEnglishText) {
    const auto texts = dataFile()["texts"];
    // Equal sizes, together with finding each key below, leave no room for a member that the data
    // file lacks, as long as the file's keys are distinct.
    ASSERT_EQ(texts.size(), L::entries().size());
    std::size_t statics = 0;
    for (const auto& item : texts) {
        const auto key = item["key"].get<std::string>();
        SCOPED_TRACE(key);
        const auto* member = entry(key);
        // Must stop here on failure, since the next checks read through the pointer.
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->english, item["english"].get<std::string>());
        if (item.contains("arguments")) {
            // A text with arguments has no fixed value to read, so its staticText is null. The
            // family count below tells the two kinds apart by this.
            EXPECT_EQ(member->staticText, nullptr);
        } else {
            ++statics;
            ASSERT_NE(member->staticText, nullptr);
            // No translation in this process: the member reads exactly the English text.
            EXPECT_EQ(member->staticText(), item["english"].get<std::string>());
        }
    }
    EXPECT_EQ(texts.size(), 501u);
    // The other 44 of the 501 texts take arguments. The pairs in the family map add up to the same
    // 457 and 44.
    EXPECT_EQ(statics, 457u);
}

TEST(TextTable, FamiliesHoldTheirNumbersOfStaticAndFormattedTexts) {
    // family: {static texts, texts with arguments}
    const std::map<std::string, std::pair<int, int>> expected = {
        {"about", {4, 2}},       {"agent", {0, 1}},       {"alert", {2, 0}},
        {"app_menu", {9, 1}},    {"application_resource", {12, 0}},
        {"battery", {26, 0}},    {"benchmark", {2, 0}},   {"clean", {49, 13}},
        {"collection", {2, 0}},  {"cooling", {5, 0}},     {"dashboard", {19, 0}},
        {"disclosure", {2, 0}},  {"disk", {34, 1}},       {"features", {1, 0}},   {"feedback", {33, 5}},
        {"general", {22, 4}},    {"gpu", {5, 2}},         {"graphics", {38, 2}},
        {"grouped", {4, 1}},     {"hardware", {14, 0}},   {"information", {1, 0}},
        {"memory", {8, 0}},      {"monitor", {17, 2}},    {"onboarding", {10, 1}},
        {"optimizer", {3, 0}},   {"Optimizer", {1, 0}},   {"power", {2, 0}},       {"setting", {17, 0}},
        {"smart", {1, 0}},       {"statistics", {1, 0}},  {"storage", {39, 1}},
        {"system", {36, 3}},     {"trim", {13, 0}},       {"uninstaller", {13, 2}},
        {"update", {11, 2}},     {"used", {0, 1}},        {"utilities", {1, 0}}};
    std::map<std::string, std::pair<int, int>> counted;
    for (const auto& member : L::entries()) {
        std::string key = member.key;
        // The family is the part before the first underscore: "trim_intro_show" belongs to "trim".
        std::string family = key.substr(0, key.find('_'));
        // Cutting at the first underscore would put "app_menu_..." under "app", so the two
        // families with an underscore in their name are matched by prefix. The added "_" makes the
        // match end at a word boundary.
        for (const char* twoWords : {"app_menu", "application_resource"}) {
            if (key.rfind(std::string(twoWords) + "_", 0) == 0) family = twoWords;
        }
        // Keys that start with "settings" and with "setting" are counted as one family.
        if (family == "settings") family = "setting";
        // A family seen for the first time starts at {0, 0}. One that is missing from the expected
        // map therefore shows up as an extra entry and fails the comparison.
        auto& count = counted[family];
        (member.staticText ? count.first : count.second) += 1;
    }
    EXPECT_EQ(counted, expected);
}

// Underscores go and the letter after each becomes a capital, while capitals inside a word stay:
// "gpu_coreClockMHz" gives gpuCoreClockMHz.
TEST(TextTable, MemberNamesAreTheKeysInLowerCamelCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"about_made_by", "aboutMadeBy"},
        {"gpu_coreClockMHz", "gpuCoreClockMHz"},
        {"gpu_coreClockPercent", "gpuCoreClockPercent"},
        {"gpu_inUseSysMemoryBytes", "gpuInUseSysMemoryBytes"},
        {"trim_intro_show", "trimIntroShow"},
        {"graphics_low_power_external_gpu", "graphicsLowPowerExternalGpu"},
        {"storage_disk_smart_status", "storageDiskSmartStatus"},
        {"used_out_of", "usedOutOf"},
        // differs from "optimizer_title" only in case, so it names its own member
        {"Optimizer_title", "optimizerRouteTitle"},
    };
    for (const auto& [key, name] : cases) {
        const auto* member = entry(key);
        ASSERT_NE(member, nullptr) << key;
        EXPECT_EQ(member->member, name);
    }
    // A set drops duplicates, so a size of 501 proves that no two keys share a member name.
    std::set<std::string> names;
    for (const auto& member : L::entries()) names.insert(member.member);
    EXPECT_EQ(names.size(), 501u);
    // The names are real functions, not only table entries.
    EXPECT_EQ(L::gpuCoreClockMHz(), "Core Clock (MHz)");
    // The percent sign is an argument here. It comes out as it is and isn't read as the start of a
    // placeholder.
    EXPECT_EQ(L::gpuCoreClockPercent("%"), "Core Clock (%)");
    EXPECT_EQ(L::trimIntroShow(), "Show Trim");
    EXPECT_EQ(L::graphicsLowPowerExternalGpu(), "Low-Power External GPU");
    EXPECT_EQ(L::optimizerRouteTitle(), "Optimizer");
    EXPECT_EQ(L::optimizerTitle(), "Optimize");
}

TEST(TextTable, KeysAreCaseSensitive) {
    EXPECT_NE(entry("settings_title"), nullptr);
    EXPECT_EQ(entry("Settings_title"), nullptr);
    EXPECT_EQ(entry("SETTINGS_TITLE"), nullptr);
    // These two keys differ only in the case of the first letter yet hold different texts, so a
    // lookup that ignored case would return the wrong one for at least one of them.
    ASSERT_NE(entry("optimizer_title"), nullptr);
    ASSERT_NE(entry("Optimizer_title"), nullptr);
    EXPECT_EQ(entry("optimizer_title")->english, std::string("Optimize"));
    EXPECT_EQ(entry("Optimizer_title")->english, std::string("Optimizer"));
}

// The escapes name the exact character: 2026 is the one-character ellipsis, 2014 the long dash and
// 2013 the shorter one. The dashes look alike in many fonts, and both occur after "Foxconn".
TEST(TextTable, TypographicCharactersAreExact) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"general_loading", "Loading\u2026"},
        {"clean_scanning", "Scanning\u2026"},
        {"storage_benchmark_browse", "Browse\u2026"},
        {"system_info_origin_foxconn_chengdu", "Foxconn \u2014 Chengdu, China"},
        {"system_info_origin_honhai_foxconn", "Hon Hai/Foxconn \u2014 China"},
        {"system_info_origin_foxconn_shenzhen", "Foxconn \u2013 Shenzhen, China"},
        {"system_info_origin_pentragon_shanghai", "Pentragon \u2013 Shanghai, China"},
        {"system_info_origin_techcom_quanta", "Tech Com \u2013 Quanta Computer Subsidiary, China"},
        {"trim_enabled_status", "Trim is enabled and working\nin the background.\n\nEverything looks great!"},
        {"onboarding_finished_action", "Let's Go"},
        {"general_action_open_item", "Open \"%@\""},
    };
    for (const auto& [key, text] : cases) {
        const auto* member = entry(key);
        ASSERT_NE(member, nullptr) << key;
        EXPECT_EQ(member->english, text) << key;
    }
    // Goes over the whole table, not just the cases above, so three separate dots in any new text
    // fail as well.
    for (const auto& member : L::entries()) {
        EXPECT_EQ(std::string_view(member.english).find("..."), std::string_view::npos) << member.key;
    }
}

TEST(TextTable, StaticTextIsComputedOnceAndSharedByConcurrentFirstReads) {
    // Sized up front so that the elements never move: each thread writes its own slot through a
    // reference and needs no lock.
    std::vector<const std::string*> seen(8);
    std::vector<std::thread> readers;
    for (auto& slot : seen) {
        // Keeps the address and not the text, because equal texts could still be separate objects.
        readers.emplace_back([&slot] { slot = &L::uninstallerRemoveHiddenFilesDescription(); });
    }
    // The slots may be read only after every thread has been joined.
    for (auto& reader : readers) reader.join();
    for (const auto* text : seen) EXPECT_EQ(text, seen.front());
    EXPECT_EQ(*seen.front(),
              "Ensure that every trace of the apps is removed, including hidden files and helper tools.");
    // A later read on the main thread must also give the object that the threads saw.
    EXPECT_EQ(&L::uninstallerRemoveHiddenFilesDescription(), seen.front());
}

}  // namespace
}  // namespace korvel
