/*
 * Checks how a translation table is loaded and which of its entries are accepted. A table is
 * parsed against the English entries, each bad entry is refused on its own with a log line, and a
 * lookup that finds no accepted translation gives the English text. The log is global to the
 * process, so the fixture swaps in a memory sink for each test and puts the earlier sinks back
 * afterwards. Tests run on the fixture's "zz" table, on JSON written in place or on a temporary
 * file.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/TranslationTable.hpp"
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;

const std::filesystem::path fixtureFolder = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / "Texts";

class TranslationTableTest : public testing::Test {
protected:
    void SetUp() override {
        // The earlier sinks must be read before they are replaced, or TearDown would have nothing
        // to restore.
        previousSinks_ = platform::UnifiedLog::sinks();
        platform::UnifiedLog::setSinks({sink_});
    }
    void TearDown() override { platform::UnifiedLog::setSinks(previousSinks_); }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& record : sink_->records()) lines.push_back(record.message);
        return lines;
    }
    // Matches any part of any line, so tests name only the words that matter and not the full
    // message.
    bool logged(std::string_view part) const {
        const auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.find(part) != std::string::npos; });
    }

    // Finds the English text for the key and hands both to lookupIn, so the result is the
    // formatted translation or the formatted English text. A key unknown to the English entries is
    // a mistake in the test and is reported as a failure, not hidden by an empty result.
    static std::string lookup(const TranslationTable& table, std::string_view key,
                              std::vector<FormatArgument> arguments = {}) {
        const platform::PlainFormattingBackend backend;
        for (const auto& entry : L::englishEntries()) {
            if (entry.key == key) return L::lookupIn(table, key, entry.english, arguments, backend);
        }
        ADD_FAILURE() << "no key " << key;
        return {};
    }

    // Made anew with each test's fixture, so no test sees the log lines of another.
    std::shared_ptr<platform::MemoryLogSink> sink_ = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::SinkList previousSinks_;
};

TEST_F(TranslationTableTest, AcceptedEntriesReplaceTheEnglishText) {
    const auto table = TranslationTable::load(fixtureFolder / "Localizable.zz.json", L::englishEntries());
    EXPECT_EQ(table.locale(), "zz");
    EXPECT_EQ(lookup(table, "battery_title"), "[zz] Battery");
    // A static text still passes through the formatter: "%%" shows one percent sign.
    EXPECT_EQ(lookup(table, "settings_theme_title"), "[zz] Theme 100%");
    // Positions let the translation put the total first.
    EXPECT_EQ(lookup(table, "used_out_of", {std::string("3 GB"), std::string("8 GB")}), "[zz] of 8 GB, 3 GB used");
    // The arguments keep the English order, name and then number, while the translation shows the
    // number first. The braces spell out a 64-bit integer, so the argument's kind is explicit.
    EXPECT_EQ(lookup(table, "clean_group_copies", {std::string("a.jpg"), std::int64_t{3}}), "[zz] 3 copies of a.jpg");
    EXPECT_EQ(lookup(table, "general_delete_items", {std::int64_t{1200}}), "[zz] 1,200 items to delete");
    // A key the table lacks keeps its English text.
    EXPECT_EQ(lookup(table, "cooling_fans"), "Fans");
    // The fallback is formatted too: the number 4 goes into the English text and gives "4 items".
    EXPECT_EQ(lookup(table, "grouped_items", {std::int64_t{4}}), "4 items");
}

TEST_F(TranslationTableTest, HostileEntriesOfTheFixtureAreRefusedAndLogged) {
    const auto table = TranslationTable::load(fixtureFolder / "Localizable.zz.json", L::englishEntries());
    // The list is expected in byte order, where the capital S comes before the lowercase letters.
    EXPECT_EQ(table.refusedKeys(),
              (std::vector<std::string>{"Settings_title", "cooling_title", "general_size_selected", "no_such_key"}));
}

struct HostileCase {
    std::string name;
    std::string key;
    // Inserted into the document unquoted, so a text must bring its own quotes. That is what lets
    // a case pass the bare number 42.
    std::string translation;  // a JSON value
    std::string reason;       // part of the log line
};

class HostileTranslations : public TranslationTableTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTranslations, AreRefusedForTheirKeyAlone) {
    const auto& c = GetParam();
    // Puts the entry under test next to a good one. For the case "Empty" the texts are
    // "battery_title" with its translation and "cooling_fans" with "". The good entry must
    // survive, which shows that a refusal doesn't spread.
    const std::string json = R"({"table": "Localizable", "locale": "zz", "texts": {"battery_title": "[zz] Battery", ")" +
                             c.key + "\": " + c.translation + "}}";
    const auto table = TranslationTable::parse(json, L::englishEntries(), "fixture");
    EXPECT_EQ(table.refusedKeys(), std::vector<std::string>{c.key});
    EXPECT_FALSE(table.text(c.key).has_value());
    EXPECT_EQ(table.text("battery_title"), "[zz] Battery");
    EXPECT_TRUE(logged("Translation of \"" + c.key + "\" in fixture refused")) << testing::PrintToString(logLines());
    EXPECT_TRUE(logged(c.reason)) << testing::PrintToString(logLines());
}

// The placeholders must match the English ones in number, kind and, unless positions are written,
// order. For "clean_group_copies", which takes a text and then an integer, "%d (%@ copies)" is
// refused because the kinds are swapped. A percent sign that stands alone also counts as a
// specifier, so "100% Fans" is refused. The delimiter j is needed where the text itself contains a
// parenthesis followed by a quote.
INSTANTIATE_TEST_SUITE_P(
    Entries, HostileTranslations,
    testing::Values(
        HostileCase{"MorePlaceholders", "general_size_selected", R"("%@ %@ selected")", "differ from the English"},
        HostileCase{"FewerPlaceholders", "clean_group_copies", R"("%@ copies")", "differ from the English"},
        HostileCase{"OtherKind", "general_delete_items", R"("Delete %@ items")", "differ from the English"},
        HostileCase{"SwappedKinds", "clean_group_copies", R"j("%d (%@ copies)")j", "differ from the English"},
        HostileCase{"PlaceholderInStaticText", "cooling_title", R"("Cooling %@")", "differ from the English"},
        HostileCase{"CStringSpecifier", "used_out_of", R"("%s used out of %s")", "unsupported specifier"},
        HostileCase{"MemoryWrite", "grouped_items", R"("%n items")", "unsupported specifier"},
        HostileCase{"MixedPositions", "used_out_of", R"("%2$@ used out of %@")", "mixed"},
        HostileCase{"RepeatedArgument", "used_out_of", R"("%1$@ %1$@ used out of %2$@")", "used twice"},
        HostileCase{"LonePercent", "cooling_fans", R"("100% Fans")", "unsupported specifier"},
        HostileCase{"Empty", "cooling_fans", R"("")", "empty"},
        HostileCase{"NotAText", "cooling_fans", R"(42)", "not a text"},
        HostileCase{"OtherCaseOfAKey", "Cooling_fans", R"("Fans")", "no such key"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(TranslationTableTest, AKeyGivenTwiceIsRefused) {
    const auto table = TranslationTable::parse(
        R"({"texts": {"cooling_fans": "one", "cooling_title": "ok", "cooling_fans": "two"}})", L::englishEntries(),
        "fixture");
    // Neither value wins, the first no more than the last. The entry between the two is kept, and
    // the key is listed as refused once.
    EXPECT_FALSE(table.text("cooling_fans").has_value());
    EXPECT_EQ(table.text("cooling_title"), "ok");
    EXPECT_EQ(table.refusedKeys(), std::vector<std::string>{"cooling_fans"});
}

TEST_F(TranslationTableTest, AnUnusableFileGivesAnEmptyTableAndOneLogLine) {
    struct Case {
        std::string name;
        std::string json;
    };
    // Each case spoils the document as a whole and not a single entry. A different table name is
    // refused, but a missing one is not, as the test of the repeated key has none.
    const std::vector<Case> cases = {
        {"not JSON", "{\"texts\": {"},
        {"no texts", R"({"table": "Localizable"})"},
        {"texts not an object", R"({"texts": ["a"]})"},
        {"another table", R"({"table": "Other", "texts": {"cooling_fans": "x"}})"},
        {"invalid UTF-8", "{\"texts\": {\"cooling_fans\": \"\xff\xfe\"}}"},
        {"a list", "[]"},
    };
    for (const auto& c : cases) {
        // The sink gathers lines through the whole test, so it is emptied here to count the lines
        // of one case alone.
        sink_->clear();
        const auto table = TranslationTable::parse(c.json, L::englishEntries(), "fixture");
        EXPECT_EQ(table.size(), 0u) << c.name;
        EXPECT_EQ(logLines().size(), 1u) << c.name;
        EXPECT_EQ(lookup(table, "cooling_fans"), "Fans") << c.name;
    }
    sink_->clear();
    // A file that doesn't exist ends the same way as an unusable one: an empty table and a logged
    // reason, with no exception.
    const auto missing = TranslationTable::load(fixtureFolder / "Localizable.none.json", L::englishEntries());
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_TRUE(logged("Unable to read the text table"));
}

TEST_F(TranslationTableTest, ATooLargeFileIsNotRead) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("korvel-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "Localizable.big.json";
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // loaded.
        std::ofstream out(file, std::ios::binary);
        // The document is valid and holds an acceptable translation, so only its size can leave
        // the table empty. The padding alone has the maximum size, and the text around it takes
        // the file over the limit.
        out << "{\"texts\": {\"cooling_fans\": \"Fans\"}, \"padding\": \"";
        out << std::string(TranslationTable::maximumFileSize, 'x') << "\"}";
    }
    const auto table = TranslationTable::load(file, L::englishEntries());
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(logged("too large"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korvel
