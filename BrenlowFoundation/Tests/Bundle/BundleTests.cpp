/*
 * Checks how a bundle's identifier and property-list entries become an Info value, and how that
 * value is printed, coded as JSON, compared and hashed. The main-bundle case reads the
 * process-wide record, while the other bundle cases build their own bundles or Info values and so
 * don't depend on it. A final case ties the build configuration chosen at compile time to the
 * KORVEL_DEBUG_BUILD macro.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Bundle/BuildConfiguration.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow {
namespace {

using platform::PropertyListValue;
using Info = Bundle::Info;

TEST(BundleTest, MainBundleComesFromTheGeneratedRecord) {
    const auto& bundle = Bundle::main();
    EXPECT_EQ(bundle.bundleIdentifier(), "org.example.BundleTest");
    EXPECT_EQ(bundle.bundleName(), "Bundle Test");
    EXPECT_EQ(Info(bundle), Info("org.example.BundleTest", KORVEL_PROJECT_VERSION, KORVEL_PROJECT_VERSION));
    // Compares addresses: both accessors must return a reference to one object, not equal copies.
    EXPECT_EQ(&Bundle::libraryBundle(), &Bundle::main());
    EXPECT_EQ(AppLogger::configuration().subsystem, "org.example.BundleTest");
}

TEST(BundleTest, InfoTakesOnlyTextValues) {
    const Bundle noDictionary("org.example.Bare", std::nullopt);
    EXPECT_EQ(Info(noDictionary), Info("org.example.Bare", std::nullopt, std::nullopt));
    EXPECT_EQ(Info(noDictionary).description(), "- (-)");
    EXPECT_EQ(noDictionary.bundleName(), std::nullopt);

    // The version is a real and the name an integer, so both read as absent instead of being
    // turned into text. Only the build, "340", is a string and survives.
    const Bundle numbers("org.example.Numbers", platform::PropertyListDictionary{
                                                    {"CFBundleShortVersionString", 2.1},
                                                    {"CFBundleVersion", "340"},
                                                    {"CFBundleName", 7},
                                                });
    EXPECT_EQ(Info(numbers), Info("org.example.Numbers", std::nullopt, "340"));
    EXPECT_EQ(numbers.bundleName(), std::nullopt);
}

TEST(BundleTest, InfoTexts) {
    struct Case {
        Info info;
        std::string description;
        std::string debugDescription;
    };
    // An absent field prints as a dash in both texts, so the layout stays the same whichever
    // fields are set.
    const std::vector<Case> cases{
        {{"org.x", "2.1", "340"}, "2.1 (340)", "Bundle ID org.x, Version 2.1, Build 340"},
        {{std::nullopt, "2.1", std::nullopt}, "2.1 (-)", "Bundle ID -, Version 2.1, Build -"},
        {{}, "- (-)", "Bundle ID -, Version -, Build -"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.info.description(), c.description);
        EXPECT_EQ(c.info.debugDescription(), c.debugDescription);
    }
}

TEST(BundleTest, InfoCoding) {
    EXPECT_EQ(nlohmann::json(Info{}), nlohmann::json::object());
    // Absent fields are left out of the object, not written as null.
    EXPECT_EQ(nlohmann::json(Info("a", std::nullopt, "3")), (nlohmann::json{{"id", "a"}, {"build", "3"}}));
    EXPECT_EQ(nlohmann::json::object().get<Info>(), Info{});
    // A null counts as absent and an unknown key is skipped, but a value of the wrong type or a
    // top level that is not an object throws.
    EXPECT_EQ((nlohmann::json{{"id", "a"}, {"version", nullptr}, {"extra", 1}}).get<Info>(),
              Info("a", std::nullopt, std::nullopt));
    EXPECT_THROW((nlohmann::json{{"version", 2}}).get<Info>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::array().get<Info>(), nlohmann::json::exception);
}

TEST(BundleTest, InfoHashesByAllFields) {
    // The first two entries are equal and collapse into one. The third swaps version and build and
    // the fourth is empty, so three remain.
    const std::unordered_set<Info> set{{"a", "1", "2"}, {"a", "1", "2"}, {"a", "2", "1"}, {}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(BuildConfigurationTest, SuffixFollowsTheBuild) {
    EXPECT_EQ(BuildConfiguration(BuildConfiguration::_debug).identifierSuffix(), "-debug");
    EXPECT_EQ(BuildConfiguration(BuildConfiguration::_release).identifierSuffix(), "");
#ifdef KORVEL_DEBUG_BUILD
    // Checked while compiling, so a mismatch with the macro stops the build instead of failing a
    // run.
    static_assert(BuildConfiguration::current == BuildConfiguration::_debug);
#else
    static_assert(BuildConfiguration::current == BuildConfiguration::_release);
#endif
}

}  // namespace
}  // namespace brenlow
