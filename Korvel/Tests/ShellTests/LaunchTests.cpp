/*
 * Follows the start of the program from telling a login start to loading the daemon's data, with
 * the outside steps replaced by recorders. The launch and coordinator tests pass in functions that
 * append a word to a list, so the order of calls is what gets compared. The data tests put real
 * stores and a real preloader over counting loaders, and a clock moved by hand decides when a wait
 * ends. Callbacks for a wake, a connection or a batch of statistics are kept by the helpers and
 * fired by the tests, so no daemon is needed.
 */
#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include "Korvel/General/Launch.hpp"
#include "Korvel/New/Coordinator/AppCoordinator.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"

namespace korvel {
namespace {

using test::PrintTo;

// The id is optional because its presence matters: gnome-123 marks a login start even without the
// flag.
struct LoginCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> autostartId;
    bool atLogin;
};

class LoginLaunchTest : public testing::TestWithParam<LoginCase> {};

TEST_P(LoginLaunchTest, TellsALoginStart) {
    EXPECT_EQ(Launch::launchedAtLogin(GetParam().arguments, GetParam().autostartId), GetParam().atLogin);
}

// The flag counts only as a whole argument: --launched-at-login=no merely begins with it, so that
// row expects false.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginLaunchTest,
    testing::Values(LoginCase{"CommandLine", {"korvel"}, std::nullopt, false},
                    LoginCase{"OurAutostartFlag", {"korvel", "--launched-at-login"}, std::nullopt, true},
                    LoginCase{"SessionAutostartId", {"korvel"}, std::string("gnome-123"), true},
                    LoginCase{"EmptyAutostartId", {"korvel"}, std::string(""), false},
                    LoginCase{"SimilarFlag", {"korvel", "--launched-at-login=no"}, std::nullopt, false}),
    [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// Each absent value turns into a question mark on its own, so the first line keeps 1.2 (1.2)
// beside minimumSystem=?.
TEST(LaunchLogTest, MissingValuesReadAsQuestionMarks) {
    EXPECT_EQ(Launch::launchLogLine(std::string("1.2"), std::string("1.2"), std::nullopt, "/usr/bin/korvel",
                                    "Debian 12", true),
              "Korvel 1.2 (1.2) launched from /usr/bin/korvel; minimumSystem=?; os=Debian 12; launchedAtLogin=true");
    EXPECT_EQ(Launch::launchLogLine(std::nullopt, std::nullopt, std::nullopt, "/x", "os", false),
              "Korvel ? (?) launched from /x; minimumSystem=?; os=os; launchedAtLogin=false");
}

TEST(FeedbackPredicateTest, SixClausesInOrder) {
    const std::string predicate = Launch::feedbackLogPredicate();
    // With position 0, rfind can match only at the start, so a result of 0 means that the
    // predicate begins with this text.
    EXPECT_EQ(predicate.rfind("(subsystem BEGINSWITH \"org.brenlow.Korvel\") OR (subsystem BEGINSWITH", 0), 0u);
    EXPECT_NE(predicate.find(" OR (process BEGINSWITH \"KorvelDaemon\")"), std::string::npos);
    std::size_t clauses = 0;
    // Counts the separators: five of them stand between six clauses. Searching on from at + 1
    // keeps find from returning the same hit without end.
    for (std::size_t at = predicate.find(" OR "); at != std::string::npos; at = predicate.find(" OR ", at + 1)) ++clauses;
    EXPECT_EQ(clauses, 5u);
}

TEST(LaunchSequenceTest, ServicesStartBeforeTheCoordinatorAndADiskImageStopsBoth) {
    std::vector<std::string> order;
    bool onImage = false;
    // The steps are filled by position: image check, refusal, log, services, coordinator. They run
    // in another order, with the log first, as the expected lists show.
    Launch::Steps steps{[&] { order.push_back("diskImage?"); return onImage; }, [&] { order.push_back("refuse"); },
                        [&] { order.push_back("log"); }, [&] { order.push_back("services"); },
                        [&](bool login) { order.push_back(login ? "coordinator(login)" : "coordinator"); }};
    EXPECT_TRUE(Launch::run(steps, true));
    EXPECT_EQ(order, (std::vector<std::string>{"log", "diskImage?", "services", "coordinator(login)"}));
    order.clear();
    onImage = true;
    EXPECT_FALSE(Launch::run(steps, false));
    EXPECT_EQ(order, (std::vector<std::string>{"log", "diskImage?", "refuse"}));
}

// Records each coordinator step by name and keeps the two callbacks it is handed, so that a test
// can play a wake or a connection itself. The functions hold this, so the object has to stay in
// place and outlive their use; the tests declare it before the coordinator.
struct RecordingSteps {
    std::vector<std::string> order;
    std::function<void()> wake;
    std::function<void()> connected;
    AppCoordinator::Steps make() {
        AppCoordinator::Steps s;
        s.startDaemonManager = [this] { order.push_back("daemon"); };
        s.registerWakeObserver = [this](std::function<void()> onWake) {
            order.push_back("wakeObserver");
            wake = std::move(onWake);
        };
        s.registerRoutes = [this] { order.push_back("routes"); };
        s.showWindow = [this] { order.push_back("window"); };
        s.waitForConnection = [this](std::function<void()> onConnected) {
            order.push_back("waitForDaemon");
            connected = std::move(onConnected);
        };
        s.runDaemonStartupTasks = [this] { order.push_back("startupTasks"); };
        s.handleWake = [this] { order.push_back("handleWake"); };
        s.refreshStatus = [this] { order.push_back("refresh"); };
        return s;
    }
};

// The whole list is compared, so anything the second start added would show. A login start differs
// by one entry, the window, which otherwise comes between the routes and the wake observer.
TEST(AppCoordinatorTest, StartsInOrderOnceAndShowsNoWindowAtLogin) {
    for (bool login : {false, true}) {
        RecordingSteps steps;
        AppCoordinator coordinator(steps.make());
        coordinator.start(login);
        coordinator.start(login);  // once per process
        std::vector<std::string> expected{"daemon", "routes"};
        if (!login) expected.push_back("window");
        expected.push_back("wakeObserver");
        expected.push_back("waitForDaemon");
        EXPECT_EQ(steps.order, expected) << "login=" << login;
    }
}

TEST(AppCoordinatorTest, StartupTasksRunOnceAndWakeAndReopenReachTheirSteps) {
    RecordingSteps steps;
    AppCoordinator coordinator(steps.make());
    coordinator.start(true);
    steps.order.clear();
    steps.connected();
    steps.connected();  // a later return of the connection repeats nothing
    steps.wake();
    steps.wake();
    // These three calls together add one window and then one refresh.
    coordinator.reopen(true);
    coordinator.reopen(false);
    coordinator.didBecomeActive();
    EXPECT_TRUE(coordinator.startupTasksRan());
    EXPECT_EQ(steps.order,
              (std::vector<std::string>{"startupTasks", "handleWake", "handleWake", "window", "refresh"}));
}

// Puts real stores and a real preloader over loaders that count. Members are built in order of
// declaration: the stores need the scheduler before them, and the preloader's warm-ups use the
// stores. The lambdas hold this, so a rig must not be copied or moved. Every scheduler made here
// shares one test clock, so a single advance moves them all.
struct DaemonDataRig {
    test::FakeScheduler scheduler;
    std::map<std::string, int> catalogueLoads;
    int statisticSubscriptions = 0;
    int serviceSubscriptions = 0;
    LiveStatistics::Receive startupStats;  // what hears the start-up statistics

    // The snapshot type is worked out from the store: what its snapshot.get() yields, without
    // reference and const, supplies empty(). One template thereby serves all three stores.
    template <class Store>
    typename Store::Loader countingLoader(std::string name) {
        return [this, name](std::stop_token) {
            ++catalogueLoads[name];
            return std::decay_t<decltype(std::declval<Store&>().snapshot.get())>::empty();
        };
    }
    HardwareCatalogStore hardware{countingLoader<HardwareCatalogStore>("hardware"), scheduler.make(), "Hardware"};
    DisplayCatalogStore displays{countingLoader<DisplayCatalogStore>("displays"), scheduler.make(), "Displays"};
    SystemInventoryStore inventory{countingLoader<SystemInventoryStore>("inventory"), scheduler.make(), "Inventory"};
    // The lambda is called on the spot, so the services are complete before the preloader is
    // constructed from them.
    DaemonDataPreloader preloader{[this] {
                                      DaemonDataPreloader::Services services;
                                      services.warmups = {
                                          [this](std::function<void()> done) { hardware.loadIfNeeded(std::move(done)); },
                                          [this](std::function<void()> done) { displays.loadIfNeeded(std::move(done)); },
                                          [this](std::function<void()> done) { inventory.loadIfNeeded(std::move(done)); }};
                                      services.attach = [this](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
                                          // A request that names no services is the start-up one,
                                          // and its receiver is kept so that a test can deliver
                                          // the batch. Any other request counts as a service
                                          // subscription.
                                          if (request.services.empty()) startupStats = receive;
                                          ++(request.services.empty() ? statisticSubscriptions : serviceSubscriptions);
                                          return platform::AnyCancellable();
                                      };
                                      return services;
                                  }()};
    DaemonDataHooks hooks() { return {preloader, hardware, displays, inventory}; }
};

TEST(DaemonDataHooksTest, TheFirstConnectionStartsEveryLoadAndAWakeRefreshesEachCatalogue) {
    DaemonDataRig rig;
    rig.hooks().startLoads(rig.scheduler.make());
    // No batch is delivered in this test, so the clock has to pass the latest time before the
    // service subscription is counted.
    rig.scheduler.advance(2);
    EXPECT_EQ(rig.catalogueLoads, (std::map<std::string, int>{{"displays", 1}, {"hardware", 1}, {"inventory", 1}}));
    EXPECT_EQ(rig.statisticSubscriptions, 1);
    EXPECT_EQ(rig.serviceSubscriptions, 1);
    EXPECT_TRUE(rig.preloader.startupStatsTaskPresent());
    EXPECT_TRUE(rig.preloader.storageSmartTaskPresent());

    rig.hooks().refreshCatalogues();
    EXPECT_EQ(rig.catalogueLoads, (std::map<std::string, int>{{"displays", 2}, {"hardware", 2}, {"inventory", 2}}));
    EXPECT_EQ(rig.statisticSubscriptions, 1);  // a wake leaves the running subscriptions alone
    EXPECT_EQ(rig.serviceSubscriptions, 1);
}

template <class Store>
typename Store::Loader recordingLoader(std::vector<std::string>& answered, std::string name) {
    // The name is added when the loader runs, not when a load is asked for, so the list gives the
    // order of the answers. It is captured by reference and has to outlive the loads.
    return [&answered, name](std::stop_token) {
        answered.push_back(name);
        return std::decay_t<decltype(std::declval<Store&>().snapshot.get())>::empty();
    };
}

// After a wake the catalogues are read again one after another, the hardware catalogue first, then the system
// inventory, then the displays: each request goes out once the one before it has been answered.
TEST(DaemonDataHooksTest, AWakeRefreshesTheCataloguesOneAfterAnother) {
    std::vector<std::pair<std::function<void()>, std::function<void()>>> requests;  // sent, not yet answered
    // The temporary fake may go, because the functions it made share ownership of the state they
    // use. Only background is replaced, so each request waits in the list until the test runs it.
    ShellScheduler held = test::FakeScheduler().make();
    held.background = [&requests](std::function<void()> work, std::function<void()> done) {
        requests.emplace_back(std::move(work), std::move(done));
    };
    std::vector<std::string> answered;
    HardwareCatalogStore hardware{recordingLoader<HardwareCatalogStore>(answered, "hardware"), held, "Hardware"};
    DisplayCatalogStore displays{recordingLoader<DisplayCatalogStore>(answered, "displays"), held, "Displays"};
    SystemInventoryStore inventory{recordingLoader<SystemInventoryStore>(answered, "inventory"), held, "Inventory"};
    DaemonDataPreloader preloader{DaemonDataPreloader::Services{}};
    const DaemonDataHooks hooks{preloader, hardware, displays, inventory};

    hooks.refreshCatalogues();
    for (const char* next : {"hardware", "inventory", "displays"}) {
        ASSERT_EQ(requests.size(), 1u) << "only one request at a time, " << next << " next";
        // The request leaves the list before it runs, because done() can append the next one to
        // that same list.
        auto [work, done] = std::move(requests.front());
        requests.erase(requests.begin());
        work();
        EXPECT_EQ(answered.back(), next);
        done();
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(answered, (std::vector<std::string>{"hardware", "inventory", "displays"}));
}

// The caches that widen the one statistics stream (the drive-health cache, the pages' caches) would reopen it while
// the start-up batch is on its way, which drops that batch and leaves the dashboard's cards waiting for the
// daemon's first readings of the wider request: they attach once the batch is heard, or after the latest time.
TEST(DaemonDataHooksTest, TheCachesThatWidenTheStreamWaitForTheStartupBatch) {
    struct Case {
        const char* name;
        bool batchComes;
    };
    for (const Case& c : {Case{"the batch is heard", true}, Case{"no batch comes", false}}) {
        SCOPED_TRACE(c.name);
        DaemonDataRig rig;
        int pageCaches = 0;
        // The last argument is the latest time, 2 seconds. At 1 nothing has attached yet; with no
        // batch, a further 1.5 bring the clock to 2.5 and past it.
        rig.hooks().startLoads(rig.scheduler.make(), [&] { ++pageCaches; }, 2);
        EXPECT_EQ(rig.catalogueLoads.size(), 3u) << "the catalogues load at once";
        EXPECT_EQ(rig.statisticSubscriptions, 1) << "the start-up statistics are asked at once";
        EXPECT_EQ(rig.serviceSubscriptions, 0);
        EXPECT_EQ(pageCaches, 0);
        rig.scheduler.advance(1);
        EXPECT_EQ(rig.serviceSubscriptions, 0);
        if (c.batchComes) {
            ASSERT_TRUE(rig.startupStats);
            StatsUpdateBatch batch;
            batch.services.push_back(DaemonService::storageUsage);
            rig.startupStats(batch);
            ASSERT_TRUE(rig.preloader.startupStatsBatch.get());
        } else {
            rig.scheduler.advance(1.5);
        }
        EXPECT_EQ(rig.serviceSubscriptions, 1);
        EXPECT_EQ(pageCaches, 1);
        // In the batch case the latest time now passes too and a second batch follows; neither may
        // attach the caches again.
        rig.scheduler.advance(5);
        if (c.batchComes) rig.startupStats(StatsUpdateBatch{});
        EXPECT_EQ(rig.serviceSubscriptions, 1) << "once";
        EXPECT_EQ(pageCaches, 1);
    }
}

// A batch heard before the loads start (the dashboard asked for it as it was shown) lets them all start at once.
TEST(DaemonDataHooksTest, AStartupBatchAlreadyHeardStartsTheCachesAtOnce) {
    DaemonDataRig rig;
    rig.preloader.startStartupStatsCache();
    ASSERT_TRUE(rig.startupStats);
    StatsUpdateBatch batch;
    batch.services.push_back(DaemonService::storageUsage);
    rig.startupStats(batch);
    int pageCaches = 0;
    rig.hooks().startLoads(rig.scheduler.make(), [&] { ++pageCaches; });
    EXPECT_EQ(rig.serviceSubscriptions, 1);
    EXPECT_EQ(pageCaches, 1);
    // Moves on by 5 seconds to show that no leftover timer starts the page caches a second time.
    rig.scheduler.advance(5);
    EXPECT_EQ(pageCaches, 1);
}

}  // namespace
}  // namespace korvel
