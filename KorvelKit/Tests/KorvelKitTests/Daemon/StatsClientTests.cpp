/*
 * Runs a StatsClient against the fake service through an endpoint in a temporary folder, and
 * checks its streams, renewals, reconnects, snapshot retries and recovery signal. The client works
 * on other threads while the test holds the clock. A test therefore waits for a visible effect,
 * such as a recorded request, a log line or a pending alarm, before it moves time or acts again.
 * Backoffs are read as exact steps of that clock and are not slept through. Log counts are part of
 * the checks, so changing the wording of a client message can fail a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "DaemonTestSupport.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/Core/Tasks/Task.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/TestSupport/ThreadCount.hpp"

namespace korvel {
namespace {

using namespace testing;
using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;
using Kind = StatsStreamAttemptResult::Kind;

// Clients made here share one clock and one endpoint folder, so requestedWaits() mixes the waits
// of all clients in a test. A test that needs an answering daemon starts a FakeStatsService with
// the same service name and folder; without one, the client finds nobody there.
class StatsClientTest : public ::testing::Test {
protected:
    // The shared manager is process-wide, so it is cleared to keep one test from influencing the
    // next.
    void SetUp() override { DaemonManager::setShared(nullptr); }

    std::shared_ptr<StatsClient> makeClient(bool mainApplication = false) {
        StatsClient::Options options;
        options.endpoint = testEndpoint(folder.path());
        options.clock = clock;
        options.mainApplicationProcess = mainApplication;
        return std::make_shared<StatsClient>("org.test.Daemon.stats", options);
    }
    bool waitForLog(const std::string& text, std::size_t count) const {
        // The log offers nothing to wait on, so it is polled: 2000 rounds of 5 ms allow at least
        // 10 s of real time, in line with kPatience.
        for (int i = 0; i < 2000; ++i) {
            if (log.count(text) >= count) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Polls `condition` until it holds (false after kPatience): for state another thread reaches in its own time.
    static bool eventually(const std::function<bool()>& condition) {
        // Uses real time, because the test clock stands still while this loop runs.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    std::vector<double> waits() const {
        std::vector<double> values;
        // A wait of 250,000,000 ns becomes exactly 0.25, so the tests can compare these values
        // with plain equality.
        for (auto wait : clock->requestedWaits()) values.push_back(std::chrono::duration<double>(wait).count());
        return values;
    }
    StatsUpdateBatch batchFor(const StatsSubscriptionID& id) {
        StatsUpdateBatch batch;
        batch.subscriptionID = id;
        return batch;
    }

    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    // The fixture is built anew for each test, which empties the shared sink, so a count covers
    // the current test alone.
    LogCapture log;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
};

TEST_F(StatsClientTest, NamesTheStatisticsServiceOfThisBuild) {
    StatsClient::Options options;
    options.endpoint = testEndpoint(folder.path());
    // A debug build talks to the debug daemon, a release build to the installed one.
#ifdef KORVEL_DEBUG_BUILD
    const std::string expected = "org.brenlow.Korvel.Daemon-debug.stats";
#else
    const std::string expected = "org.brenlow.Korvel.Daemon.stats";
#endif
    // With no name given, the client picks the one that belongs to the build type.
    EXPECT_EQ(StatsClient(std::nullopt, options).identifier(), expected);
    EXPECT_EQ(StatsClient(std::string("org.other"), options).identifier(), "org.other");  // used unchanged
    EXPECT_EQ(log.count("Stats client initialized with identifier: org.other"), 1u);
}

TEST_F(StatsClientTest, SubscribesRenewsEveryTwentySecondsAndUnsubscribesOnce) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    auto client = makeClient();
    auto stream = client->updatesForStatistics({WidgetStatistic::cpuUsage}, StatisticUpdateFrequency::fast);
    // The subscription is recorded on a server thread, so element 0 may be read only after this
    // wait succeeds.
    ASSERT_TRUE(service.waitForSubscriptions(1));
    const StatsSubscriptionRequest request = service.subscriptions()[0];
    EXPECT_EQ(request.clientID, client->clientID());
    EXPECT_EQ(request.frequency, StatisticUpdateFrequency::fast);
    EXPECT_TRUE(request.services.empty());

    // Both batches are sent before the first read, so the stream has to hold on to what has not
    // been consumed yet.
    ASSERT_TRUE(service.sendBatch(batchFor(request.subscriptionID)));
    ASSERT_TRUE(service.sendBatch(batchFor(request.subscriptionID)));
    EXPECT_EQ(stream.next()->subscriptionID, request.subscriptionID);
    EXPECT_EQ(stream.next()->subscriptionID, request.subscriptionID);

    for (std::size_t renewal = 1; renewal <= 3; ++renewal) {
        // The call blocks until the next renewal alarm exists, so the clock goes to 20, 40 and 60
        // s. A step of exactly 20 s also shows that no earlier alarm was pending.
        EXPECT_EQ(clock->advanceToNextAlarm(), std::chrono::seconds(20));
        ASSERT_TRUE(service.waitForRenewals(renewal));
    }
    // A renewal repeats the whole original request, not just its key.
    for (const StatsSubscriptionRequest& renewal : service.renewals()) EXPECT_EQ(renewal, request);

    stream.cancel();
    ASSERT_TRUE(service.waitForUnsubscriptions(1));
    // The wait above returns at the first unsubscribe; this real pause gives a second one time to
    // show up before the count is checked.
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(service.unsubscriptions().size(), 1u);
    EXPECT_EQ(service.unsubscriptions()[0], request.key());
    EXPECT_EQ(service.subscriptions().size(), 1u);
    // A cancelled stream must not be taken for one that ended and needs a new connection.
    EXPECT_EQ(log.count("reconnect"), 0u);
}

// A stream that is being served runs one thread, its loop, which also receives: the renewal waits as an alarm and
// the recovery wait as a handler, and a consumer may hear the batches there with no thread of its own.
TEST_F(StatsClientTest, AServedStreamRunsOneThread) {
    const auto streamThreads = [] { return testsupport::threadCount("stats-stream"); };
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    auto client = makeClient();
    auto stream = client->updatesForStatistics({WidgetStatistic::cpuUsage}, StatisticUpdateFrequency::fast);
    ASSERT_TRUE(service.waitForSubscriptions(1));
    // Registration happens in the stream's own time, so it is awaited first; otherwise the thread
    // count could be taken before the recovery wait is set up.
    ASSERT_TRUE(eventually([&] { return client->recoverySignal()->registrationCount() >= 1; }));
    const StatsSubscriptionID id = service.subscriptions()[0].subscriptionID;
    std::promise<StatsSubscriptionID> heard;
    stream.forEach([&heard, first = true](StatsUpdateBatch batch) mutable {
        // A promise can be set only once, and a second set_value would throw, so later batches are
        // ignored.
        if (std::exchange(first, false)) heard.set_value(batch.subscriptionID);
    });
    ASSERT_TRUE(service.sendBatch(batchFor(id)));
    auto future = heard.get_future();
    ASSERT_EQ(future.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(future.get(), id);
    EXPECT_EQ(streamThreads(), 1u);
    // Renewing must not add a thread either, which is why the count is taken again after this
    // step.
    EXPECT_EQ(clock->advanceToNextAlarm(), std::chrono::seconds(20));
    ASSERT_TRUE(service.waitForRenewals(1));
    EXPECT_EQ(streamThreads(), 1u);
    stream.cancel();
    // The thread winds down after cancel(), so its end is polled for.
    EXPECT_TRUE(eventually([&] { return streamThreads() == 0u; }));
}

TEST_F(StatsClientTest, AnEndedSequenceReconnectsWithBackoffAndTheSameSubscription) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    auto client = makeClient();
    auto stream = client->updatesForServices({DaemonService::cpu}, StatisticUpdateFrequency::medium);
    ASSERT_TRUE(service.waitForSubscriptions(1));
    const StatsSubscriptionID id = service.subscriptions()[0].subscriptionID;
    EXPECT_EQ(service.subscriptions()[0].services, std::set<DaemonService>{DaemonService::cpu});

    std::vector<double> backoffs;
    for (std::size_t end = 1; end <= 6; ++end) {
        // Ends the newest sequence. The wait at the end of the previous round makes sure that this
        // is the reconnected one and not one already finished.
        service.finishLatest();
        // Once the ending is logged, the attempt (and its renewal wait) is over; the next wait is the backoff.
        ASSERT_TRUE(waitForLog("Stats subscription stream ended; reconnecting.", end));
        ASSERT_TRUE(clock->waitForPending(1));
        const auto step = clock->advanceToNextAlarm();
        backoffs.push_back(std::chrono::duration<double>(step).count());
        ASSERT_TRUE(service.waitForSubscriptions(end + 1));
        EXPECT_EQ(service.subscriptions().back().subscriptionID, id);
    }
    // The wait doubles from 0.25 s and stays at 4 s. Each reconnect in the loop was accepted by
    // the service, yet the next wait still grew, so a new subscription alone does not reset the
    // count.
    EXPECT_EQ(backoffs, (std::vector<double>{0.25, 0.5, 1, 2, 4, 4}));
    EXPECT_EQ(log.count("Stats subscription stream ended; reconnecting."), 6u);

    // A wake resets the count: the next ending waits 0.25 s again.
    ASSERT_TRUE(eventually([&] { return client->recoverySignal()->registrationCount() >= 1; }));
    // The signal reaches only streams that have already registered, so it must come after the wait
    // above or this stream would miss it.
    client->handleSystemWake();
    ASSERT_TRUE(waitForLog("Stats subscription reconnecting after wake.", 1));
    ASSERT_TRUE(clock->waitForPending(1));
    EXPECT_EQ(clock->advanceToNextAlarm(), seconds(0.25));
    // The loop left seven subscriptions, the first plus six reconnects. The wake adds the eighth
    // and the ending below leads to the ninth.
    ASSERT_TRUE(service.waitForSubscriptions(8));
    service.finishLatest();
    ASSERT_TRUE(waitForLog("Stats subscription stream ended; reconnecting.", 7));
    ASSERT_TRUE(clock->waitForPending(1));
    EXPECT_EQ(clock->advanceToNextAlarm(), seconds(0.25));
    ASSERT_TRUE(service.waitForSubscriptions(9));
}

TEST_F(StatsClientTest, WakeReachesEveryOpenStream) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    auto client = makeClient();
    auto first = client->updatesForStatistics({WidgetStatistic::cpuUsage}, StatisticUpdateFrequency::fast);
    auto second = client->updatesForStatistics({WidgetStatistic::cpuUsage}, StatisticUpdateFrequency::fast);
    ASSERT_TRUE(service.waitForSubscriptions(2));
    // Both streams must be registered before the wake, since a later registration does not receive
    // it.
    ASSERT_TRUE(eventually([&] { return client->recoverySignal()->registrationCount() >= 2; }));
    client->handleSystemWake();
    ASSERT_TRUE(service.waitForSubscriptions(2));
    ASSERT_TRUE(waitForLog("Stats subscription reconnecting after wake.", 2));
    // Each stream logs its own reconnect, but they share one transport, which is replaced once per
    // wake and not once per stream.
    EXPECT_EQ(log.count("Stats subscription reconnecting after wake."), 2u);
    EXPECT_EQ(log.count("Stats client recreated XPC transport after system wake."), 1u);
}

TEST_F(StatsClientTest, OnlyOurOwnStopMakesACancellationUncounted) {
    auto client = makeClient();
    std::stop_source ours;
    // A cancellation can come as the transport's error code or as the platform's exception, and
    // both must be classified alike.
    for (auto error : {std::make_exception_ptr(IPCError(IPCErrorCode::cancelled, "by the transport")),
                       std::make_exception_ptr(platform::CancellationError())}) {
        // An empty stop token never reports a stop, so the error counts as a failure of the kind
        // passed in.
        EXPECT_EQ(client->classifyAttemptFailure(error, Kind::interrupted, {}).kind, Kind::interrupted);
        EXPECT_EQ(client->classifyAttemptFailure(error, Kind::renewalFailed, {}).kind, Kind::renewalFailed);
        std::stop_source stopped;
        // The same error becomes a cancellation only once the caller's own token has been stopped.
        stopped.request_stop();
        EXPECT_EQ(client->classifyAttemptFailure(error, Kind::interrupted, stopped.get_token()).kind, Kind::cancelled);
    }
    // Without a daemon manager a security failure is an ordinary one; a transport failure resets the transport.
    EXPECT_EQ(client->classifyAttemptFailure(std::make_exception_ptr(IPCError(IPCErrorCode::insecure, "x")),
                                             Kind::interrupted, {})
                  .kind,
              Kind::interrupted);
    // Kept for comparison: the failure below must leave a different client in place, and its
    // result is transportReset although renewalFailed was passed in.
    const auto before = client->currentClient();
    EXPECT_EQ(client->classifyAttemptFailure(std::make_exception_ptr(IPCError(IPCErrorCode::connectionInterrupted, "x")),
                                             Kind::renewalFailed, {})
                  .kind,
              Kind::transportReset);
    EXPECT_NE(client->currentClient(), before);
}

TEST_F(StatsClientTest, BackoffTables) {
    const auto inSeconds = [](platform::Clock::Duration duration) { return std::chrono::duration<double>(duration).count(); };
    const double streams[] = {0.25, 0.5, 1, 2, 4, 4, 4};
    const double snapshots[] = {0.25, 0.5, 1, 2, 4, 4, 4};
    // Attempts count from 1 and the arrays from 0. The wait is 0.25 s doubled n - 1 times with a
    // ceiling of 4 s: n = 3 gives 1 s, n = 5 gives 4 s, and n = 6 stays at 4 s where doubling
    // would give 8 s.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(inSeconds(StatsClient::subscriptionBackoff(n)), streams[n - 1]) << n;
        EXPECT_EQ(inSeconds(StatsClient::snapshotBackoff(n)), snapshots[n - 1]) << n;
    }
    // A count of zero gets the same wait as the first attempt.
    EXPECT_EQ(inSeconds(StatsClient::snapshotBackoff(0)), 0.25);
}

TEST_F(StatsClientTest, ASnapshotFromAnAnsweringDaemonTakesOneSend) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    auto client = makeClient();
    EXPECT_EQ(client->hardwareCatalog(), HardwareCatalogSnapshot::empty());
    EXPECT_EQ(service.catalogueCalls(), 1);
    // Both retry messages begin with this text, so zero matches rules out either kind of retry.
    EXPECT_EQ(log.count("Stats snapshot request"), 0u);
}

TEST_F(StatsClientTest, AMissingServiceIsTriedEightTimesWithAFreshTransportEachTime) {
    auto client = makeClient();
    // The call blocks in its backoff until the clock moves, and this thread has to move it, so the
    // request runs on another one.
    auto request = std::async(std::launch::async, [&] { client->systemInventory(); });
    // The pending count is checked first because advanceToNextAlarm() would block for kPatience
    // and then throw once the request is over and schedules nothing more.
    while (request.wait_for(1ms) != std::future_status::ready)
        if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
    try {
        request.get();
        FAIL() << "the request succeeded";
    } catch (const IPCError& error) {
        EXPECT_EQ(error.code(), IPCErrorCode::connectionInvalid);
    }
    // Eight attempts have seven waits between them, 15.75 s on the test clock in all.
    EXPECT_EQ(waits(), (std::vector<double>{0.25, 0.5, 1, 2, 4, 4, 4}));
    EXPECT_EQ(log.count("Stats snapshot request reset XPC transport; retrying: "), 7u);
    // The last failed attempt replaces the transport as well but is not retried, hence eight here
    // against seven retries above.
    EXPECT_EQ(log.count("Stats client recreated XPC transport after "), 8u);
}

TEST_F(StatsClientTest, ARouteErrorIsRetriedWithoutResettingTheTransport) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    service.setCataloguesFail(true);
    auto client = makeClient();
    auto request = std::async(std::launch::async, [&] { client->hardwareCatalog(); });
    while (request.wait_for(1ms) != std::future_status::ready)
        if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
    EXPECT_THROW(request.get(), IPCError);
    // The fake counts a call before it throws, so all eight attempts are visible.
    EXPECT_EQ(service.catalogueCalls(), 8);
    EXPECT_EQ(log.count("Stats snapshot request failed; retrying: "), 7u);
    // An error from the handler shows that the connection works, so the retries keep using it.
    EXPECT_EQ(log.count("recreated XPC transport"), 0u);

    // Catalogue routes the daemon does not serve are route errors too.
    auto missing = std::async(std::launch::async, [&] { client->displayCatalog(); });
    while (missing.wait_for(1ms) != std::future_status::ready)
        if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
    try {
        missing.get();
        FAIL() << "the request succeeded";
    } catch (const IPCError& error) {
        // The caller gets the route's own error once the retries are used up, not a general one.
        EXPECT_EQ(error.code(), IPCErrorCode::routeNotRegistered);
    }
}

TEST_F(StatsClientTest, CancellingDuringADelayStopsAtOnce) {
    FakeStatsService service("org.test.Daemon.stats", folder.path());
    service.setCataloguesFail(true);
    auto client = makeClient();
    std::stop_source stop;
    auto request = std::async(std::launch::async, [&] { client->hardwareCatalog(stop.get_token()); });
    // A pending alarm means the first attempt has failed and the backoff has begun, so the stop
    // lands inside the delay. The clock is never moved here, so only the stop can end the request.
    ASSERT_TRUE(clock->waitForPending());
    stop.request_stop();
    EXPECT_THROW(request.get(), platform::CancellationError);
    // One call shows that no further attempt was made after the stop.
    EXPECT_EQ(service.catalogueCalls(), 1);
}

TEST_F(StatsClientTest, WithoutAManagerTheMonitorWaitsForNothingAndKorvelWaitsFiveSeconds) {
    auto monitor = makeClient(false);
    // Nothing moves the clock at this point, so a wait on it would hang the test here.
    monitor->waitForDaemonManager();
    EXPECT_EQ(monitor->daemonManager(), nullptr);
    EXPECT_FALSE(monitor->handleManagedDaemonFailure(std::make_exception_ptr(IPCError(IPCErrorCode::insecure, "x"))));
    // Also needed for the count below: both clients use this clock, so the fifty waits belong to
    // the second one only if the list is still empty now.
    EXPECT_TRUE(clock->requestedWaits().empty());

    auto korvel = makeClient(true);
    auto waiting = std::async(std::launch::async, [&] { korvel->waitForDaemonManager(); });
    while (waiting.wait_for(1ms) != std::future_status::ready)
        if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
    // The five seconds are spent as fifty waits of 0.1 s, so a manager can be noticed between
    // them.
    EXPECT_EQ(clock->requestedWaits().size(), 50u);
    EXPECT_EQ(waits().front(), 0.1);
}

TEST_F(StatsClientTest, ASignalReachesOnlyRegistrationsMadeBeforeIt) {
    auto signal = StatsClientRecoverySignal::create();
    auto [before, beforeContinuation] = platform::AsyncStream<StatsClientRecoveryEvent>::makeStream();
    signal->registerContinuation(UUID::random(), beforeContinuation);
    // Sent between the two registrations, so just the first stream is there to receive it.
    signal->signal();
    auto [after, afterContinuation] = platform::AsyncStream<StatsClientRecoveryEvent>::makeStream();
    signal->registerContinuation(UUID::random(), afterContinuation);
    // Receiving a signal does not use up a registration, so the first one is still counted.
    EXPECT_EQ(signal->registrationCount(), 2u);
    std::stop_source stop;
    // The event was sent before anyone was reading, so the stream must have kept it.
    EXPECT_TRUE(before.next().has_value());
    // Requested before the read, so next() returns at once and does not wait for an event that
    // will not come.
    stop.request_stop();
    EXPECT_FALSE(after.next(stop.get_token()).has_value());  // nothing came; the stream ends by our stop
    EXPECT_EQ(signal->registrationCount(), 1u);              // its end removed the registration
}

}  // namespace
}  // namespace korvel
