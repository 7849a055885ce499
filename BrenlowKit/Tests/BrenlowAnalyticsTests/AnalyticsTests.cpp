/*
 * Drives the static Analytics wrapper with a recording client, so that what the wrapper passes on
 * can be read back from a log. The fixture installs a bundle identifier source and a client
 * factory before a test runs; setup then calls the factory, and the client it returns writes into
 * the fixture's log. The wrapper's state is static and outlives a single test, so the fixture
 * resets it on both sides. The last test needs no client and checks the mapping between enum
 * values and their texts.
 */
#include "BrenlowAnalytics/Analytics.hpp"

#include <gtest/gtest.h>

#include "RecordingAnalyticsClient.hpp"

namespace brenlow {
namespace {

using testing::RecordingAnalyticsClient;

// Both hooks capture this, so they must be removed before the fixture is destroyed. The log
// belongs to the fixture and not to the client, so it can still be read after a client has been
// released.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::reset();
        // The member is read when the source is called, so a test can change it after SetUp and
        // still have setup() see the new text.
        Analytics::setBundleIdentifierSource([this] { return bundleIdentifier; });
        Analytics::setClientFactory([this](const AnalyticsClientConfiguration& configuration) {
            configurations.push_back(configuration.apiKey);
            return std::make_unique<RecordingAnalyticsClient>(log);
        });
    }
    void TearDown() override {
        // Done while log is alive: a client writes to it in its destructor, so none may outlive
        // the fixture.
        Analytics::reset();
        Analytics::setClientFactory(nullptr);
        Analytics::setBundleIdentifierSource(nullptr);
    }
    // Differs from the gtest hook SetUp by the case of one letter. Tests call it themselves, which
    // leaves room to act before a client exists.
    void setUp() { Analytics::setup(AnalyticsClientConfiguration{.apiKey = "k"}); }

    std::string bundleIdentifier = "org.brenlow.Korvel";
    RecordingAnalyticsClient::Log log;
    std::vector<std::string> configurations;
};

TEST_F(AnalyticsTest, SetupMakesTheClientFromTheConfigurationAndIdentifiesWithTheBundle) {
    setUp();
    EXPECT_EQ(configurations, std::vector<std::string>{"k"});
    // ASSERT and not EXPECT, since indexing an empty vector on the next line would be undefined.
    ASSERT_EQ(log.identified.size(), 1u);
    EXPECT_EQ(log.identified[0], (AnalyticsProperties{{"app_id", "org.brenlow.Korvel"}}));
}

TEST_F(AnalyticsTest, WithoutABundleIdentifierSetupIdentifiesAsUnknown) {
    bundleIdentifier = "";
    setUp();
    ASSERT_EQ(log.identified.size(), 1u);
    EXPECT_EQ(log.identified[0], (AnalyticsProperties{{"app_id", "unknown"}}));
}

TEST_F(AnalyticsTest, ASecondSetupReplacesTheClientAndIdentifiesAgain) {
    setUp();
    Analytics::setup(AnalyticsClientConfiguration{.apiKey = "k2"});
    // Both clients share one log, so the counts add up: two were made, and the first was released
    // when the second took its place.
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(log.released, 1);
    EXPECT_EQ(log.identified.size(), 2u);
    EXPECT_EQ(configurations, (std::vector<std::string>{"k", "k2"}));
}

TEST_F(AnalyticsTest, CallsBeforeSetupAreIgnored) {
    Analytics::track("x");
    Analytics::trackEvent(AnalyticsEvent::appLaunched);
    Analytics::setUserId("u");
    Analytics::setUserProperties({{"a", 1}});
    // The factory is ready, yet made stays 0: an early call does not create a client on demand.
    EXPECT_EQ(log.made, 0);
    EXPECT_EQ(Analytics::sharedClient(), nullptr);
}

TEST_F(AnalyticsTest, AnEventWithoutPropertiesCarriesNoneNotAnEmptyDictionary) {
    setUp();
    Analytics::track("route_changed");
    Analytics::track("route_changed", AnalyticsProperties{});
    Analytics::trackEvent(AnalyticsEvent::appLaunched);
    Analytics::trackEvent(AnalyticsEvent::appLaunched, std::unordered_map<AnalyticsEventProperty, nlohmann::json>{});
    EXPECT_EQ(log.events, (std::vector<AnalyticsClientEvent>{{"route_changed", std::nullopt},
                                                             {"route_changed", std::nullopt},
                                                             {"app_launched", std::nullopt},
                                                             {"app_launched", std::nullopt}}));
}

TEST_F(AnalyticsTest, CallPropertiesGoOverTheDefaults) {
    setUp();
    // Defaults lie under the call's own properties: a is 1 here and 2 in the first call, so 2 is
    // sent and b is added.
    Analytics::defaultProperties() = {{"a", 1}};
    Analytics::track("e", AnalyticsProperties{{"a", 2}, {"b", 3}});
    Analytics::track("f");
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].eventProperties, (AnalyticsProperties{{"a", 2}, {"b", 3}}));
    // The defaults are copied at each call and never changed by it.
    EXPECT_EQ(log.events[1].eventProperties, (AnalyticsProperties{{"a", 1}}));
}

TEST_F(AnalyticsTest, TypedPropertiesAreSentUnderTheirRawValues) {
    setUp();
    Analytics::trackEvent(AnalyticsEvent::routeChanged, {{{AnalyticsEventProperty::route, "cleaner"}}});
    Analytics::trackPage("feedback");
    Analytics::trackScreen("onboarding");
    EXPECT_EQ(log.events,
              (std::vector<AnalyticsClientEvent>{{"route_changed", AnalyticsProperties{{"route", "cleaner"}}},
                                                 {"page_viewed", AnalyticsProperties{{"page", "feedback"}}},
                                                 {"screen_viewed", AnalyticsProperties{{"screen", "onboarding"}}}}));
}

TEST_F(AnalyticsTest, UserIdentifierAndUserPropertiesGoToTheClient) {
    setUp();
    Analytics::setUserId("user-1");
    Analytics::setUserProperties({{"plan", "free"}});
    EXPECT_EQ(log.userIds, std::vector<std::string>{"user-1"});
    // Index 0 holds the app_id call that setup makes, so the user properties are at index 1.
    ASSERT_EQ(log.identified.size(), 2u);
    EXPECT_EQ(log.identified[1], (AnalyticsProperties{{"plan", "free"}}));
}

TEST(AnalyticsVocabularyTest, RawValuesRoundTripAndUnknownTextsGiveNone) {
    for (auto event : {AnalyticsEvent::appLaunched, AnalyticsEvent::screenViewed, AnalyticsEvent::pageViewed,
                       AnalyticsEvent::routeChanged})
        EXPECT_EQ(analyticsEventFromRawValue(rawValue(event)), event);
    EXPECT_EQ(analyticsEventFromRawValue("route_changed"), AnalyticsEvent::routeChanged);
    // The lookup goes by raw text and not by the enumerator's name, so the camel-case spelling
    // gives nullopt.
    EXPECT_EQ(analyticsEventFromRawValue("routeChanged"), std::nullopt);
    EXPECT_EQ(analyticsEventFromRawValue(""), std::nullopt);
    EXPECT_EQ(analyticsEventPropertyFromRawValue("page"), AnalyticsEventProperty::page);
    EXPECT_EQ(analyticsEventPropertyFromRawValue("route_id"), std::nullopt);
    EXPECT_EQ(analyticsName(AnalyticsEventProperty::screen), "screen");
}

}  // namespace
}  // namespace brenlow
