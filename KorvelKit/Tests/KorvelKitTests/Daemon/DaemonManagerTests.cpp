#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "DaemonTestSupport.hpp"
#include "KorvelKit/Daemon/DaemonInstallError.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "Platform/Core/SerialQueues.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace korvel {
namespace {

using namespace testing;
using platform::ServiceStatus;

// The service manager, scripted: a status, and what registering and unregistering do to it.
class FakeRegistrar final : public platform::ServiceRegistrar {
public:
    std::string serviceName() const override { return "fake"; }
    ServiceStatus status() override { return current.load(); }
    void registerService() override {
        ++registrations;
        if (registerFails) throw platform::ServiceManagerError(platform::ServiceManagerErrorCode::authorizationDenied,
                                                               "the user said no");
        current = afterRegister.load();
    }
    void unregisterService() override {
        ++unregistrations;
        if (unregisterFails)
            throw platform::ServiceManagerError(platform::ServiceManagerErrorCode::operationFailed, "not loaded");
        current = ServiceStatus::notRegistered;
    }

    std::atomic<ServiceStatus> current{ServiceStatus::notRegistered};
    std::atomic<ServiceStatus> afterRegister{ServiceStatus::enabled};
    std::atomic<bool> registerFails{false};
    std::atomic<bool> unregisterFails{false};
    std::atomic<int> registrations{0};
    std::atomic<int> unregistrations{0};
};

// An endpoint check that answers from a script (the last entry repeats) and counts its calls; `pause` makes each
// answer take a while, as a ping over a busy machine does.
struct ScriptedCheck {
    std::mutex mutex;
    std::vector<EndpointCompatibility> answers{EndpointCompatibility::compatible()};
    std::size_t calls = 0;
    std::atomic<std::chrono::milliseconds> pause{0ms};

    void set(std::vector<EndpointCompatibility> script) {
        std::lock_guard lock(mutex);
        answers = std::move(script);
        calls = 0;
    }
    EndpointCompatibility next() {
        std::this_thread::sleep_for(pause.load());
        std::lock_guard lock(mutex);
        const EndpointCompatibility answer = answers[std::min(calls, answers.size() - 1)];
        ++calls;
        return answer;
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

const EndpointCompatibility kUp = EndpointCompatibility::compatible();
const EndpointCompatibility kDown = EndpointCompatibility::unavailable("down");
const EndpointCompatibility kBad = EndpointCompatibility::insecure("bad");

class DaemonManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = DaemonManager::create("org.test.Daemon", dependencies()); }
    void TearDown() override { DaemonManager::setShared(nullptr); }

    DaemonManager::Dependencies dependencies() {
        DaemonManager::Dependencies dependencies;
        dependencies.service = registrar;
        dependencies.clock = clock;
        dependencies.defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", folder.path());
        dependencies.endpoint = testEndpoint(folder.path());
        dependencies.hostBuild = [this]() -> std::optional<std::string> { return build; };
        dependencies.appBundlePath = "/opt/korvel";
        dependencies.checkPrivileged = [check = privileged](const std::string&) { return check->next(); };
        dependencies.checkStats = [check = stats](const std::string&) { return check->next(); };
        return dependencies;
    }

    // Runs `work` on another thread while moving the test clock to each wait it asks for.
    template <class F>
    auto driving(F work) {
        auto result = std::async(std::launch::async, std::move(work));
        while (result.wait_for(1ms) != std::future_status::ready)
            if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
        return result.get();
    }
    std::vector<double> waits() const {
        std::vector<double> values;
        for (auto wait : clock->requestedWaits()) values.push_back(std::chrono::duration<double>(wait).count());
        return values;
    }
    std::shared_ptr<platform::UserDefaults> defaults() {
        return std::make_shared<platform::UserDefaults>("org.brenlow.Korvel", folder.path());
    }

