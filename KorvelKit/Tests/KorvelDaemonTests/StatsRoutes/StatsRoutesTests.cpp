/*
 * Drives the statistics subscription routes from a client to a server inside one test process,
 * over sockets in a temporary folder. Under the fixture, fake collectors feed the engine and a
 * manual clock makes its ticks: a test subscribes, reads the immediate batch, advances the clock,
 * then reads again or looks at the engine's state. Two further tests install the whole service on
 * a DaemonServer, one with a scripted power source, the other with real samplers in real time.
 * Both set XDG_RUNTIME_DIR before they build the daemon, because user-mode sockets are found
 * through it.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../../KorvelDaemonStatsTests/Hub/FakeCollectors.hpp"
#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelDaemon/StatsRoutes/StatsRoutes.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/IPC/Client.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using platform::ipc::Client;
using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;
using S = WidgetStatistic;

// Random identifiers make each call a new subscription. A test that renews, repeats or ends one
// has to keep the returned object and use it again.
StatsSubscriptionRequest request(StatisticUpdateFrequency frequency) {
    return StatsSubscriptionRequest(StatsClientID::random(), StatsSubscriptionID::random(),
                                    std::set<S>{S::ramWired}, {}, frequency);
}

// The routes on a server of their own, over an engine with fake collectors and a manual clock.
class StatsRoutesTest : public testing::Test {
protected:
    void SetUp() override {
        // Filled in before anyone can subscribe, so that the immediate batch has memory figures to
        // carry.
        script->ram = RAMUsageSample::make(10, 20, 30, 5, 5, 1 << 30);
        engine = StatsEngine::create(clock, fakes::fakeFactory(script));
        server = std::make_unique<platform::ipc::Server>("org.brenlow.Korvel.Daemon.stats", directory, sameUser);
        // Routes are registered before start(), so a client that connects finds them in place.
        registerStatsSubscriptionRoutes(*server, engine);
        server->start();
    }
    void TearDown() override {
        // The server goes first because its routes were registered with the engine.
        server.reset();
        engine.reset();
    }
    // Moves manual time, then waits for the work this set off, so that state read afterwards
    // already reflects the tick.
    void advance(platform::Clock::Duration duration) {
        clock->advance(duration);
        engine->waitForPendingWork();
    }

    // Declaration order matters from here on: the directory lies in the folder, and the client at
    // the end is built from the directory and the peer requirement. Destruction runs the other
    // way, so the folder goes last.
    testsupport::TemporaryFolder folder{"korvel-stats"};
    SocketDirectory directory{folder.path() / "korvel", SocketDirectory::Scope::user};
    // Client and server are the same process, so its own user ID satisfies the check on either
    // side.
    PeerRequirement sameUser = PeerRequirement::user(::getuid());
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<fakes::FakeScript> script = std::make_shared<fakes::FakeScript>();
    std::shared_ptr<StatsEngine> engine;
    std::unique_ptr<platform::ipc::Server> server;
    Client client{"org.brenlow.Korvel.Daemon.stats", directory, sameUser};
};

// A fast subscription is due on every second cycle. Three advances therefore give batches for
// cycles 0 and 2, which makes three reads with the immediate one, and the closing next() must find
// nothing left over.
TEST_F(StatsRoutesTest, SubscribeStreamsTheImmediateBatchThenOnePerDueTick) {
    const auto r = request(StatisticUpdateFrequency::fast);
    auto stream = client.stream(ipcRoute(Routes::statsSubscribe()), r);
    auto first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->subscriptionID, r.subscriptionID);
    ASSERT_EQ(first->values.size(), 1u);
    EXPECT_EQ(first->values[0].statistic, S::ramWired);

    advance(1s);  // cycle 0
    ASSERT_TRUE(stream.next());
    advance(1s);  // cycle 1: a fast subscription is not due
    advance(1s);  // cycle 2
    const auto third = stream.next();
    ASSERT_TRUE(third);
    EXPECT_EQ(engine->state().cycle, 2);

    client.call(ipcRoute(Routes::statsUnsubscribe()), r.key());
    EXPECT_FALSE(stream.next());  // the engine finished the stream
}

// Both subscribe calls pass the same request and so the same key. The newer stream takes the
// subscription over, which is why the engine counts one and not two.
TEST_F(StatsRoutesTest, SecondSubscribeUnderTheSameKeyEndsTheFirstStream) {
    const auto r = request(StatisticUpdateFrequency::veryFast);
    auto first = client.stream(ipcRoute(Routes::statsSubscribe()), r);
    ASSERT_TRUE(first.next());
    auto second = client.stream(ipcRoute(Routes::statsSubscribe()), r);
    ASSERT_TRUE(second.next());
    // The only batch of the first stream has been read already, so an empty result here means the
    // end of the stream.
    EXPECT_FALSE(first.next());
    advance(1s);
    EXPECT_TRUE(second.next());
    EXPECT_EQ(engine->state().subscriptionCount, 1u);
}

TEST_F(StatsRoutesTest, RenewalAndUnsubscribeOfUnknownKeysReturnNormally) {
    const auto unknown = request(StatisticUpdateFrequency::fast);
    EXPECT_NO_THROW(client.call(ipcRoute(Routes::statsUpdateSubscription()), unknown));
    EXPECT_NO_THROW(client.call(ipcRoute(Routes::statsUnsubscribe()), unknown.key()));
    // Queued work is finished before the count is read, so a subscription wrongly created by the
    // renewal would show.
    engine->waitForPendingWork();
    EXPECT_EQ(engine->state().subscriptionCount, 0u);
}

// The clock stands still throughout, so the second batch can only come from the renewal itself.
TEST_F(StatsRoutesTest, ChangedRenewalOverTheRouteSendsABatchAtOnce) {
    auto r = request(StatisticUpdateFrequency::ultraSlow);
    auto stream = client.stream(ipcRoute(Routes::statsSubscribe()), r);
    ASSERT_TRUE(stream.next());
    // Only the statistics change. The identifiers stay as they were, and by them the renewal finds
    // the running subscription.
    r.statistics = WidgetStatisticsSet(std::set<S>{S::ramActive});
    client.call(ipcRoute(Routes::statsUpdateSubscription()), r);
    const auto batch = stream.next();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->values.size(), 1u);
    EXPECT_EQ(batch->values[0].statistic, S::ramActive);
}

// The count includes the descriptor that the directory iterator itself holds open. Both
// measurements contain it, so it cancels out in a comparison.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(StatsRoutesTest, ClientsThatSubscribeAndLeaveEndTheirSubscriptionsAtOnceWithOneReportEach) {
    std::mutex mutex;
    std::vector<std::string> reports;
    // The handler need not run on the test's thread, so the list is reached only under the mutex.
    server->setErrorHandler([&](const platform::ipc::IPCError& error) {
        std::lock_guard lock(mutex);
        reports.emplace_back(error.what());
    });
    const std::size_t descriptorsBefore = openDescriptors();
    constexpr std::size_t kClients = 40;
    for (std::size_t i = 0; i < kClients; ++i) {
        // Subscribes, takes the first batch, then goes away without unsubscribing.
        auto stream = client.stream(ipcRoute(Routes::statsSubscribe()), request(StatisticUpdateFrequency::veryFast));
        // A batch in hand proves that the subscription reached the engine. The stream is then
        // destroyed at the end of the iteration, which is how the client leaves.
        ASSERT_TRUE(stream.next());
    }
    // Hanging up alone does not remove a subscription: the engine still holds all 40 until it next
    // tries to send.
    EXPECT_EQ(engine->state().subscriptionCount, kClients);
    // Connections close in real time, whatever the manual clock says, hence polling with a
    // deadline of 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (server->connectionCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(server->connectionCount(), 0u);
    EXPECT_LE(openDescriptors(), descriptorsBefore);
    engine->waitForPendingWork();

    // The first batch that finds its client gone ends the subscription, long before the lease would.
    advance(1s);
    EXPECT_EQ(engine->state().subscriptionCount, 0u);
    EXPECT_FALSE(engine->state().timerActive);
    // Another tick must add no reports: the total stays at 40, one per client.
    advance(1s);
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports.size(), kClients) << testing::PrintToString(reports);
    for (const std::string& report : reports) EXPECT_NE(report.find("has gone away"), std::string::npos) << report;
}

// A power source the test feeds by hand; messages reach the observer on its own thread.
class ScriptedPowerSource final : public PowerNotificationSource {
public:
    // Held jointly by the test and the source, because the source itself is moved into the
    // service's options and the test can no longer reach it there.
    struct Script {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::uint32_t> pending;
        std::vector<std::uint64_t> allowed;
        bool stopped = false;
    };
    explicit ScriptedPowerSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    bool registerForSystemPower(Callback callback) override {
        callback_ = std::move(callback);
        return true;
    }
    // Occupies the calling thread until stop(). A stop wins over messages still pending, which are
    // then left undelivered.
    void run() override {
        std::unique_lock lock(script_->mutex);
        for (;;) {
            script_->changed.wait(lock, [&] { return script_->stopped || !script_->pending.empty(); });
            if (script_->stopped) return;
            const auto type = script_->pending.front();
            // The mutex is released during the callback, so that other threads can use the script
            // while the observer works.
            lock.unlock();
            callback_(type, 1);
            lock.lock();
            // Removed only after the callback has returned. An empty queue thus means that the
            // message was handled, not merely fetched, and deliver() in the test below relies on
            // that.
            script_->pending.pop_front();
            script_->changed.notify_all();
        }
    }
    void stop() override {
        // Setting the flag under the mutex keeps run() from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(script_->mutex);
        script_->stopped = true;
        script_->changed.notify_all();
    }
    void allowPowerChange(std::uint64_t argument) override { script_->allowed.push_back(argument); }

private:
    std::shared_ptr<Script> script_;
    Callback callback_;
};

TEST(StatsService, PowerNoticesPauseAndRefreshTheEngine) {
    testsupport::TemporaryFolder runtime{"korvel-stats"};
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0);
    auto clock = std::make_shared<platform::ManualClock>();
    auto collectors = std::make_shared<fakes::FakeScript>();
    auto power = std::make_shared<ScriptedPowerSource::Script>();
    std::atomic<int> cacheClears{0};

    DaemonServer::Settings settings;
    settings.userMode = true;
    DaemonServer daemon(settings);
    StatsServiceOptions options;
    options.engine = StatsEngine::create(clock, fakes::fakeFactory(collectors));
    options.beforeWakeRefresh = [&] { ++cacheClears; };
    options.powerSource = std::make_unique<ScriptedPowerSource>(power);
    const auto engine = installStatsService(daemon, std::move(options));
    daemon.startServices();

    // Returns once the observer has dealt with the message, so the expectations can follow
    // directly. One condition variable serves both directions: it wakes run() for new work and
    // this wait for the emptied queue.
    const auto deliver = [&](std::uint32_t type) {
        std::unique_lock lock(power->mutex);
        power->pending.push_back(type);
        power->changed.notify_all();
        power->changed.wait(lock, [&] { return power->pending.empty(); });
    };
    deliver(PowerMessage::systemWillSleep);
    EXPECT_TRUE(engine->state().isSleeping);
    // The 1 is the argument that run() hands to the callback with each message.
    EXPECT_EQ(power->allowed, std::vector<std::uint64_t>{1});  // the sleep was acknowledged
    EXPECT_EQ(cacheClears, 0);
    deliver(PowerMessage::systemHasPoweredOn);
    EXPECT_FALSE(engine->state().isSleeping);
    EXPECT_EQ(cacheClears, 1);
}

// The daemon's own statistics service with the real samplers: a busy loop on one core shows in that core's
// usage. This one runs in real time, since it measures the real machine.
TEST(StatsRoutesLive, BusyCoreShowsInItsUsage) {
    testsupport::TemporaryFolder runtime{"korvel-stats"};
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0);
    DaemonServer::Settings settings;
    settings.userMode = true;
    // The process that connects below is this test binary, so its own path is given for the
    // program.
    settings.programPaths = {{"korvel", std::filesystem::read_symlink("/proc/self/exe")}};
    DaemonServer daemon(settings);
    installStatsService(daemon);
    daemon.startServices();

    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The process may be confined to some of the processors. The loop ends with the
    // highest-numbered one it may use.
    int core = -1;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed)) core = i;
    ASSERT_GE(core, 0);

    // Values are indexed by position among the online processors, which is what /proc/stat lists.
    std::int64_t position = -1;
    {
        std::ifstream stat("/proc/stat");
        std::string line;
        std::int64_t seen = 0;
        while (std::getline(stat, line)) {
            // Skips the summary line, whose fourth character is a blank, and lines on other
            // subjects. With cpu0, cpu2 and cpu3 listed, core 3 gets position 2.
            if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
                continue;
            if (std::stoi(line.substr(3)) == core) position = seen;
            ++seen;
        }
    }
    ASSERT_GE(position, 0);

    std::atomic<bool> spinning{true};
    std::thread busy([&] {
        // Pins this thread alone, as a process ID of 0 means the caller. Otherwise the scheduler
        // could spread the load over several cores.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        // Volatile makes each increment a real memory access that the compiler has to keep.
        volatile std::uint64_t counter = 0;
        while (spinning.load(std::memory_order_relaxed)) counter = counter + 1;
    });

    const Client client(MonitorAppIdentity::statsMachServiceIdentifier(MonitorAppIdentity::isDebugBuild()), SocketDirectory::user(),
                        PeerRequirement::user(::getuid()));
    auto subscription =
        StatsSubscriptionRequest(StatsClientID::random(), StatsSubscriptionID::random(),
                                 std::set<S>{S::cpuCore, S::cpuUsage}, {}, StatisticUpdateFrequency::veryFast);
    auto stream = client.stream(ipcRoute(Routes::statsSubscribe()), subscription);
    std::optional<double> busyCore;
    for (int batch = 0; batch < 3; ++batch) {  // the immediate batch, then two ticks a second apart
        const auto update = stream.next();
        ASSERT_TRUE(update);
        for (const auto& value : update->values) {
            // Later batches overwrite earlier ones, so the figure judged comes from the last batch
            // that had one, when the loop had been running longest.
            if (value.statistic == S::cpuCore && value.index == position) busyCore = value.fraction;
        }
    }
    spinning = false;
    busy.join();
    ASSERT_TRUE(busyCore);
    EXPECT_GT(*busyCore, 0.75);  // margin for a machine whose processor quota throttles the loop now and then
    client.call(ipcRoute(Routes::statsUnsubscribe()), subscription.key());
}

}  // namespace
}  // namespace korvel
