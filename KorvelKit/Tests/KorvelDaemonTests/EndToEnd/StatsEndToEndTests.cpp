// The statistics as a client sees them: the real korvel-daemon in user mode, subscribed to through its
// statistics service, its figures checked against what this machine's kernel says. These run in real time (the
// engine ticks once a second), so they are few, short, and their bounds hold on a loaded machine.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <cctype>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "BatchReader.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "MachineFacts.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/Subprocess.hpp"
#include "RunningDaemon.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using Kind = BatchReader::Event::Kind;
using S = WidgetStatistic;

const std::string kBurner = KORVEL_CPU_BURNER;

std::vector<StatsValueSnapshot> valuesOf(const StatsUpdateBatch& batch, WidgetStatistic statistic) {
    std::vector<StatsValueSnapshot> values;
    for (const auto& value : batch.values)
        if (value.statistic == statistic) values.push_back(value);
    return values;
}

bool lists(const StatsUpdateBatch& batch, DaemonService service) {
    return std::find(batch.services.begin(), batch.services.end(), service) != batch.services.end();
}

// Removes a file when the test ends, however it ends.
struct RemovedAtEnd {
    std::filesystem::path path;
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The burner keeps `threads` threads busy (on processor `cpu` when given) until it is killed.
platform::Subprocess startBurner(int threads, std::optional<int> cpu = std::nullopt,
                                 const std::string& executable = kBurner) {
    platform::Subprocess::Options options;
    options.executable = executable;
    options.arguments = {"30", std::to_string(threads)};
    if (cpu) options.arguments.push_back(std::to_string(*cpu));
    return platform::Subprocess::spawn(options);
}

class StatsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(daemon.waitUntilServing()) << daemon.log(); }

    StatsSubscriptionRequest request(const std::set<WidgetStatistic>& statistics, StatisticUpdateFrequency frequency,
                                     std::set<DaemonService> services = {}) const {
        return StatsSubscriptionRequest(clientID, StatsSubscriptionID::random(), statistics, std::move(services),
                                        frequency);
    }
    std::unique_ptr<BatchReader> subscribe(const StatsSubscriptionRequest& request) const {
        return std::make_unique<BatchReader>(client.stream(ipcRoute(Routes::statsSubscribe()), request));
    }

    RunningDaemon daemon;
    platform::ipc::Client client = daemon.statsClient();
    StatsClientID clientID = StatsClientID::random();
};

TEST_F(StatsEndToEnd, ProcessorKeptBusyReadsBusyWhileAnotherReadsLess) {
    const auto allowed = machine::allowedProcessors();
    if (allowed.size() < 2) GTEST_SKIP() << "this process may run on one processor only: nothing to compare";
    const auto order = machine::processorsInStatOrder();
    const int busy = allowed.back();
    const auto position = std::find(order.begin(), order.end(), busy);
    ASSERT_NE(position, order.end()) << "processor " << busy << " has no line in /proc/stat";
    const auto busyIndex = static_cast<std::size_t>(position - order.begin());

    platform::Subprocess burner = startBurner(1, busy);
    auto reader = subscribe(request({S::cpuCore, S::cpuUsage}, StatisticUpdateFrequency::veryFast));
    // The answer to the subscription measures from the sampler's first reading, an instant earlier, and its
    // follow-up a moment later over that moment: neither is used.
    ASSERT_TRUE(reader->nextBatch(5s).has_value()) << daemon.log();
    ASSERT_TRUE(reader->nextBatch(5s).has_value()) << daemon.log();
    // Our own reading of the same intervals tells which processor had room to spare.
    auto ownBefore = machine::processorTicks();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("tick batch " + std::to_string(round + 1));
        const auto batch = reader->nextBatch(4s);
        ASSERT_TRUE(batch.has_value()) << daemon.log();
        const auto ownAfter = machine::processorTicks();
        const auto own = machine::processorUsage(ownBefore, ownAfter);
        ownBefore = ownAfter;
        EXPECT_EQ(batch->services, std::vector<DaemonService>{DaemonService::cpu});
        const auto cores = valuesOf(*batch, S::cpuCore);
        ASSERT_EQ(cores.size(), order.size());
        ASSERT_EQ(own.size(), order.size());
        double lowest = 1;
        double highest = 0;
        for (std::size_t i = 0; i < cores.size(); ++i) {
            EXPECT_EQ(cores[i].index, static_cast<std::int64_t>(i));
            EXPECT_FALSE(cores[i].value.has_value());
            ASSERT_TRUE(cores[i].fraction.has_value());
            EXPECT_GE(*cores[i].fraction, 0.0);
            EXPECT_LE(*cores[i].fraction, 1.0);
            highest = std::max(highest, *cores[i].fraction);
            lowest = std::min(lowest, *cores[i].fraction);
        }
        const double busyUsage = *cores[busyIndex].fraction;
        EXPECT_GT(busyUsage, 0.75) << "processor " << busy;

        // The processor we saw idlest reads less busy, unless the machine had every processor busy.
        std::size_t idlest = busyIndex == 0 ? 1 : 0;
        for (std::size_t i = 0; i < own.size(); ++i)
            if (i != busyIndex && own[i] < own[idlest]) idlest = i;
        if (own[idlest] < 0.4) {
            EXPECT_LT(*cores[idlest].fraction, busyUsage) << "processor " << order[idlest] << ", " << own[idlest]
                                                          << " busy as we measured it";
        } else {
            std::cout << "every processor was busy: the idle comparison was not made\n";
        }

        const auto total = valuesOf(*batch, S::cpuUsage);
        ASSERT_EQ(total.size(), 1u);
        ASSERT_TRUE(total[0].fraction.has_value());
        // The whole machine is an average of its processors: at least the least busy one, at most the busiest.
        EXPECT_GE(*total[0].fraction, lowest - 1e-9);
        EXPECT_LE(*total[0].fraction, highest + 1e-9);
    }
    EXPECT_FALSE(burner.hasExited()) << "the burner could not be pinned to processor " << busy;
}

