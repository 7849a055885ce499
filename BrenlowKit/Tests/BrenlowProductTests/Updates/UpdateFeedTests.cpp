/*
 * Feeds JSON text to the feed parser and checks the items that come out, then checks which of them
 * is chosen for a given running version, build and architecture. Feeds are built as JSON values
 * from one well-formed item and dumped to text, so each case differs from a good feed in one
 * chosen place. Parsing is all or nothing: a feed gives its items or throws `malformedFeed`.
 */
#include "BrenlowProduct/Updates/UpdateFeed.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brenlow {
namespace {

// A valid item without an `architecture` key; tests add, change or remove keys on the copy they
// get.
nlohmann::json item(const std::string& version, const std::string& build) {
    return {{"version", version},
            {"build", build},
            {"url", "https://downloads.example/korvel_" + version + "_amd64.deb"},
            {"length", 1234},
            {"signature", "c2lnbmF0dXJl"}};
}

TEST(UpdateFeed, ReadsItemsAndIgnoresKeysItDoesNotKnow) {
    auto first = item("2.1.0", "412");
    first["architecture"] = "amd64";
    first["releaseNotes"] = "ignored";
    auto second = item("2.0.0", "400");
    // An explicit null must read the same as a missing key: no architecture.
    second["architecture"] = nullptr;
    const auto items = UpdateFeed::parse(nlohmann::json{{"items", {first, second}}, {"extra", 1}}.dump());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (UpdateItem{"2.1.0", "412", "https://downloads.example/korvel_2.1.0_amd64.deb", 1234,
                                    "c2lnbmF0dXJl", "amd64"}));
    EXPECT_EQ(items[1].architecture, std::nullopt);
    // An empty list is a valid feed, unlike a feed without the list.
    EXPECT_TRUE(UpdateFeed::parse(R"({"items": []})").empty());
}

TEST(UpdateFeed, RefusesMalformedFeedsAsAWhole) {
    // Gives a feed with a good item followed by one with `key` replaced, or erased when `value` is
    // the discarded marker. The good item comes first to show that it is not returned on its own
    // when a later one is bad.
    const auto with = [](const char* key, nlohmann::json value) {
        auto bad = item("2.1.0", "412");
        if (value.is_discarded()) bad.erase(key);
        else bad[key] = value;
        return nlohmann::json{{"items", {item("2.0.0", "400"), bad}}}.dump();
    };
    // Discarded is a state no ordinary JSON value has, so it can mean "erase" while null and empty
    // text remain usable as values.
    const nlohmann::json missing = nlohmann::json::value_t::discarded;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{items"},
        {"an array", "[]"},
        {"no items", R"({"entries": []})"},
        {"items not a list", R"({"items": {}})"},
        {"an item not an object", R"({"items": [1]})"},
        {"no version", with("version", missing)},
        {"empty build", with("build", "")},
        {"length as text", with("length", "1234")},
        {"negative length", with("length", -1)},
        {"zero length", with("length", 0)},
        {"length above the maximum", with("length", UpdateFeed::maximumPackageBytes + 1)},
        {"plain http to another host", with("url", "http://downloads.example/k.deb")},
        {"a file address", with("url", "file:///tmp/k.deb")},
        {"no signature", with("signature", missing)},
        {"architecture as a number", with("architecture", 64)},
        {"too large", std::string(UpdateFeed::maximumFeedBytes + 1, ' ')},
    };
    for (const auto& [name, text] : cases) {
        try {
            UpdateFeed::parse(text);
            // Reached only when nothing was thrown; the loop goes on, so one run names each case
            // that was wrongly accepted.
            ADD_FAILURE() << name << " was accepted";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), UpdateErrorCode::malformedFeed) << name;
        }
    }
}

TEST(UpdateFeed, PicksTheNewestNewerItemForThisArchitecture) {
    auto arm = item("3.0.0", "500");
    arm["architecture"] = "arm64";
    auto amd = item("2.1.0", "412");
    amd["architecture"] = "amd64";
    const auto items = UpdateFeed::parse(
        nlohmann::json{{"items", {item("2.0.0", "400"), arm, amd, item("2.1.0", "411"), item("1.0.0", "1")}}}.dump());

    // The arm64 item is left out and 2.0.0 (400) is the running build, which leaves 2.1.0 with
    // builds 411 and 412; the higher build wins although it comes first in the list.
    const auto amdPick = UpdateFeed::newestApplicable(items, "2.0.0", "400", "amd64");
    ASSERT_TRUE(amdPick.has_value());
    EXPECT_EQ(amdPick->versionString, "412");
    const auto armPick = UpdateFeed::newestApplicable(items, "2.0.0", "400", "arm64");
    ASSERT_TRUE(armPick.has_value());
    EXPECT_EQ(armPick->displayVersionString, "3.0.0");
    // Both marked items are for other machines, so the unmarked 2.1.0 (411) is the newest left.
    const auto riscPick = UpdateFeed::newestApplicable(items, "2.0.0", "400", "riscv64");
    ASSERT_TRUE(riscPick.has_value());
    EXPECT_EQ(riscPick->versionString, "411") << "items without an architecture fit every machine";

    // 3.0.0 is newer than the running version but is marked arm64, so it must not be offered here.
    EXPECT_FALSE(UpdateFeed::newestApplicable(items, "2.1.0", "412", "amd64").has_value()) << "the same build";
    // Parts compare as numbers: 10 is above 1, so the low running build is not looked at.
    EXPECT_FALSE(UpdateFeed::newestApplicable(items, "2.10", "1", "amd64").has_value()) << "2.10 is after 2.1.0";
    EXPECT_FALSE(UpdateFeed::newestApplicable({}, "0", "0", "amd64").has_value());
}

}  // namespace
}  // namespace brenlow
