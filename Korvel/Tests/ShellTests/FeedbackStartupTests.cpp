/*
 * Pins the set-up of the feedback manager: which service, limits and log predicate it gets, and
 * when a stored address takes the place of the one from the build. The defaults live in a
 * temporary folder, so the account's own settings are neither read nor changed.
 */
#include <gtest/gtest.h>

#include "Korvel/General/FeedbackStartup.hpp"
#include "Korvel/General/Launch.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

TEST(FeedbackStartupTest, TheManagerCollectsTheProductsLinesAndTheDiagnosticsArchive) {
    const auto config = FeedbackStartup::configuration();
    EXPECT_EQ(config.api, brenlow::API(brenlow::API::prod));
    EXPECT_EQ(config.productId, "korvel");
    EXPECT_EQ(config.userId, std::nullopt);
    EXPECT_EQ(config.logPredicate, Launch::feedbackLogPredicate());
    EXPECT_EQ(config.logHours, 2);
    EXPECT_EQ(config.maxLogEntries, 800);
    EXPECT_EQ(config.maxLogAttachmentBytes, 2'000'000);
    EXPECT_EQ(config.automaticAttachmentProviders.size(), 1u);
}

TEST(FeedbackStartupTest, ATextAddressInTheDefaultsReplacesTheBuildsService) {
    korvel::testsupport::TemporaryFolder folder("feedback-startup");
    platform::UserDefaults defaults("org.brenlow.Korvel-test", folder.path());
    const auto build = brenlow::BackendSettings::fromBuild();
    EXPECT_EQ(FeedbackStartup::backendSettings(defaults), build);
    // A number or an array under the key counts as no address, and the build's settings stay
    // whole.
    for (const nlohmann::json& ignored : {nlohmann::json(""), nlohmann::json(5), nlohmann::json::array()}) {
        defaults.set(FeedbackStartup::backendAddressKey, ignored);
        EXPECT_EQ(FeedbackStartup::backendSettings(defaults), build) << ignored.dump();
    }
    defaults.set(FeedbackStartup::backendAddressKey, "http://127.0.0.1:8123/fn");
    // Only the address differs from the build's settings in this copy, so the comparison also
    // proves that the other fields are kept.
    auto expected = build;
    expected.baseURL = "http://127.0.0.1:8123/fn";
    EXPECT_EQ(FeedbackStartup::backendSettings(defaults), expected);
}

}  // namespace
}  // namespace korvel