TEST_F(StatsEndToEnd, MemoryAndSwapFiguresAreSharesOfTheInstalledMemory) {
    const auto memTotal = machine::memInfoBytes("MemTotal");
    const auto swapTotal = machine::memInfoBytes("SwapTotal");
    ASSERT_TRUE(memTotal && swapTotal);
    const std::set<WidgetStatistic> statistics{S::ramWired,       S::ramActive,      S::ramAvailable,
                                               S::ramCompressed,  S::memoryPressure, S::memorySwapFile};
    auto reader = subscribe(request(statistics, StatisticUpdateFrequency::fast));

    // The answer to the subscription, then the first of the engine's ticks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("batch " + std::to_string(round));
        const auto batch = reader->nextBatch(4s);
        ASSERT_TRUE(batch.has_value()) << daemon.log();
        EXPECT_EQ(batch->services, std::vector<DaemonService>{DaemonService::ram});
        std::map<WidgetStatistic, StatsValueSnapshot> byStatistic;
        for (const auto& value : batch->values) {
            EXPECT_EQ(value.index, 0);
            EXPECT_TRUE(byStatistic.emplace(value.statistic, value).second) << rawValue(value.statistic);
        }
        ASSERT_EQ(byStatistic.size(), statistics.size());

        double used = 0;
        for (const WidgetStatistic kind : {S::ramWired, S::ramActive, S::ramAvailable, S::ramCompressed}) {
            SCOPED_TRACE(std::string(rawValue(kind)));
            const auto& value = byStatistic.at(kind);
            ASSERT_TRUE(value.value && value.fraction);
            EXPECT_GE(*value.value, 0.0);
            // Every byte figure is that share of MemTotal.
            EXPECT_NEAR(*value.value, *value.fraction * static_cast<double>(*memTotal),
                        1e-9 * static_cast<double>(*memTotal));
            if (kind != S::ramAvailable) used += *value.value;
        }
        // The kinds are disjoint parts of the installed memory.
        EXPECT_LE(used, static_cast<double>(*memTotal));
        EXPECT_LE(used + *byStatistic.at(S::ramAvailable).value, static_cast<double>(*memTotal));
        EXPECT_GT(*byStatistic.at(S::ramActive).value, 0.0);
        EXPECT_GT(*byStatistic.at(S::ramAvailable).value, 0.0);

        const auto& pressure = byStatistic.at(S::memoryPressure);
        EXPECT_FALSE(pressure.value.has_value());
        ASSERT_TRUE(pressure.fraction.has_value());
        EXPECT_GE(*pressure.fraction, 0.0);
        EXPECT_LE(*pressure.fraction, 1.0);

        const auto& swap = byStatistic.at(S::memorySwapFile);
        ASSERT_TRUE(swap.value && swap.fraction && swap.stringValue);
        EXPECT_GE(*swap.value, 0.0);
        EXPECT_LE(*swap.value, static_cast<double>(*swapTotal));
        EXPECT_DOUBLE_EQ(*swap.fraction, *swapTotal == 0 ? 0.0 : *swap.value / static_cast<double>(*swapTotal));
        platform::ByteCountFormatter formatter;
        formatter.allowedUnits = platform::ByteCountFormatter::useAll;
        formatter.countStyle = platform::ByteCountFormatter::CountStyle::memory;
        const std::string totalText = " / " + formatter.string(static_cast<std::int64_t>(*swapTotal));
        EXPECT_TRUE(swap.stringValue->ends_with(totalText)) << *swap.stringValue << " vs " << totalText;
    }
}

