/*
 * Checks the order in which TelemetryStartup::start brings up crash reporting and analytics, and
 * how the user's consent governs the reporter afterwards. The backend writes short texts into a
 * vector owned by the test, and in the first test the analytics factory writes into the same one,
 * so the whole sequence can be compared at once. The callbacks capture locals by reference while
 * the state that holds them is static. There is no fixture, so each test removes its hooks itself
 * before it returns.
 */
#include "BrenlowAnalytics/TelemetryStartup.hpp"

#include <gtest/gtest.h>

#include "BrenlowAnalytics/Analytics.hpp"
#include "BrenlowAnalytics/Diagnostics.hpp"
#include "RecordingAnalyticsClient.hpp"

namespace brenlow {
namespace {

// Puts reporter calls into the test's own sequence, so they can be ordered against events from
// other sources. Errors, breadcrumbs and users are ignored because no test here compares them.
struct OrderBackend final : CrashReporterBackend {
    // In order(order) the outer name is the member and the inner one the parameter.
    explicit OrderBackend(std::vector<std::string>& order) : order(order) {}
    std::vector<std::string>& order;
    // Holds the options of the latest start and stays unset until there is one.
    std::optional<CrashReporterOptions> options;
    void start(const CrashReporterOptions& o) override {
        order.push_back("crash reporter");
        options = o;
    }
    void stop() override { order.push_back("crash reporter stopped"); }
    void captureError(const CrashReporterError&) override {}
    void captureMessage(const std::string& message) override { order.push_back("captured " + message); }
    void addBreadcrumb(const CrashReporterBreadcrumb&) override {}
    void setUser(const std::optional<CrashReporterUser>&) override {}
};

TEST(TelemetryStartupTest, StartsTheReporterThenSetsUpAnalyticsThenTracksTheLaunch) {
    std::vector<std::string> order;
    auto backend = std::make_shared<OrderBackend>(order);
    Diagnostics::installBackend(backend);
    testing::RecordingAnalyticsClient::Log log;
    std::optional<AnalyticsClientConfiguration> made;
    Analytics::setBundleIdentifierSource([] { return "org.brenlow.KorvelMonitor"; });
    Analytics::setClientFactory([&](const AnalyticsClientConfiguration& configuration) {
        order.push_back("analytics");
        made = configuration;
        return std::make_unique<testing::RecordingAnalyticsClient>(log);
    });

    bool sharing = true;
    const auto watch = TelemetryStartup::start({.crashReportingDSN = "dsn",
                             .analyticsKey = "key",
                             .analyticsServerUrl = "https://ingest.example/batch",
                             .sharingAllowed = [&] { return sharing; }});

    EXPECT_EQ(order, (std::vector<std::string>{"crash reporter", "analytics"}));
    ASSERT_TRUE(backend->options);
    // The startup passes the debug flag as off: the options equal those built for the same address
    // with false.
    EXPECT_EQ(*backend->options, Diagnostics::options("dsn", false));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->apiKey, "key");
    EXPECT_EQ(made->serverUrl, "https://ingest.example/batch");
    // The values from here to minTimeBetweenSessions are not in the start request, so this pins
    // what start fills in by itself: a flush interval of 30000 ms is half a minute, and 300000 ms
    // between sessions is five minutes.
    EXPECT_EQ(made->flushQueueSize, 30);
    EXPECT_EQ(made->flushInterval, std::chrono::milliseconds(30000));
    EXPECT_EQ(made->flushMaxRetries, 6);
    EXPECT_TRUE(made->flushEventsOnClose);
    EXPECT_FALSE(made->optOut);
    EXPECT_EQ(made->minTimeBetweenSessions, std::chrono::milliseconds(300000));
    ASSERT_TRUE(made->sharingAllowed);
    // The configuration carries the callback itself and not its answer at start, so a change made
    // later is seen by the client.
    sharing = false;
    EXPECT_FALSE(made->sharingAllowed());
    // The single identify comes from the analytics setup; the launch event is tracked after it.
    EXPECT_EQ(log.identified.size(), 1u);
    EXPECT_EQ(log.events, (std::vector<AnalyticsClientEvent>{{"app_launched", std::nullopt}}));