    TemporaryFolder folder{"korvel-daemon-client", "/tmp"};
    LogCapture log;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<FakeRegistrar> registrar = std::make_shared<FakeRegistrar>();
    // Shared with the manager's checks: a refresh still running on the manager's own thread when the test ends
    // must not call into a fixture that is gone.
    std::shared_ptr<ScriptedCheck> privileged = std::make_shared<ScriptedCheck>();
    std::shared_ptr<ScriptedCheck> stats = std::make_shared<ScriptedCheck>();
    std::optional<std::string> build = "340";
    std::shared_ptr<DaemonManager> manager;
};

TEST_F(DaemonManagerTest, StartsLoadingWithTheKeyOfThisInterfaceVersion) {
    EXPECT_EQ(manager->status(), DaemonStatus::loading);
    EXPECT_FALSE(manager->isRecovering());
    EXPECT_EQ(manager->registeredHostBuildKey(), "org.brenlow.Korvel.daemon.org.test.Daemon.api19.registeredHostBuild");
    EXPECT_EQ(log.count("Daemon manager initialized: identifier=org.test.Daemon; plist=org.test.Daemon.plist; "
                        "hostBuild=340; appBundle=/opt/korvel; serviceStatus=notRegistered"),
              1u);
    EXPECT_EQ(DaemonManager::statusServiceDescription(static_cast<ServiceStatus>(9)), "unknown(9)");
}

TEST_F(DaemonManagerTest, ConnectionCheckRetriesWithItsDelaysThenGivesUp) {
    privileged->set({kDown});
    EXPECT_EQ(driving([&] { return manager->connectionStatus(); }), DaemonStatus::unavailable);
    EXPECT_EQ(waits(), (std::vector<double>{0.25, 0.5, 1, 2, 3}));
    EXPECT_EQ(privileged->count(), 6u);
    EXPECT_EQ(stats->count(), 6u);  // both endpoints are asked at every attempt
    EXPECT_EQ(log.count("Daemon XPC endpoints unavailable after attempt "), 5u);
    EXPECT_EQ(log.count("Daemon XPC endpoints unavailable after attempt 2; retrying in 0.5 seconds: "
                        "privileged=unavailable(down), stats=compatible"),
              1u);
    EXPECT_EQ(log.count("Daemon service is enabled but XPC endpoints are unavailable"), 1u);
}

TEST_F(DaemonManagerTest, ConnectionCheckEndsAsSoonAsItCanDecide) {
    stats->set({kDown, kDown, kUp});
    EXPECT_EQ(driving([&] { return manager->connectionStatus(); }), DaemonStatus::connected);
    EXPECT_EQ(waits(), (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(log.count("Daemon XPC endpoints recovered after 3 compatibility attempts"), 1u);

    privileged->set({kDown});
    stats->set({kBad});
    EXPECT_EQ(manager->connectionStatus(), DaemonStatus::insecure);  // no wait: it returns on this thread
    EXPECT_EQ(log.count("Daemon compatibility failed securely: privileged=unavailable(down), stats=insecure(bad)"), 1u);

    log = LogCapture();
    privileged->set({kUp});
    stats->set({kUp});
    EXPECT_EQ(manager->connectionStatus(), DaemonStatus::connected);
    EXPECT_EQ(log.count("compatibility"), 0u);
}

TEST_F(DaemonManagerTest, UpdateStatusCombinesTheServiceManagerAndTheEndpoints) {
    const struct {
        ServiceStatus service;
        bool observedConnected;
        EndpointCompatibility endpoints;
        DaemonStatus expected;
        bool pings;
    } cases[] = {
        {ServiceStatus::notRegistered, false, kUp, DaemonStatus::notRegistered, false},
        {ServiceStatus::notFound, false, kUp, DaemonStatus::notFound, false},
        {static_cast<ServiceStatus>(7), false, kUp, DaemonStatus::notRegistered, false},
        {ServiceStatus::enabled, false, kUp, DaemonStatus::connected, true},
        {ServiceStatus::enabled, false, kBad, DaemonStatus::insecure, true},
        {ServiceStatus::requiresApproval, false, kUp, DaemonStatus::connected, true},
        {ServiceStatus::requiresApproval, false, kBad, DaemonStatus::requiresApproval, true},
        {ServiceStatus::notRegistered, true, kUp, DaemonStatus::connected, true},
        {ServiceStatus::notFound, true, kBad, DaemonStatus::insecure, true},
    };
    for (const auto& entry : cases) {
        SetUp();
        if (entry.observedConnected) manager->setStatus(DaemonStatus::connected);
        registrar->current = entry.service;
        stats->set({entry.endpoints});
        manager->updateStatus();
        EXPECT_EQ(manager->status(), entry.expected)
            << "service " << static_cast<int>(entry.service) << ", observed " << entry.observedConnected;
        EXPECT_EQ(stats->count() > 0, entry.pings) << "service " << static_cast<int>(entry.service);
    }
}

TEST_F(DaemonManagerTest, RequiresApprovalDuringARecoveryDoesNotPing) {
    registrar->current = ServiceStatus::notRegistered;
    registrar->afterRegister = ServiceStatus::requiresApproval;
    manager->updateStatus();
    ASSERT_EQ(manager->status(), DaemonStatus::notRegistered);
    auto task = manager->reinstall(true);  // forced: waits on the test clock between unregister and register
    EXPECT_TRUE(manager->isRecovering());
    EXPECT_EQ(manager->reinstall(false), task);  // the running install is shared
    ASSERT_TRUE(clock->waitForPending());
    clock->advanceToNextAlarm();
    task->wait();
    EXPECT_EQ(manager->status(), DaemonStatus::requiresApproval);
    EXPECT_EQ(stats->count(), 0u);
    EXPECT_FALSE(manager->isRecovering());
    EXPECT_EQ(log.count("Daemon reinstall requested while another install is in progress; reusing existing task."),
              1u);
}

TEST_F(DaemonManagerTest, UnavailableRefreshesBackOffAndEndWhenTheStatusChanges) {
    registrar->current = ServiceStatus::enabled;
    privileged->set({kDown});
    manager->setStatus(DaemonStatus::unavailable);
    manager->setStatus(DaemonStatus::unavailable);  // still one retry
    ASSERT_TRUE(clock->waitForPending());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(clock->pendingCount(), 1u);
    EXPECT_TRUE(manager->hasUnavailableRetryTask());

    // Every refresh runs the endpoint check again (six attempts), so the refresh waits sit between them.
    const auto refreshWaits = [&] {
        std::vector<double> longWaits;
        for (double wait : waits())
            if (wait >= 5) longWaits.push_back(wait);
        return longWaits;
    };
    // Moves time only once the next wait is asked for, and never past the seventh refresh wait: firing that one
    // too would start another refresh that outlives the checks below.
    while (true) {
        ASSERT_TRUE(clock->waitForPending());
        if (refreshWaits().size() >= 7) break;
        clock->advanceToNextAlarm();
    }
    EXPECT_EQ(refreshWaits(), (std::vector<double>{5, 10, 20, 30, 60, 60, 60}));
    EXPECT_EQ(manager->status(), DaemonStatus::unavailable);

    manager->setStatus(DaemonStatus::connected);
    EXPECT_FALSE(manager->hasUnavailableRetryTask());
    for (int i = 0; i < 5000 && clock->pendingCount() > 0; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(clock->pendingCount(), 0u);  // the cancelled retry stopped waiting
}

// The start-up check unregisters, registers and records the build; it pauses between the two only when a daemon of
// the service manager's ran: not without a registration (the first launch, and every start of a program without
// the system unit), but after an insecure one.
TEST_F(DaemonManagerTest, FirstLaunchUnregistersRegistersAndRecordsTheBuild) {
    const struct {
        const char* name;
        ServiceStatus service;
        EndpointCompatibility stats;
        std::string firstStatus;
        std::vector<double> waits;
    } cases[] = {
        {"no registration", ServiceStatus::notRegistered, kUp, "notRegistered", {}},
        {"no service", ServiceStatus::notFound, kUp, "notFound", {}},
        {"an insecure daemon", ServiceStatus::enabled, kBad, "insecure", {0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager of its own over a fresh service manager, clock and settings.
        registrar = std::make_shared<FakeRegistrar>();
        clock = std::make_shared<TestClock>();
        defaults()->remove(manager->registeredHostBuildKey());
        SetUp();
        const std::string recovering = "Daemon first status was " + c.firstStatus + ", recovering...";
        const std::size_t logged = log.count(recovering);
        registrar->current = c.service;
        registrar->afterRegister = ServiceStatus::requiresApproval;
        stats->set({c.stats, kUp});
        driving([&] { manager->runStartupCheck(); });
        EXPECT_EQ(registrar->unregistrations, 1);
        EXPECT_EQ(registrar->registrations, 1);
        EXPECT_EQ(waits(), c.waits);
        EXPECT_EQ(manager->status(), DaemonStatus::requiresApproval);
        EXPECT_EQ(log.count(recovering) - logged, 1u);
        const auto stored = defaults()->object(manager->registeredHostBuildKey());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored, "340");
    }
}

TEST_F(DaemonManagerTest, AFailedUnregistrationDoesNotStopTheRegistration) {
    registrar->unregisterFails = true;
    driving([&] { manager->runStartupCheck(); });
    EXPECT_EQ(registrar->registrations, 1);
    EXPECT_TRUE(waits().empty());  // no pause after a failed unregistration
    EXPECT_EQ(log.count("Daemon unregister during reinstall failed: ServiceManagerError: "
                        "domain=platform::ServiceManagerError; code=5; description=not loaded"),
              1u);
    EXPECT_EQ(manager->status(), DaemonStatus::connected);
}

TEST_F(DaemonManagerTest, ABuildThatCannotBeRecordedLeavesTheManagerWorking) {
    // A settings folder that refuses every write (full or read-only).
    auto refusing = std::make_shared<platform::UserDefaults>(
        "org.brenlow.Korvel", folder.path(), [](const std::filesystem::path&, std::string_view) {
            throw std::runtime_error("No space left on device");
        });
    DaemonManager::Dependencies dependencies;
    dependencies.service = registrar;
    dependencies.clock = clock;
    dependencies.defaults = refusing;
    dependencies.endpoint = testEndpoint(folder.path());
    dependencies.hostBuild = [] { return std::optional<std::string>("340"); };
    dependencies.checkPrivileged = [check = privileged](const std::string&) { return check->next(); };
    dependencies.checkStats = [check = stats](const std::string&) { return check->next(); };
    auto refused = DaemonManager::create("org.test.Daemon", std::move(dependencies));
    driving([&] { refused->runStartupCheck(); });
    driving([&] { refused->reinstall(true)->wait(); });
    EXPECT_EQ(refused->status(), DaemonStatus::connected);
    EXPECT_FALSE(refusing->object(refused->registeredHostBuildKey()).has_value());
    EXPECT_EQ(log.count("No space left on device"), 1u) << "logged once, not at every attempt";
}

TEST_F(DaemonManagerTest, StaleAndCurrentRegistrations) {
    registrar->current = ServiceStatus::enabled;
    defaults()->set(manager->registeredHostBuildKey(), "339");
    manager->setStatus(DaemonStatus::connected);
    EXPECT_TRUE(manager->isRegistrationStale());
    driving([&] { manager->runStartupCheck(); });
    EXPECT_EQ(registrar->unregistrations, 1);  // forced, although the daemon is connected
    EXPECT_EQ(waits(), std::vector<double>{0.5});
    EXPECT_EQ(*defaults()->object(manager->registeredHostBuildKey()), "340");

    // The same build again: nothing to do after the refresh.
    EXPECT_FALSE(manager->isRegistrationStale());
    driving([&] { manager->runStartupCheck(); });
    EXPECT_EQ(registrar->unregistrations, 1);
    EXPECT_EQ(registrar->registrations, 1);

    build.reset();  // no bundle version: never stale
    defaults()->set(manager->registeredHostBuildKey(), "1");
    EXPECT_FALSE(manager->isRegistrationStale());
}

TEST_F(DaemonManagerTest, AnInstallThatEndsUnusableFailsWithItsStatusAndRegistrationError) {
    registrar->current = ServiceStatus::notFound;
    registrar->registerFails = true;
    manager->updateStatus();
    auto task = manager->reinstall(false);
    try {
        task->wait();
        FAIL() << "the install succeeded";
    } catch (const DaemonInstallError& error) {
        EXPECT_EQ(error.status(), DaemonStatus::notRegistered);
        EXPECT_EQ(std::string(error.what()),
                  "Daemon installation failed. Final status: notRegistered\nRegistration error: ServiceManagerError: "
                  "domain=platform::ServiceManagerError; code=1; description=the user said no");
    }
    EXPECT_TRUE(waits().empty()) << "no pause without a registration to replace";
    EXPECT_FALSE(manager->isRecovering());
    EXPECT_FALSE(defaults()->object(manager->registeredHostBuildKey()).has_value());
    EXPECT_EQ(DaemonInstallError::describe(DaemonStatus::unavailable, std::nullopt),
              "Daemon installation failed. Final status: unavailable");
}

// A daemon that stays insecure is reinstalled once per insecure streak, the failure is reported, and the status
// stays insecure for the user to see instead of being reinstalled over and over.
TEST_F(DaemonManagerTest, AnInsecureDaemonIsRecoveredOncePerStreak) {
    registrar->current = ServiceStatus::enabled;
    stats->set({kBad});
    EXPECT_FALSE(driving([&] { return manager->recoverAfterClientSecurityFailure(); }));
    EXPECT_EQ(registrar->registrations, 1);
    EXPECT_EQ(manager->status(), DaemonStatus::insecure);

    EXPECT_FALSE(manager->recoverAfterClientSecurityFailure());
    EXPECT_EQ(manager->waitForClientReadiness(), DaemonStatus::insecure);  // at once, no 20 s wait
    EXPECT_EQ(registrar->registrations, 1);
    EXPECT_EQ(log.count("Daemon is still insecure after its recovery"), 2u);

    // Once it connects again, a later insecure streak gets its one recovery, which here helps.
    stats->set({kUp});
    manager->updateStatus();
    ASSERT_EQ(manager->status(), DaemonStatus::connected);
    stats->set({kBad, kUp});  // the refresh finds it insecure, the reinstall fixes it
    EXPECT_TRUE(driving([&] { return manager->recoverAfterClientSecurityFailure(); }));
    EXPECT_EQ(registrar->registrations, 2);
    EXPECT_EQ(manager->status(), DaemonStatus::connected);
}

TEST_F(DaemonManagerTest, ReadinessWaitsUntilReadyOrTimesOut) {
    manager->setStatus(DaemonStatus::requiresApproval);
    EXPECT_EQ(manager->waitForClientReadiness(), DaemonStatus::requiresApproval);
    EXPECT_TRUE(clock->requestedWaits().empty());

    manager->setStatus(DaemonStatus::notFound);
    EXPECT_EQ(driving([&] { return manager->waitForClientReadiness(); }), DaemonStatus::notFound);
    EXPECT_EQ(clock->requestedWaits().size(), 200u);
    EXPECT_EQ(log.count("Timed out waiting for daemon readiness before stats request: status=notFound"), 1u);

    // A cancelled wait ends with the status of the moment.
    std::stop_source stop;
    auto waiting = std::async(std::launch::async, [&] { return manager->waitForClientReadiness(stop.get_token()); });
    ASSERT_TRUE(clock->waitForPending(1));
    stop.request_stop();
    EXPECT_EQ(waiting.get(), DaemonStatus::notFound);
}

// A request made while the start-up check runs goes out once the check has sent its status, not at the end of the
// 0.1 s pause it was in (the clock here never moves on its own: before, the wait stayed in its first pause).
TEST_F(DaemonManagerTest, AReadinessWaitEndsWhenTheStatusIsSent) {
    struct Case {
        const char* name;
        std::vector<DaemonStatus> sent;  // one after the other, each while the wait is in a pause
        DaemonStatus given;
        std::size_t pauses;
    };
    const std::vector<Case> cases{
        {"connected at once", {DaemonStatus::connected}, DaemonStatus::connected, 1},
        {"approval needed", {DaemonStatus::requiresApproval}, DaemonStatus::requiresApproval, 1},
        {"still loading, then connected", {DaemonStatus::loading, DaemonStatus::connected}, DaemonStatus::connected, 2},
    };
    // Waits until the wait has asked for `count` pauses in all (false after kPatience).
    auto pausesAskedFor = [this](std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (clock->requestedWaits().size() < count)
            if (std::chrono::steady_clock::now() > deadline) return false; else std::this_thread::sleep_for(1ms);
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setStatus(DaemonStatus::loading);
        const std::size_t before = clock->requestedWaits().size();
        auto waiting = std::async(std::launch::async, [&] { return manager->waitForClientReadiness(); });
        bool paused = true;
        for (std::size_t i = 0; i < c.sent.size() && paused; ++i) {
            paused = pausesAskedFor(before + i + 1);
            EXPECT_TRUE(paused) << "no pause " << i + 1 << ": the wait is still in the one before";
            manager->setStatus(c.sent[i]);
        }
        const bool ended = waiting.wait_for(kPatience) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the wait went on to the end of its pause";
        // A wait left in its pause is let go, so that the test ends either way.
        while (waiting.wait_for(1ms) != std::future_status::ready)
            if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
        EXPECT_EQ(waiting.get(), c.given);
        EXPECT_EQ(clock->requestedWaits().size() - before, c.pauses);
    }
}

// The program's end (`platform::finishBackgroundWork`, whose serial-queue half is called here) waits for what the
// manager is doing: none of it may run on into the program's exit, through the statics the exit destroys.
TEST_F(DaemonManagerTest, TheProgramsEndWaitsForTheManagersWork) {
    const struct {
        const char* name;
        std::function<void()> begin;
        int registrations;
    } cases[] = {
        // Not registered: the check reinstalls, and waits for the reinstall.
        {"the start-up check", [this] { manager = DaemonManager::start("org.test.Daemon", dependencies()); }, 1},
        {"a reinstall nobody waits for", [this] { manager->reinstall(false); }, 1},
        {"a refresh while the daemon is unavailable",
         [this] {
             registrar->current = ServiceStatus::enabled;
             manager->setStatus(DaemonStatus::unavailable);
             ASSERT_TRUE(clock->waitForPending());
             clock->advanceToNextAlarm();  // the refresh is due
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registrar = std::make_shared<FakeRegistrar>();
        clock = std::make_shared<TestClock>();
        SetUp();
        stats->pause = 100ms;  // the work is still at it when the end comes
        c.begin();
        platform::waitForSerialQueues();
        stats->pause = 0ms;
        EXPECT_EQ(manager->status(), DaemonStatus::connected);
        EXPECT_FALSE(manager->isRecovering());
        EXPECT_EQ(registrar->registrations, c.registrations);
        TearDown();
    }
}

// Quitting ends the manager's pauses: the program's end asks for it before it drains the queues, and the drain then
// comes back with the test clock where it was (it never moves on its own here: before, the drain stayed in the
// pause), with no status guessed from a check cut short, no install started after the request, and nothing left
// to run. A reinstall's pause ends early, but the reinstall still registers the daemon it unregistered.
TEST_F(DaemonManagerTest, QuittingEndsTheManagersPausesAtOnce) {
    std::future<DaemonStatus> readiness;
    const struct {
        const char* name;
        bool askedFirst;  // the stop is asked before the work begins (else while the work is in a pause)
        std::function<void()> begin;
        std::size_t checks;  // endpoint checks run in all
        DaemonStatus status;
        int registrations;
    } cases[] = {
        {"the start-up check retrying an unreachable daemon", false,
         [this] {
             registrar->current = ServiceStatus::enabled;
             privileged->set({kDown});
             manager = DaemonManager::start("org.test.Daemon", dependencies());
         },
         1, DaemonStatus::loading, 0},
        {"the start-up check of a first launch", true, [this] { manager->runStartupCheck(); }, 0,
         DaemonStatus::notRegistered, 0},
        {"the recovery of an insecure daemon", true,
         [this] {
             registrar->current = ServiceStatus::enabled;
             privileged->set({kBad});
             EXPECT_FALSE(manager->recoverAfterClientSecurityFailure());
         },
         1, DaemonStatus::insecure, 0},
        {"a reinstall between its unregistration and its registration", false,
         [this] {
             registrar->current = ServiceStatus::enabled;
             manager->reinstall(true);
         },
         1, DaemonStatus::connected, 1},
        {"a refresh while the daemon is unavailable", false,
         [this] {
             registrar->current = ServiceStatus::enabled;
             privileged->set({kDown});
             manager->setStatus(DaemonStatus::unavailable);
             ASSERT_TRUE(clock->waitForPending());
             clock->advanceToNextAlarm();  // the refresh is due
         },
         1, DaemonStatus::unavailable, 0},
        {"a readiness wait", false,
         [this, &readiness] {
             manager->setStatus(DaemonStatus::notFound);
             readiness = std::async(std::launch::async, [this] { return manager->waitForClientReadiness(); });
         },
         0, DaemonStatus::notFound, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registrar = std::make_shared<FakeRegistrar>();
        clock = std::make_shared<TestClock>();
        privileged = std::make_shared<ScriptedCheck>();
        stats = std::make_shared<ScriptedCheck>();
        SetUp();
        if (c.askedFirst) manager->stopPausesForExit();
        c.begin();
        if (!c.askedFirst) {
            ASSERT_TRUE(clock->waitForPending());  // in its pause
            manager->stopPausesForExit();
        }
        const auto askedAt = clock->monotonicNow();
        const std::size_t pauses = clock->requestedWaits().size();
        auto drained = std::async(std::launch::async, [] { platform::waitForSerialQueues(); });
        EXPECT_TRUE(drained.wait_for(kPatience) == std::future_status::ready) << "the drain stayed in the pause";
        if (readiness.valid()) {
            EXPECT_TRUE(readiness.wait_for(kPatience) == std::future_status::ready) << "the wait stayed in its pause";
        }
        // Work left in its pause is let go, so that the test ends either way.
        while (drained.wait_for(1ms) != std::future_status::ready ||
               (readiness.valid() && readiness.wait_for(0ms) != std::future_status::ready))
            if (clock->pendingCount() > 0) clock->advanceToNextAlarm();
        if (readiness.valid()) {
            EXPECT_EQ(rawValue(readiness.get()), rawValue(c.status));
        }
        EXPECT_EQ(std::chrono::duration<double>(clock->monotonicNow() - askedAt).count(), 0.0)
            << "seconds of pauses after the stop";
        EXPECT_EQ(clock->requestedWaits().size(), pauses);
        EXPECT_EQ(clock->pendingCount(), 0u);  // no refresh waits to run later
        EXPECT_FALSE(manager->hasUnavailableRetryTask());
        EXPECT_EQ(stats->count(), c.checks);
        EXPECT_EQ(rawValue(manager->status()), rawValue(c.status));
        EXPECT_EQ(registrar->registrations, c.registrations);
        EXPECT_FALSE(manager->isRecovering());
        TearDown();
    }
}

TEST_F(DaemonManagerTest, UninstallRefreshesFromTheEndpointsOnceADaemonWasSeen) {
    registrar->current = ServiceStatus::enabled;
    manager->updateStatus();
    ASSERT_EQ(manager->status(), DaemonStatus::connected);
    manager->uninstall();
    EXPECT_EQ(registrar->unregistrations, 1);
    EXPECT_EQ(manager->status(), DaemonStatus::connected);  // it still answers

    registrar->unregisterFails = true;
    EXPECT_THROW(manager->uninstall(), platform::ServiceManagerError);
}

}  // namespace
}  // namespace korvel