TEST_F(StatsEndToEnd, NetworkInterfacesIncludeEveryInterfaceThatIsUp) {
    const auto up = machine::upInterfaces();
    const auto primary = machine::defaultRouteInterface();
    const auto known = machine::interfaceNames();
    auto reader = subscribe(request({S::networkInterface}, StatisticUpdateFrequency::fast));
    const auto batch = reader->nextBatch(5s);
    ASSERT_TRUE(batch.has_value()) << daemon.log();

    // The service is listed even when no interface is up: the client then knows the empty list is complete.
    EXPECT_TRUE(lists(*batch, DaemonService::networkService));
    std::map<std::string, StatsNetworkInterfaceSnapshot> byName;
    for (std::size_t i = 0; i < batch->networkInterfaces.size(); ++i) {
        const auto& record = batch->networkInterfaces[i];
        EXPECT_EQ(record.index, static_cast<std::int64_t>(i));
        EXPECT_TRUE(known.contains(record.identifier)) << record.identifier;
        EXPECT_NE(record.identifier, "lo");
        EXPECT_TRUE(byName.emplace(record.identifier, record).second) << record.identifier << " listed twice";
    }
    for (const auto& interface : up) {
        SCOPED_TRACE(interface.name);
        const auto found = byName.find(interface.name);
        ASSERT_NE(found, byName.end()) << "an interface that is up is missing";
        const auto& record = found->second;
        std::string address = interface.address;
        std::transform(address.begin(), address.end(), address.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (address.empty() || address.find_first_not_of("0:") == std::string::npos) {
            EXPECT_EQ(record.macAddress, std::nullopt);
        } else {
            EXPECT_EQ(record.macAddress, address);
        }
        if (interface.arpType == 1 && !interface.wireless && interface.deviceType.empty()) {
            EXPECT_EQ(record.interfaceKind, StatsNetworkInterfaceKind::ethernet);
            EXPECT_EQ(record.name, "Ethernet");
        }
        if (interface.wireless) {
            EXPECT_EQ(record.interfaceKind, StatsNetworkInterfaceKind::wifi);
        }
    }
    if (primary) {
        // The interface of the default route comes first, up or not.
        ASSERT_FALSE(batch->networkInterfaces.empty()) << "no record for the default route's " << *primary;
        EXPECT_EQ(batch->networkInterfaces.front().identifier, *primary);
    }
}

TEST_F(StatsEndToEnd, ProcessesRankedByProcessorUseIncludeABusyChild) {
    // A name of its own: the list adds up processes of one name, and other tests may run burners meanwhile.
    const std::string name = "korvel-e2e-burner-" + std::to_string(::getpid());
    const std::filesystem::path copy = std::filesystem::path(KORVEL_TEST_BINARY_DIR) / name;
    const RemovedAtEnd removal{copy};
    std::filesystem::copy_file(kBurner, copy, std::filesystem::copy_options::overwrite_existing);
    platform::Subprocess burner = startBurner(2, std::nullopt, copy.string());
    auto reader = subscribe(request({S::processCPUUsage}, StatisticUpdateFrequency::veryFast));

    std::optional<StatsProcessUsageSnapshot> found;
    // What we measure ourselves over the interval of the batch that lists the burner.
    std::optional<double> ownUsage;
    auto ownBefore = std::make_pair(std::chrono::steady_clock::now(), machine::processCPUSeconds(burner.pid()));
    // Usage needs two readings of a process: the answer to the subscription has none yet, and its follow-up a
    // moment later measures over that moment only; the ticks' batches are compared with our own reading.
    for (int round = 0; round < 5 && !found; ++round) {
        const auto batch = reader->nextBatch(4s);
        ASSERT_TRUE(batch.has_value()) << daemon.log();
        const auto ownAfter = std::make_pair(std::chrono::steady_clock::now(), machine::processCPUSeconds(burner.pid()));
        if (round > 1 && ownBefore.second && ownAfter.second) {
            ownUsage = (*ownAfter.second - *ownBefore.second) /
                       std::chrono::duration<double>(ownAfter.first - ownBefore.first).count();
        }
        ownBefore = ownAfter;
        EXPECT_TRUE(lists(*batch, DaemonService::processCPUUsage));
        EXPECT_LE(batch->processUsages.size(), 15u);
        for (std::size_t i = 0; i < batch->processUsages.size(); ++i) {
            const auto& usage = batch->processUsages[i];
            EXPECT_EQ(usage.statistic, S::processCPUUsage);
            EXPECT_EQ(usage.index, static_cast<std::int64_t>(i));
            // A share of processor time, with no byte figure beside it.
            EXPECT_FALSE(usage.value.has_value());
            ASSERT_TRUE(usage.fraction.has_value());
            if (i > 0) {
                EXPECT_LE(*usage.fraction, *batch->processUsages[i - 1].fraction) << "ranked by usage";
            }
            if (round > 1 && usage.processID == burner.pid()) found = usage;
        }
    }
    ASSERT_TRUE(found.has_value()) << "pid " << burner.pid() << " is not among the busiest processes";
    EXPECT_EQ(found->path, std::filesystem::canonical(copy).string());
    EXPECT_EQ(found->name, name);
    EXPECT_EQ(found->identifier, "process-group:" + name);
    // The share of the whole machine: processor time over real time, over the online processors. Two busy
    // threads count about 2 processors, less on a crowded machine.
    const double processors = static_cast<double>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GT(*found->fraction, 0.0);
    EXPECT_LT(*found->fraction, 2.2 / processors);
    EXPECT_LE(*found->fraction, 1.0);
    ASSERT_TRUE(ownUsage.has_value()) << "listed in the answer to the subscription, before a second reading";
    EXPECT_NEAR(*found->fraction, *ownUsage / processors, 0.3 / processors);
}

TEST_F(StatsEndToEnd, RootVolumeHasTheCapacityOfItsFileSystem) {
    const std::string type = machine::rootFileSystemType();
    if (type.empty() || machine::isVirtualFileSystem(type))
        GTEST_SKIP() << "/ is a " << (type.empty() ? "unknown" : type)
                     << " file system, which needs no block device: no volume stands for it";
    auto reader = subscribe(request({S::storageUsage}, StatisticUpdateFrequency::fast));
    const auto batch = reader->nextBatch(8s);
    ASSERT_TRUE(batch.has_value()) << daemon.log();
    struct statvfs figures {};
    ASSERT_EQ(::statvfs("/", &figures), 0);
    const std::uint64_t blockSize = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;

    EXPECT_TRUE(lists(*batch, DaemonService::storageUsage));
    const auto root = std::find_if(batch->storageVolumes.begin(), batch->storageVolumes.end(),
                                   [](const StatsStorageVolumeSnapshot& volume) { return volume.identifier == "/"; });
    ASSERT_NE(root, batch->storageVolumes.end()) << "no volume for /";
    EXPECT_EQ(root->totalBytes, static_cast<std::uint64_t>(figures.f_blocks) * blockSize);
    EXPECT_LE(root->freeBytes, root->totalBytes);
    EXPECT_EQ(root->usedBytes, root->totalBytes - root->freeBytes);
    EXPECT_GE(root->availableBytes, root->freeBytes);
    EXPECT_LE(root->availableBytes, root->totalBytes);
    // Free space moves with the machine's other writers, but not by a gigabyte in a moment.
    const double free = static_cast<double>(figures.f_bfree) * static_cast<double>(blockSize);
    EXPECT_NEAR(static_cast<double>(root->freeBytes), free, 1024.0 * 1024 * 1024);
}

TEST_F(StatsEndToEnd, WritesToTheBuildFolderShowInItsDisksWriteRate) {
    const std::filesystem::path folder = KORVEL_TEST_BINARY_DIR;
    const auto disks = machine::disksBacking(folder);
    if (disks.empty())
        GTEST_SKIP() << folder << " lies on a file system without a block device (tmpfs, overlay): no drive to watch";
    auto reader = subscribe(StatsSubscriptionRequest::initForServices(
        clientID, StatsSubscriptionID::random(), {DaemonService::storageStatistics}, StatisticUpdateFrequency::veryFast));

    // Bytes written to our disks during one batch's interval.
    const auto writtenBytes = [&](const StatsUpdateBatch& batch, double interval) {
        double bytes = 0;
        for (const auto& rate : batch.storageStatistics) {
            if (disks.contains(rate.identifier) && rate.statistic == StatsStorageStatisticKind::writeBytes)
                bytes += rate.valuePerSecond * interval;
        }
        return bytes;
    };
    const auto coversOurDisks = [&](const StatsUpdateBatch& batch) {
        return std::any_of(batch.storageStatistics.begin(), batch.storageStatistics.end(),
                           [&](const StatsStorageStatisticSnapshot& rate) { return disks.contains(rate.identifier); });
    };
    // Rates need two readings: the first batch comes with the second collection.
    auto baseline = reader->nextBatch(5s);
    ASSERT_TRUE(baseline.has_value()) << daemon.log();
    ASSERT_TRUE(coversOurDisks(*baseline)) << "no rates for the disks behind " << folder;
    EXPECT_TRUE(lists(*baseline, DaemonService::storageStatistics));
    for (const auto& rate : baseline->storageStatistics) EXPECT_GE(rate.valuePerSecond, 0.0);

    constexpr std::size_t kChunk = 1 << 20;
    constexpr int kChunks = 16;
    const std::filesystem::path file = folder / ("written-" + std::to_string(::getpid()) + ".bin");
    const RemovedAtEnd removal{file};
    {
        const platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd.get() >= 0) << file;
        std::vector<char> chunk(kChunk);
        for (int i = 0; i < kChunks; ++i) {
            std::fill(chunk.begin(), chunk.end(), static_cast<char>('a' + i));
            ASSERT_EQ(::write(fd.get(), chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        }
        ASSERT_EQ(::fsync(fd.get()), 0);
    }
    const Date synced = Date::now();

    // From the baseline's collection on, every byte reached the disk before `synced`: add up the rates of the
    // intervals until one collected after it.
    double written = 0;
    Date previous = baseline->generatedAt;
    for (int round = 0; round < 8 && previous <= synced; ++round) {
        const auto batch = reader->nextBatch(4s);
        ASSERT_TRUE(batch.has_value()) << daemon.log();
        written += writtenBytes(*batch, batch->generatedAt.secondsSinceReferenceDate - previous.secondsSinceReferenceDate);
        previous = batch->generatedAt;
    }
    EXPECT_GT(previous, synced) << "no batch after the write";
    EXPECT_GE(written, 0.75 * kChunk * kChunks) << "written to the disks behind " << folder;
}

TEST_F(StatsEndToEnd, RenewalChangesTheStatisticsAndUnsubscribingEndsTheStream) {
    StatsSubscriptionRequest subscription = request({S::cpuUsage}, StatisticUpdateFrequency::veryFast);
    auto reader = subscribe(subscription);
    const auto first = reader->nextBatch(5s);
    ASSERT_TRUE(first.has_value()) << daemon.log();
    EXPECT_EQ(first->subscriptionID, subscription.subscriptionID);
    EXPECT_EQ(valuesOf(*first, S::cpuUsage).size(), 1u);

    // Renewed with other statistics: the stream carries those from the next batch on (one of the old kind may
    // already be on its way).
    subscription.statistics = WidgetStatisticsSet(std::set<WidgetStatistic>{S::ramAvailable});
    client.call(ipcRoute(Routes::statsUpdateSubscription()), subscription);
    std::optional<StatsUpdateBatch> renewed;
    for (int round = 0; round < 3 && !renewed; ++round) {
        auto batch = reader->nextBatch(3s);
        ASSERT_TRUE(batch.has_value()) << daemon.log();
        if (!valuesOf(*batch, S::ramAvailable).empty()) renewed = std::move(batch);
    }
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(renewed->subscriptionID, subscription.subscriptionID);
    EXPECT_TRUE(valuesOf(*renewed, S::cpuUsage).empty());

    // Another client naming our subscription does not end it.
    client.call(ipcRoute(Routes::statsUnsubscribe()),
                StatsSubscriptionKey{StatsClientID::random(), subscription.subscriptionID});
    const auto still = reader->nextBatch(3s);
    ASSERT_TRUE(still.has_value()) << "a stranger's unsubscribe ended our stream";
    EXPECT_TRUE(valuesOf(*still, S::cpuUsage).empty());

    client.call(ipcRoute(Routes::statsUnsubscribe()), subscription.key());
    BatchReader::Event event;
    for (int round = 0; round < 3; ++round) {
        event = reader->next(3s);
        if (event.kind != Kind::batch) break;  // a batch already sent may come first
    }
    EXPECT_EQ(event.kind, Kind::finished) << event.error;
}

}  // namespace
}  // namespace korvel
