/*
 * Checks how a preloader keeps startup statistics and drive health reports, publishes failures and
 * tracks its warm-ups. The fixture's make() builds it on fakes: attach picks a scripted stream by
 * whether the request names services, then drains it into the receiver before returning. Results
 * can therefore be checked right after a start call, with no waiting. Warm-ups merely store their
 * done callbacks, which a test calls in the order it wants to try.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Korvel/New/Stores/DaemonDataPreloader.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {
namespace {

using Stream = LiveStatistics::Stream;

/// A stream holding `batches` that then ends.
Stream finishedStream(std::vector<StatsUpdateBatch> batches) {
    // The builder captures the parameter by reference, so it has to run before this function
    // returns.
    return Stream([&](Stream::Continuation continuation) {
        for (auto& batch : batches) continuation.yield(std::move(batch));
    });
}

StatsUpdateBatch batchWithValue(double value) {
    StatsUpdateBatch batch;
    batch.values.push_back(StatsValueSnapshot{WidgetStatistic::batteryCharge, 0, value});
    return batch;
}

// An empty list gives a batch without reports, which the drive health tests use as the batch that
// must not replace kept ones.
StatsUpdateBatch smartBatch(std::vector<std::string> drives) {
    StatsUpdateBatch batch;
    for (auto& drive : drives) batch.storageSmartReports.push_back({.identifier = drive});
    return batch;
}

std::string errorText(const std::exception_ptr& error) {
    try {
        // Rethrowing a null pointer is undefined, so a test asserts that the error is set before
        // asking for its text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

struct CarriesCase {
    const char* name;
    StatsUpdateBatch batch;
    bool kept;
};

class StartupContent : public testing::TestWithParam<CarriesCase> {};

TEST_P(StartupContent, DecidesWhetherTheDashboardKeepsTheBatch) {
    EXPECT_EQ(DaemonDataPreloader::carriesStartupContent(GetParam().batch), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Batches, StartupContent,
                         testing::Values(CarriesCase{"Empty", {}, false},
                                         CarriesCase{"Values", batchWithValue(80), true},
                                         CarriesCase{"StorageVolumesOnly", [] {
                                                         StatsUpdateBatch b;
                                                         // Volumes alone are enough to keep a batch, even
                                                         // when it names no service.
                                                         b.storageVolumes.resize(1);
                                                         return b;
                                                     }(), true},
                                         CarriesCase{"StorageUsageServiceWithEmptyLists", [] {
                                                         StatsUpdateBatch b;
                                                         // Naming the storage usage service keeps the batch
                                                         // although its lists are empty; the next case shows
                                                         // that naming storageSmart alone does not.
                                                         b.services = {DaemonService::storageUsage};
                                                         return b;
                                                     }(), true},
                                         CarriesCase{"OtherServiceOnly", [] {
                                                         StatsUpdateBatch b;
                                                         b.services = {DaemonService::storageSmart};
                                                         return b;
                                                     }(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

class PreloaderTest : public testing::Test {
protected:
    int statisticSubscriptions = 0;
    int serviceSubscriptions = 0;
    // Each subscription calls the next factory in its list, so a factory can return a stream or
    // throw in its place. A subscription beyond the end of the list makes at() throw.
    std::vector<std::function<Stream()>> statisticStreams;
    std::vector<std::function<Stream()>> serviceStreams;
    std::vector<std::function<void()>> warmupDone;
    std::set<WidgetStatistic> askedStatistics;
    std::set<DaemonService> askedServices;

    // The fakes capture the fixture, so the preloader must not outlive the test. The hardware
    // functions stay empty unless a test passes them.
    DaemonDataPreloader make(std::function<HardwareStorageCatalog()> hardwareStorage = {},
                             std::function<void()> refreshHardware = {}) {
        DaemonDataPreloader::Services services;
        services.hardwareStorage = std::move(hardwareStorage);
        services.refreshHardware = std::move(refreshHardware);
        for (int i = 0; i < 3; ++i)
            services.warmups.push_back([this](std::function<void()> done) { warmupDone.push_back(std::move(done)); });
        // The live statistics hand over what the daemon's stream holds, as it comes.
        services.attach = [this](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
            // Both kinds of subscription pass through here, so this holds the statistics and the
            // drive health requests alike to the slowest rate used.
            EXPECT_EQ(request.frequency, StatisticUpdateFrequency::ultraSlow);
            auto stream = [&] {
                // A request without services is taken as the statistics one. The index moves on
                // before the factory is called, so a factory that throws still uses up its entry
                // and the next start gets the following one.
                if (request.services.empty()) {
                    askedStatistics = request.statistics;
                    return statisticStreams.at(std::size_t(statisticSubscriptions++))();
                }
                askedServices = request.services;
                return serviceStreams.at(std::size_t(serviceSubscriptions++))();
            }();
            while (auto batch = stream.next()) receive(*batch);
            // Nothing is left to cancel once the stream is drained, so an empty handle will do.
            return platform::AnyCancellable();
        };
        return DaemonDataPreloader(std::move(services));
    }
};

TEST_F(PreloaderTest, StartingTheStatisticsCacheTwiceSubscribesOnceAndKeepsTheLastUsefulBatch) {
    // The batches arrive as 40, empty, 55, empty. Empty ones carry no startup content and are
    // passed over, so 55 replaces 40 and survives the last batch.
    statisticStreams = {[] { return finishedStream({batchWithValue(40), StatsUpdateBatch{}, batchWithValue(55), {}}); }};
    auto preloader = make();
    preloader.startStartupStatsCache();  // the coordinator
    preloader.startStartupStatsCache();  // the dashboard
    EXPECT_EQ(statisticSubscriptions, 1);
    EXPECT_EQ(askedStatistics, DaemonDataPreloader::startupStatistics());
    ASSERT_TRUE(preloader.startupStatsBatch.get());
    EXPECT_EQ(preloader.startupStatsBatch.get()->values.at(0).value, 55);

    // Attached, the task stays, so a later start does nothing.
    preloader.startStartupStatsCache();
    EXPECT_EQ(statisticSubscriptions, 1);
    EXPECT_TRUE(preloader.startupStatsTaskPresent());
}

TEST_F(PreloaderTest, ADriveHealthBatchWithoutReportsLeavesTheKeptReports) {
    // The second batch has no reports; if it replaced the first, disk0 would be lost.
    serviceStreams = {[] { return finishedStream({smartBatch({"disk0"}), smartBatch({})}); }};
    auto preloader = make();
    preloader.startStorageSmartCache();
    EXPECT_EQ(askedServices, std::set<DaemonService>{DaemonService::storageSmart});
    ASSERT_EQ(preloader.storageSmartReports.get().size(), 1u);
    EXPECT_EQ(preloader.storageSmartReports.get()[0].identifier, "disk0");
    EXPECT_TRUE(preloader.storageSmartTaskPresent());
}

// The catalogue loaded at the start lists the drives before the daemon has read their health: their reports
// load it again, and only while it still lacks a verdict for one of them.
TEST_F(PreloaderTest, ReportsForADriveListedWithoutVerdictLoadTheCatalogueAgain) {
    const auto drive = [](const char* name, HardwareSmartStatus status) {
        HardwareDiskCatalogItem item;
        item.identifier = name;
        item.smartStatus = status;
        return item;
    };
    struct Case {
        const char* name;
        std::vector<HardwareDiskCatalogItem> disks;
        std::vector<std::string> reports;
        int refreshes;
    };
    // A reload needs a drive that is both listed as unknown and named in a report. Only nvme0n1 is
    // both, giving 1. Failing and unsupported count as verdicts, sdc is not in the catalogue, and
    // in the last case sda is unknown but no report names it.
    const Case cases[] = {
        {"without verdict", {drive("sda", HardwareSmartStatus::verified), drive("nvme0n1", HardwareSmartStatus::unknown)},
         {"nvme0n1"}, 1},
        {"with verdicts", {drive("sda", HardwareSmartStatus::failing), drive("sdb", HardwareSmartStatus::unsupported)},
         {"sda", "sdb"}, 0},
        {"not listed", {drive("sda", HardwareSmartStatus::verified)}, {"sdc"}, 0},
        {"no reports", {drive("sda", HardwareSmartStatus::unknown)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all the cases while each installs a one-entry list, so without
        // this reset the second case would ask for index 1 and at() would throw.
        serviceSubscriptions = 0;
        serviceStreams = {[&] { return finishedStream({smartBatch(c.reports)}); }};
        int refreshes = 0;
        // Both lambdas refer to locals of this loop pass, which are declared before the preloader
        // and so outlive it.
        auto preloader = make([&] { return HardwareStorageCatalog{c.disks}; }, [&] { ++refreshes; });
        preloader.startStorageSmartCache();
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

TEST_F(PreloaderTest, ASubscriptionFailureIsPublishedAndTheNextReportsClearIt) {
    serviceStreams = {
        []() -> Stream { throw std::runtime_error("no daemon"); },
        [] { return finishedStream({smartBatch({}), smartBatch({"disk0", "disk1"})}); },
    };
    auto preloader = make();
    preloader.startStorageSmartCache();
    ASSERT_TRUE(preloader.storageSmartError.get());
    EXPECT_EQ(errorText(preloader.storageSmartError.get()), "no daemon");
    // A failure drops the task, which is what lets the next start subscribe again.
    EXPECT_FALSE(preloader.storageSmartTaskPresent());

    preloader.startStorageSmartCache();
    EXPECT_EQ(serviceSubscriptions, 2);
    // The second stream sends an empty batch and then two reports, so the error is gone and both
    // drives are kept by the end.
    EXPECT_EQ(preloader.storageSmartReports.get().size(), 2u);
    EXPECT_FALSE(preloader.storageSmartError.get());
}

TEST_F(PreloaderTest, ACancelledSubscriptionEndsQuietlyAndKeepsItsTask) {
    // Cancellation is told apart from other exceptions: the task stays present, whereas the
    // runtime error in the previous test removed it.
    statisticStreams = {[]() -> Stream { throw platform::CancellationError(); }};
    auto preloader = make();
    preloader.startStartupStatsCache();
    EXPECT_TRUE(preloader.startupStatsTaskPresent());
    EXPECT_FALSE(preloader.startupStatsBatch.get());
}

TEST_F(PreloaderTest, TheWarmUpRunsTheThreeLoadsAtOnceAndEndsWithTheLast) {
    auto preloader = make();
    preloader.startStaticWarmup();
    preloader.startStaticWarmup();
    // The second start found a warm-up running and added nothing, otherwise there would be 6
    // callbacks.
    ASSERT_EQ(warmupDone.size(), 3u);
    // Finishing out of order, 0 then 2, shows that the end depends on all three being done and not
    // on the last one started.
    warmupDone[0]();
    warmupDone[2]();
    EXPECT_TRUE(preloader.staticWarmupRunning());
    warmupDone[1]();
    EXPECT_FALSE(preloader.staticWarmupRunning());

    preloader.startStaticWarmup();  // a later start runs a new warm-up
    // The list is never cleared, so 3 callbacks from the first warm-up and 3 from the new one make
    // 6.
    EXPECT_EQ(warmupDone.size(), 6u);
}

}  // namespace
}  // namespace korvel