    // The backend, the factory and the consent callback refer to locals of this test, so they are
    // taken out before those go out of scope.
    Diagnostics::installBackend(nullptr);
    Diagnostics::setSharingAllowed(nullptr);
    Analytics::reset();
    Analytics::setClientFactory(nullptr);
    Analytics::setBundleIdentifierSource(nullptr);
}

// With sharing off at start the reporter is not started and is handed nothing; it starts when the user turns
// sharing on and stops when they turn it off.
TEST(TelemetryStartupTest, TheReporterWaitsForTheUsersConsent) {
    std::vector<std::string> order;
    auto backend = std::make_shared<OrderBackend>(order);
    Diagnostics::installBackend(backend);
    // The factory yields no client and records nothing, so order holds reporter calls alone. The
    // startup has to cope with the null client.
    Analytics::setClientFactory([&](const AnalyticsClientConfiguration&) { return nullptr; });
    bool sharing = false;
    const auto watch = TelemetryStartup::start({.crashReportingDSN = "dsn",
                             .analyticsKey = "key",
                             .analyticsServerUrl = "https://ingest.example/batch",
                             .sharingAllowed = [&] { return sharing; }});
    Diagnostics::captureMessage("one");
    EXPECT_TRUE(order.empty()) << ::testing::PrintToString(order);

    sharing = true;
    Diagnostics::captureMessage("two");
    sharing = false;
    Diagnostics::captureMessage("three");
    // Message one was refused, two started the reporter before being delivered, and three stopped
    // it and was dropped.
    EXPECT_EQ(order, (std::vector<std::string>{"crash reporter", "captured two", "crash reporter stopped"}));
    // The address given while consent was missing was kept for the later start.
    EXPECT_EQ(backend->options, Diagnostics::options("dsn", false));

    Diagnostics::installBackend(nullptr);
    Diagnostics::setSharingAllowed(nullptr);
    Analytics::reset();
    Analytics::setClientFactory(nullptr);
}

// The user turning sharing off stops a running reporter at once, without waiting for a next call to the
// reporter (after the start there may be none); turning it on again starts it. The watch lasts as long as the
// program holds what the start returned.
TEST(TelemetryStartupTest, TurningSharingOffStopsTheRunningReporterAtOnce) {
    std::vector<std::string> order;
    auto backend = std::make_shared<OrderBackend>(order);
    Diagnostics::installBackend(backend);
    Analytics::setClientFactory([&](const AnalyticsClientConfiguration&) { return nullptr; });
    bool sharing = true;
    // Receives the function that start hands to watchSharing, so the test can announce a change of
    // consent by hand.
    std::function<void()> changed;
    // Weak, so the test can see the watch end without keeping it alive itself.
    std::weak_ptr<void> watching;
    auto held = TelemetryStartup::start({.crashReportingDSN = "dsn",
                                         .sharingAllowed = [&] { return sharing; },
                                         .watchSharing = [&](std::function<void()> told) {
                                             changed = std::move(told);
                                             // The number means nothing; the pointer serves as a
                                             // token whose lifetime is the watch.
                                             auto watch = std::make_shared<int>(0);
                                             watching = watch;
                                             return std::shared_ptr<void>(watch);
                                         }});
    // Calling an empty std::function would throw, so the test stops here if start registered
    // nothing.
    ASSERT_TRUE(changed);
    EXPECT_EQ(order, std::vector<std::string>{"crash reporter"});

    sharing = false;
    changed();
    EXPECT_EQ(order, (std::vector<std::string>{"crash reporter", "crash reporter stopped"}));
    sharing = true;
    changed();
    EXPECT_EQ(order, (std::vector<std::string>{"crash reporter", "crash reporter stopped", "crash reporter"}));
    EXPECT_FALSE(watching.expired());
    // Releases the last owner. If start had kept another copy of the token, it would not expire
    // here.
    held.reset();
    EXPECT_TRUE(watching.expired()) << "the watch ends with what the program holds";

    Diagnostics::installBackend(nullptr);
    Diagnostics::setSharingAllowed(nullptr);
    Analytics::reset();
    Analytics::setClientFactory(nullptr);
}

// An empty address is no crash reporting: with the user's consent nothing is started, and an empty address
// after a start stops the reporter.
TEST(TelemetryStartupTest, AnEmptyAddressStartsNoReporter) {
    std::vector<std::string> order;
    auto backend = std::make_shared<OrderBackend>(order);
    Diagnostics::installBackend(backend);
    Analytics::setClientFactory([&](const AnalyticsClientConfiguration&) { return nullptr; });
    bool sharing = true;
    const auto held = TelemetryStartup::start({.crashReportingDSN = "", .sharingAllowed = [&] { return sharing; }});
    // Consent is given, so the empty address alone holds the reporter back, and news of a consent
    // change must not start it either.
    Diagnostics::sharingChanged();
    EXPECT_TRUE(order.empty()) << ::testing::PrintToString(order);

    Diagnostics::start("dsn", false);
    // The empty address replaces the earlier one as well as stopping the reporter; otherwise the
    // sharingChanged below, with consent still given, would start it again with the old address.
    Diagnostics::start("", false);
    Diagnostics::sharingChanged();
    EXPECT_EQ(order, (std::vector<std::string>{"crash reporter", "crash reporter stopped"}));

    Diagnostics::installBackend(nullptr);
    Diagnostics::setSharingAllowed(nullptr);
    Analytics::reset();
    Analytics::setClientFactory(nullptr);
}

}  // namespace
}  // namespace brenlow
