#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "KorvelDaemonStats/Processes/ProcessStatsCollector.hpp"
#include "KorvelDaemonStats/Processes/ProcfsProcessUsageSource.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using korvel::ProcessResourceUsage;
using korvel::ProcessStatsCollector;
using korvel::StatsProcessUsageSnapshot;
using korvel::WidgetStatistic;

constexpr std::uint64_t second = 1'000'000'000;

// A process list in memory. Like /proc it gives the cheap counters to everyone and the others (footprint,
// wakeups, storage bytes) only to the processes asked for; it records what was asked.
class FakeProcesses final : public korvel::ProcessUsageSource {
public:
    struct Shared {
        std::map<std::int32_t, ProcessResourceUsage> processes;
        std::map<std::int32_t, std::string> paths;
        std::vector<korvel::ProcessUsageListing::Failure> failures;
        bool listingFails = false;
        std::uint64_t swapped = 0;
        int listings = 0;
        std::vector<std::pair<std::vector<std::int32_t>, korvel::ProcessUsageNeeds>> detailsAsked;
        int pathLookUps = 0;

        std::set<std::int32_t> detailedProcesses() const {
            std::set<std::int32_t> all;
            for (const auto& [processIDs, needs] : detailsAsked) all.insert(processIDs.begin(), processIDs.end());
            return all;
        }
    };
    explicit FakeProcesses(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::optional<korvel::ProcessUsageListing> readAll() override {
        ++shared_->listings;
        if (shared_->listingFails) return std::nullopt;
        korvel::ProcessUsageListing listing;
        for (const auto& [processID, usage] : shared_->processes) listing.readings.push_back({processID, cheapPart(usage)});
        listing.failures = shared_->failures;
        listing.swappedBytesBound = shared_->swapped;
        return listing;
    }
    std::vector<korvel::ProcessUsageListing::Entry> readDetails(const std::vector<std::int32_t>& processIDs,
                                                                korvel::ProcessUsageNeeds needs) override {
        shared_->detailsAsked.emplace_back(processIDs, needs);
        std::vector<korvel::ProcessUsageListing::Entry> entries;
        for (const std::int32_t processID : processIDs) {
            const auto found = shared_->processes.find(processID);
            if (found == shared_->processes.end()) continue;
            ProcessResourceUsage usage = found->second;
            if (!needs.memoryAndWakeups) usage.physicalFootprint = usage.interruptWakeups = usage.packageIdleWakeups = 0;
            if (!needs.diskIO) usage.diskBytesRead = usage.diskBytesWritten = 0;
            usage.hasMemoryAndWakeups = needs.memoryAndWakeups;
            usage.hasDiskIO = needs.diskIO;
            entries.push_back({processID, usage});
        }
        return entries;
    }
    std::string executablePath(std::int32_t processID) override {
        ++shared_->pathLookUps;
        const auto found = shared_->paths.find(processID);
        return found == shared_->paths.end() ? std::string() : found->second;
    }
    std::string kernelImagePath() override { return "/boot/vmlinuz-6.1.0-13-amd64"; }

private:
    static ProcessResourceUsage cheapPart(ProcessResourceUsage usage) {
        usage.physicalFootprint = usage.interruptWakeups = usage.packageIdleWakeups = 0;
        usage.diskBytesRead = usage.diskBytesWritten = 0;
        usage.hasMemoryAndWakeups = usage.hasDiskIO = false;
        return usage;
    }
    std::shared_ptr<Shared> shared_;
};

ProcessResourceUsage usage(std::uint64_t cpuNanoseconds, std::uint64_t footprint = 0, std::uint64_t resident = 0,
                           std::uint64_t start = 1) {
    ProcessResourceUsage u;
    u.userTime = cpuNanoseconds;
    u.physicalFootprint = footprint;
    u.residentSize = resident;
    u.startTime = start;
    return u;
}

std::vector<StatsProcessUsageSnapshot> block(const std::vector<StatsProcessUsageSnapshot>& all, WidgetStatistic statistic) {
    std::vector<StatsProcessUsageSnapshot> result;
    std::copy_if(all.begin(), all.end(), std::back_inserter(result), [&](const auto& s) { return s.statistic == statistic; });
    return result;
}

const korvel::StatisticSet allFour{WidgetStatistic::processCPUUsage, WidgetStatistic::processRAMUsage,
                                   WidgetStatistic::processRAMRealUsage, WidgetStatistic::processEnergyUsage};

class ProcessStatsCollectorTest : public testing::Test {
protected:
    std::shared_ptr<FakeProcesses::Shared> processes = std::make_shared<FakeProcesses::Shared>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::vector<std::string> warnings;
    ProcessStatsCollector collector{std::make_unique<FakeProcesses>(processes), 1000, 1, clock,
                                    [this](std::string_view message) { warnings.emplace_back(message); }};

    std::vector<StatsProcessUsageSnapshot> collectAfter(std::uint64_t nanoseconds, const korvel::StatisticSet& statistics = allFour) {
        clock->advance(std::chrono::nanoseconds(nanoseconds));
        return collector.processUsageSnapshots(statistics);
    }
};

TEST_F(ProcessStatsCollectorTest, OtherStatisticsChangeNothing) {
    processes->processes[10] = usage(0, 100, 100);
    EXPECT_TRUE(collector.processUsageSnapshots({WidgetStatistic::cpuUsage}).empty());
    EXPECT_EQ(processes->listings, 0);
    EXPECT_TRUE(collector.lastReadings().empty());
}

TEST_F(ProcessStatsCollectorTest, FirstCollectionHasOnlyMemoryThenAllFourInOrder) {
    processes->paths = {{10, "/usr/bin/a"}, {11, "/usr/bin/b"}};
    processes->processes[10] = usage(0, 300, 500);
    processes->processes[11] = usage(0, 200, 0);  // no resident memory: no resident candidate
    processes->swapped = 200;                      // ...but some of its memory may be swapped out
    auto first = collector.processUsageSnapshots(allFour);
    EXPECT_TRUE(block(first, WidgetStatistic::processCPUUsage).empty());
    EXPECT_TRUE(block(first, WidgetStatistic::processEnergyUsage).empty());
    const auto footprint = block(first, WidgetStatistic::processRAMUsage);
    ASSERT_EQ(footprint.size(), 2u);
    EXPECT_EQ(footprint[0].name, "a");
    EXPECT_EQ(footprint[0].value, 300.0);
    EXPECT_EQ(footprint[0].fraction, 0.3);
    EXPECT_EQ(block(first, WidgetStatistic::processRAMRealUsage).size(), 1u);

    processes->processes[10].userTime = second / 2;
    processes->processes[10].interruptWakeups = 10;
    const auto second_ = collectAfter(second);
    ASSERT_FALSE(second_.empty());
    std::vector<WidgetStatistic> order;
    for (const auto& snapshot : second_)
        if (order.empty() || order.back() != snapshot.statistic) order.push_back(snapshot.statistic);
    EXPECT_EQ(order, (std::vector<WidgetStatistic>{WidgetStatistic::processCPUUsage, WidgetStatistic::processRAMUsage,
                                                   WidgetStatistic::processRAMRealUsage, WidgetStatistic::processEnergyUsage}));
    const auto cpu = block(second_, WidgetStatistic::processCPUUsage);
    ASSERT_EQ(cpu.size(), 2u);
    EXPECT_EQ(cpu[0].fraction, 0.5);  // half a second of one second
    EXPECT_FALSE(cpu[0].value);
    EXPECT_EQ(cpu[1].fraction, 0.0);  // unchanged counters still rank, at 0
    const auto energy = block(second_, WidgetStatistic::processEnergyUsage);
    ASSERT_EQ(energy.size(), 1u);  // ...but give no energy candidate
    EXPECT_DOUBLE_EQ(*energy[0].fraction, 10 / 10000.0 + 0.5);
    EXPECT_EQ(energy[0].updatedAt, korvel::Date::fromTimePoint(clock->now()));
}

TEST_F(ProcessStatsCollectorTest, NewAndReusedProcessesWaitForTheirSecondReading) {
    processes->processes[10] = usage(0);
    collector.processUsageSnapshots(allFour);
    processes->processes[10] = usage(second, 0, 0, 99);  // the pid now names a new process
    processes->processes[12] = usage(second);            // started in between
    auto snapshots = collectAfter(second);
    EXPECT_TRUE(block(snapshots, WidgetStatistic::processCPUUsage).empty());
    EXPECT_TRUE(block(snapshots, WidgetStatistic::processEnergyUsage).empty());
    snapshots = collectAfter(second);
    EXPECT_EQ(block(snapshots, WidgetStatistic::processCPUUsage).size(), 2u);
}

TEST_F(ProcessStatsCollectorTest, CountersThatGoBackOrAClockThatStandsGiveNoCandidate) {
    processes->processes[10] = usage(5 * second);
    collector.processUsageSnapshots(allFour);
    processes->processes[10].userTime = second;
    EXPECT_TRUE(block(collectAfter(second), WidgetStatistic::processCPUUsage).empty());
    processes->processes[10].userTime = 2 * second;
    EXPECT_TRUE(block(collectAfter(0), WidgetStatistic::processCPUUsage).empty());
}

TEST_F(ProcessStatsCollectorTest, BundlesGroupUnderTheOutermostApplication) {
    processes->paths = {{20, "/Applications/Editor.app/Contents/MacOS/Editor"},
                        {21, "/Applications/Editor.app/Contents/Frameworks/Helper.app/Contents/MacOS/Helper"},
                        {22, "/Applications/Editor.app/Contents/Frameworks/Web.app/Contents/MacOS/Web"},
                        {30, "/usr/bin/worker"},
                        {31, "/opt/other/worker"}};
    processes->processes = {{20, usage(0, 100)}, {21, usage(0, 500)}, {22, usage(0, 500)}, {30, usage(0, 40)}, {31, usage(0, 2)}};
    const auto footprint = collector.processUsageSnapshots({WidgetStatistic::processRAMUsage});
    ASSERT_EQ(footprint.size(), 2u);
    EXPECT_EQ(footprint[0].name, "Editor");
    EXPECT_EQ(footprint[0].identifier, "process-group:Editor");
    EXPECT_EQ(footprint[0].value, 1100.0);
    EXPECT_DOUBLE_EQ(*footprint[0].fraction, 1.1);
    EXPECT_EQ(footprint[0].processID, 21);  // the largest member; on a tie the earlier one stays
    EXPECT_EQ(footprint[0].path, "/Applications/Editor.app/Contents/Frameworks/Helper.app/Contents/MacOS/Helper");
    EXPECT_EQ(footprint[0].applicationPath, "/Applications/Editor.app");
    // Unrelated executables of one file name share a group.
    EXPECT_EQ(footprint[1].name, "worker");
    EXPECT_EQ(footprint[1].value, 42.0);
    EXPECT_EQ(footprint[1].processID, 30);
    EXPECT_EQ(footprint[1].index, 1);
}

// The processes of one program share one copy of its names and paths, which goes with the last of them.
TEST_F(ProcessStatsCollectorTest, ProcessesOfOneProgramShareItsIdentityUntilTheLastEnds) {
    struct Step {
        const char* what;
        std::map<std::int32_t, std::string> paths;  // the processes running and their executables
        std::size_t programs;
    };
    const Step steps[] = {
        {"three shells and a cron", {{10, "/bin/sh"}, {11, "/bin/sh"}, {12, "/bin/sh"}, {20, "/usr/sbin/cron"}}, 2},
        {"two shells ended", {{10, "/bin/sh"}, {20, "/usr/sbin/cron"}}, 2},
        {"the last shell ended", {{20, "/usr/sbin/cron"}}, 1},
        {"a shell again, and a process without a path named by its command", {{20, "/usr/sbin/cron"}, {30, "/bin/sh"}, {31, ""}}, 3},
        {"all ended", {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        processes->processes.clear();
        processes->paths.clear();
        for (const auto& [processID, path] : step.paths) {
            processes->processes[processID] = usage(0, 0, 4096);
            processes->processes[processID].commandName = "worker";
            if (!path.empty()) processes->paths[processID] = path;
        }
        const auto resident = collectAfter(second, {WidgetStatistic::processRAMRealUsage});
        EXPECT_EQ(collector.identityCacheSize(), step.paths.size());
        EXPECT_EQ(collector.programCount(), step.programs);
        std::set<std::string> names;
        for (const auto& snapshot : resident) names.insert(snapshot.name);
        for (const auto& [processID, path] : step.paths)
            EXPECT_TRUE(names.contains(path.empty() ? "worker" : std::filesystem::path(path).filename().string()));
    }
}

TEST_F(ProcessStatsCollectorTest, OnlyTheFifteenLargestGroupsAreReported) {
    for (std::int32_t i = 1; i <= 20; ++i) processes->processes[i] = usage(0, 0, static_cast<std::uint64_t>(i) * 10);
    const auto resident = collector.processUsageSnapshots({WidgetStatistic::processRAMRealUsage});
    ASSERT_EQ(resident.size(), 15u);
    EXPECT_EQ(resident.front().processID, 20);
    EXPECT_EQ(resident.front().name, "Process 20");  // no executable: a kernel thread
    EXPECT_EQ(resident.back().processID, 6);
    EXPECT_EQ(resident.back().index, 14);
}

TEST_F(ProcessStatsCollectorTest, TheKernelAndTheIdentityCache) {
    processes->processes = {{0, usage(0, 0, 64)}, {5, usage(0, 0, 32)}};
    processes->paths = {{5, "/usr/sbin/cron"}};
    auto resident = collector.processUsageSnapshots({WidgetStatistic::processRAMRealUsage});
    ASSERT_EQ(resident.size(), 2u);
    EXPECT_EQ(resident[0].name, "Linux Kernel");
    EXPECT_EQ(resident[0].path, "/boot/vmlinuz-6.1.0-13-amd64");
    EXPECT_EQ(resident[0].applicationPath, "");
    EXPECT_EQ(resident[0].identifier, "process-group:Linux Kernel");
    EXPECT_EQ(processes->pathLookUps, 1);

    collector.processUsageSnapshots({WidgetStatistic::processRAMRealUsage});
    EXPECT_EQ(processes->pathLookUps, 1);  // named once per process lifetime
    processes->processes.erase(5);
    processes->processes[0].startTime = 2;
    collector.processUsageSnapshots({WidgetStatistic::processCPUUsage});
    EXPECT_EQ(collector.identityCacheSize(), 0u);  // pruned whatever is asked
}

TEST_F(ProcessStatsCollectorTest, ReadsOnlyWhatTheStatisticsNeed) {
    processes->processes[1] = usage(0, 10, 10);
    collector.processUsageSnapshots({WidgetStatistic::processCPUUsage});
    collector.processUsageSnapshots({WidgetStatistic::processRAMRealUsage});
    EXPECT_TRUE(processes->detailsAsked.empty());  // both rank on the one cheap reading
    collector.processUsageSnapshots({WidgetStatistic::processRAMUsage});
    collector.processUsageSnapshots({WidgetStatistic::processEnergyUsage});  // it stood still: nothing to read
    processes->processes[1].systemTime = 5;
    collector.processUsageSnapshots({WidgetStatistic::processEnergyUsage});
    ASSERT_EQ(processes->detailsAsked.size(), 2u);
    EXPECT_EQ(processes->detailsAsked[0].second, (korvel::ProcessUsageNeeds{true, false}));
    EXPECT_EQ(processes->detailsAsked[1].second, (korvel::ProcessUsageNeeds{true, true}));
    EXPECT_EQ(processes->listings, 5);
}

// Footprints are read in the order of their bound (resident memory plus the swap in use) until fifteen groups
// are known to be larger than every bound left; the list is the one a reading of everyone gives.
TEST_F(ProcessStatsCollectorTest, FootprintsAreReadOnlyWhereTheyCanReachTheList) {
    for (std::int32_t i = 1; i <= 40; ++i) {
        processes->processes[i] = usage(0, static_cast<std::uint64_t>(i) * 100 - 50, static_cast<std::uint64_t>(i) * 100);
        processes->paths[i] = "/usr/bin/tool" + std::to_string(i);
    }
    processes->processes[5].residentSize = 5000;  // mostly file pages: a high bound, a small footprint
    processes->paths[41] = "/usr/bin/tool40";     // a second member of the largest group
    processes->processes[41] = usage(0, 7, 8);
    const auto names = [](const std::vector<StatsProcessUsageSnapshot>& list) {
        std::vector<std::string> result;
        for (const auto& snapshot : list) result.push_back(snapshot.name + "=" + std::to_string(static_cast<int>(*snapshot.value)));
        return result;
    };
    std::vector<std::string> expected{"tool40=3957"};
    for (int i = 39; i >= 26; --i) expected.push_back("tool" + std::to_string(i) + "=" + std::to_string(i * 100 - 50));

    const auto footprint = collector.processUsageSnapshots({WidgetStatistic::processRAMUsage});
    EXPECT_EQ(names(footprint), expected);
    std::set<std::int32_t> read{5, 41};
    for (std::int32_t i = 26; i <= 40; ++i) read.insert(i);
    EXPECT_EQ(processes->detailedProcesses(), read);  // process 25's bound, 2 500, is below the 15th, 2 550

    // Footprints already read are kept while their processes stand still (but for the one in ten read in
    // turn: pids ending in 1 on the second collection). With 10 000 bytes swapped out any other process might
    // hold more: all of them are read, and the list stays.
    processes->detailsAsked.clear();
    processes->swapped = 10000;
    EXPECT_EQ(names(collector.processUsageSnapshots({WidgetStatistic::processRAMUsage})), expected);
    std::set<std::int32_t> again;
    for (std::int32_t i = 1; i <= 41; ++i)
        if (!read.contains(i) || i % 10 == 1) again.insert(i);
    EXPECT_EQ(processes->detailedProcesses(), again);

    // A process that ran (its times or page faults moved) is read again.
    processes->detailsAsked.clear();
    processes->swapped = 0;
    processes->processes[33].pageFaults = 7;
    processes->processes[33].physicalFootprint = 9000;
    const auto moved = collector.processUsageSnapshots({WidgetStatistic::processRAMUsage});
    EXPECT_TRUE(processes->detailedProcesses().contains(33));
    EXPECT_FALSE(processes->detailedProcesses().contains(34));
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved[0].name, "tool33");
    EXPECT_EQ(moved[0].value, 9000.0);
}

// Kernel threads own no memory: a footprint list never reads them, not at the first collection of a machine of
// few programs (where every group is read), nor with swap in use (where the bound of each unread member is its
// resident size plus all the swap in use). The list is the one a reading of everyone gives.
TEST_F(ProcessStatsCollectorTest, FootprintsOfKernelThreadsAreNotRead) {
    for (const std::uint64_t swapped : {std::uint64_t{0}, std::uint64_t{4096}}) {
        SCOPED_TRACE(swapped);
        auto shared = std::make_shared<FakeProcesses::Shared>();
        ProcessStatsCollector fresh(std::make_unique<FakeProcesses>(shared), 1000, 1, clock, [](std::string_view) {});
        shared->swapped = swapped;
        for (std::int32_t kernelThread = 2; kernelThread <= 6; ++kernelThread) {
            shared->processes[kernelThread] = usage(0);
            shared->processes[kernelThread].isKernelThread = true;
        }
        shared->processes[10] = usage(0, 300, 400);
        shared->processes[11] = usage(0, 200, 300);
        shared->processes[12] = usage(0, 100, 200);
        shared->processes[13] = usage(0);  // ended, not yet reaped: no resident pages
        for (std::int32_t i = 10; i <= 13; ++i) shared->paths[i] = "/usr/bin/tool" + std::to_string(i);

        const auto footprint = fresh.processUsageSnapshots({WidgetStatistic::processRAMUsage});
        EXPECT_EQ(shared->detailedProcesses(), (std::set<std::int32_t>{10, 11, 12, 13}));
        std::vector<std::pair<std::string, double>> listed;
        for (const auto& snapshot : footprint) listed.emplace_back(snapshot.name, snapshot.value.value_or(-1));
        EXPECT_EQ(listed, (std::vector<std::pair<std::string, double>>{{"tool10", 300}, {"tool11", 200}, {"tool12", 100}}));

        // Kernel threads that ran are still not read.
        shared->detailsAsked.clear();
        for (std::int32_t kernelThread = 2; kernelThread <= 6; ++kernelThread) shared->processes[kernelThread].systemTime += 5;
        fresh.processUsageSnapshots({WidgetStatistic::processRAMUsage});
        for (const std::int32_t processID : shared->detailedProcesses()) EXPECT_GE(processID, 10);
    }
}

TEST_F(ProcessStatsCollectorTest, EnergyCountersAreReadForProcessesThatRanAndForEachInTurn) {
    for (std::int32_t i = 1; i <= 5; ++i) processes->processes[i] = usage(0);
    collector.processUsageSnapshots({WidgetStatistic::processEnergyUsage});
    EXPECT_EQ(processes->detailedProcesses().size(), 5u);  // the first reading is everyone's baseline

    processes->detailsAsked.clear();
    processes->processes[2].userTime = second / 4;
    processes->processes[2].interruptWakeups = 5000;
    processes->processes[4].interruptWakeups = 20000;  // woke often, too briefly to show in its times
    auto energy = collectAfter(second, {WidgetStatistic::processEnergyUsage});
    EXPECT_EQ(processes->detailedProcesses(), (std::set<std::int32_t>{1, 2}));  // 2 ran; 1 is read in turn
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_EQ(energy[0].processID, 2);
    EXPECT_DOUBLE_EQ(*energy[0].fraction, 0.25 + 5000 / 10000.0);

    // Process 4 is read on its turn, the fifth collection: its wakeups since the first are spread over the
    // four intervals they span, one interval's share counted.
    collectAfter(second, {WidgetStatistic::processEnergyUsage});
    collectAfter(second, {WidgetStatistic::processEnergyUsage});
    processes->detailsAsked.clear();
    energy = collectAfter(second, {WidgetStatistic::processEnergyUsage});
    EXPECT_EQ(processes->detailedProcesses(), (std::set<std::int32_t>{4}));
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_EQ(energy[0].processID, 4);
    EXPECT_DOUBLE_EQ(*energy[0].fraction, 20000 / 10000.0 / 4);
}

// After the first collection a process first listed has its dearer counters read from its second listing on, as
// it gets a processor share from its second: it enters the footprint list at its second collection and scores
// energy from its third. A pid that names a new process counts as new.
TEST_F(ProcessStatsCollectorTest, AProcessFirstListedIsReadFromItsSecondListingOn) {
    const korvel::StatisticSet footprintAlone{WidgetStatistic::processRAMUsage};
    const korvel::StatisticSet energyAlone{WidgetStatistic::processEnergyUsage};
    for (const korvel::StatisticSet* statistics : {&allFour, &footprintAlone, &energyAlone}) {
        SCOPED_TRACE(statistics->size());
        const bool footprint = statistics->contains(WidgetStatistic::processRAMUsage);
        const bool energy = statistics->contains(WidgetStatistic::processEnergyUsage);
        auto shared = std::make_shared<FakeProcesses::Shared>();
        auto caseClock = std::make_shared<platform::ManualClock>();
        ProcessStatsCollector processesCollector(std::make_unique<FakeProcesses>(shared), 1000, 1, caseClock,
                                                 [](std::string_view) {});
        const auto collect = [&] {
            shared->detailsAsked.clear();
            caseClock->advance(std::chrono::seconds(1));
            return processesCollector.processUsageSnapshots(*statistics);
        };
        const auto scored = [](const std::vector<StatsProcessUsageSnapshot>& snapshots) {
            std::set<std::int32_t> processIDs;
            for (const auto& snapshot : block(snapshots, WidgetStatistic::processEnergyUsage))
                processIDs.insert(snapshot.processID);
            return processIDs;
        };
        const auto largest = [](const std::vector<StatsProcessUsageSnapshot>& snapshots) {
            const auto list = block(snapshots, WidgetStatistic::processRAMUsage);
            return list.empty() ? std::string() : list[0].name + "=" + std::to_string(static_cast<int>(*list[0].value));
        };
        for (std::int32_t i = 1; i <= 20; ++i) {
            shared->processes[i] = usage(0, 1000 + static_cast<std::uint64_t>(i), 1000 + static_cast<std::uint64_t>(i));
            shared->paths[i] = "/usr/bin/tool" + std::to_string(i);
        }
        collect();
        // The first collection reads everyone that can count: for the footprint alone, the fifteen largest.
        EXPECT_EQ(shared->detailedProcesses().size(), energy ? 20u : 15u);

        shared->processes[30] = usage(second / 2, 4000, 5000, 50);  // its footprint would lead the list
        shared->paths[30] = "/usr/bin/new";
        shared->processes[5] = usage(second / 2, 5, 10, 60);  // pid 5 now names another process
        auto snapshots = collect();
        EXPECT_FALSE(shared->detailedProcesses().contains(30));
        EXPECT_FALSE(shared->detailedProcesses().contains(5));
        EXPECT_TRUE(scored(snapshots).empty());
        EXPECT_EQ(largest(snapshots), footprint ? "tool20=1020" : "");

        shared->processes[30].userTime = shared->processes[5].userTime = second;
        snapshots = collect();
        EXPECT_TRUE(shared->detailedProcesses().contains(30));
        EXPECT_EQ(shared->detailedProcesses().contains(5), energy);  // its footprint cannot reach the list
        EXPECT_TRUE(scored(snapshots).empty());
        EXPECT_EQ(largest(snapshots), footprint ? "new=4000" : "");

        shared->processes[30].userTime = shared->processes[5].userTime = 2 * second;
        snapshots = collect();
        const std::set<std::int32_t> both{5, 30};
        EXPECT_EQ(scored(snapshots), energy ? both : std::set<std::int32_t>());
    }
}

// A process that stands still and is found as it was at its turn has its next turn sixty collections later; a
// change found at a turn brings it back to every ten. Between turns it is not read.
TEST_F(ProcessStatsCollectorTest, AProcessFoundIdleAtItsTurnIsReadLessOftenUntilItChanges) {
    processes->processes[5] = usage(0);
    std::vector<int> readAt;
    for (int collection = 0; collection <= 136; ++collection) {
        processes->detailsAsked.clear();
        if (collection == 100) processes->processes[5].interruptWakeups = 50;  // woke, too briefly to show in its times
        collectAfter(second, {WidgetStatistic::processEnergyUsage});
        if (processes->detailedProcesses().contains(5)) readAt.push_back(collection);
    }
    EXPECT_EQ(readAt, (std::vector<int>{0, 5, 65, 125, 135}));
}

// Where the source has a process's exact run time, one that stood still since its last detailed reading did not
// run at all: its turn passes without a reading, until the run time moves.
TEST_F(ProcessStatsCollectorTest, AProcessWhoseRunTimeStoodStillIsNotReadInTurn) {
    const struct Case {
        const char* what;
        std::uint64_t runTime;  // at first, moved at collection 30; 0: not known
        std::vector<int> readAt;
    } cases[] = {
        {"run time not known", 0, {0, 5}},  // in turn (found idle at 5, its next turn is at 65)
        {"run time known", 1000, {0, 30}},  // only once it moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = std::make_shared<FakeProcesses::Shared>();
        ProcessStatsCollector reader{std::make_unique<FakeProcesses>(source), 1000, 1, clock, [](std::string_view) {}};
        source->processes[5] = usage(0);
        source->processes[5].runTime = c.runTime;
        std::vector<int> readAt;
        for (int collection = 0; collection <= 40; ++collection) {
            source->detailsAsked.clear();
            if (collection == 30) {
                // woke, too briefly to show in its times
                source->processes[5].interruptWakeups = 50;
                if (c.runTime != 0) source->processes[5].runTime = c.runTime + 7;
            }
            clock->advance(std::chrono::nanoseconds(second));
            reader.processUsageSnapshots({WidgetStatistic::processEnergyUsage});
            if (source->detailedProcesses().contains(5)) readAt.push_back(collection);
        }
        EXPECT_EQ(readAt, c.readAt);
    }
}

TEST_F(ProcessStatsCollectorTest, KernelThreadsAreOneKernelEntryAndTasksWithoutExecutableKeepTheirNames) {
    const auto task = [](std::uint64_t resident, const char* name, bool kernel) {
        ProcessResourceUsage u = usage(0, 0, resident);
        u.commandName = name;
        u.isKernelThread = kernel;
        return u;
    };
    processes->processes = {{2, task(0, "kthreadd", true)},      {15, task(0, "ksoftirqd/0", true)},
                            {40, task(0, "kworker/0:1", true)},  {700, task(4096, "(sd-pam)", false)},
                            {701, task(2048, "", false)},        {800, task(1024, "bash", false)}};
    processes->paths = {{800, "/usr/bin/bash"}};
    processes->processes[15].userTime = 0;
    collector.processUsageSnapshots(allFour);
    processes->processes[15].userTime = second / 2;
    processes->processes[40].systemTime = second / 4;
    const auto snapshots = collectAfter(second);
    const auto cpu = block(snapshots, WidgetStatistic::processCPUUsage);
    ASSERT_EQ(cpu.size(), 4u);
    EXPECT_EQ(cpu[0].name, "Linux Kernel");
    EXPECT_EQ(cpu[0].processID, 0);
    EXPECT_EQ(cpu[0].path, "/boot/vmlinuz-6.1.0-13-amd64");
    EXPECT_DOUBLE_EQ(*cpu[0].fraction, 0.75);  // its threads' times together
    const auto resident = block(snapshots, WidgetStatistic::processRAMRealUsage);
    std::vector<std::string> names;
    for (const auto& snapshot : resident) names.push_back(snapshot.name);
    EXPECT_EQ(names, (std::vector<std::string>{"(sd-pam)", "Process 701", "bash"}));
    for (const auto& snapshot : snapshots) EXPECT_EQ(snapshot.name.find("macOS"), std::string::npos);
}

TEST_F(ProcessStatsCollectorTest, EnergyNeedsTwoReadingsWithWakeups) {
    processes->processes[1] = usage(0);
    collector.processUsageSnapshots({WidgetStatistic::processCPUUsage});  // read without wakeups
    processes->processes[1].userTime = second;
    EXPECT_TRUE(collectAfter(second, {WidgetStatistic::processEnergyUsage}).empty());
    processes->processes[1].userTime = 2 * second;
    processes->processes[1].diskBytesRead = 500'000'000;
    const auto energy = collectAfter(second, {WidgetStatistic::processEnergyUsage});
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_DOUBLE_EQ(*energy[0].fraction, 1.0 + 0.5);
}

TEST_F(ProcessStatsCollectorTest, EnergyFormula) {
    ProcessStatsCollector::ResourceReading before{usage(0), second};
    before.info.hasMemoryAndWakeups = true;
    before.info.billedEnergy = 1000;
    ProcessStatsCollector::ResourceReading after = before;
    after.tickStamp = 3 * second;
    after.info.userTime = second;
    after.info.systemTime = second;
    after.info.interruptWakeups = 5000;
    after.info.packageIdleWakeups = 5000;
    after.info.billedEnergy = 1000 + 400 * second;
    after.info.servicedEnergy = 200 * second;
    const ProcessStatsCollector::Readings previous{{1, before}};
    const auto candidate = ProcessStatsCollector::energyUsageCandidate(1, after, previous);
    ASSERT_TRUE(candidate);
    // wakeups 10000 / 10000 + cpu 2 s / 2 s + energy 200 s / (2 s * 100)
    EXPECT_DOUBLE_EQ(candidate->sortValue, 1.0 + 1.0 + 1.0);

    after.info.billedEnergy = 0;  // the billed counter may fall; a negative score is no candidate
    after.info.userTime = after.info.systemTime = 0;
    after.info.interruptWakeups = after.info.packageIdleWakeups = 0;
    EXPECT_FALSE(ProcessStatsCollector::energyUsageCandidate(1, after, previous));
    after.info.interruptWakeups = 1;
    after.info.billedEnergy = UINT64_MAX;  // capped at the signed maximum, no overflow
    after.info.servicedEnergy = 0;
    EXPECT_TRUE(ProcessStatsCollector::energyUsageCandidate(1, after, previous));
}

TEST_F(ProcessStatsCollectorTest, FailuresAreLoggedOnceAndAFailedListingForgetsEverything) {
    processes->processes[1] = usage(0, 5, 5);
    processes->failures = {{77, 3}, {78, 3}};
    collector.processUsageSnapshots(allFour);
    collector.processUsageSnapshots(allFour);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Process rusage failed with errno 3 for pid 77"}));

    processes->listingFails = true;
    EXPECT_TRUE(collectAfter(second).empty());
    EXPECT_TRUE(collector.lastReadings().empty());
    processes->listingFails = false;
    EXPECT_TRUE(block(collectAfter(second), WidgetStatistic::processCPUUsage).empty());
}

TEST_F(ProcessStatsCollectorTest, AMemorySizeOfZeroCountsAsOne) {
    ProcessStatsCollector unknownMemory(std::make_unique<FakeProcesses>(processes), 0, 0, clock, [](std::string_view) {});
    processes->processes[1] = usage(0, 4096);
    EXPECT_EQ(unknownMemory.totalRAMBytes(), 1u);
    EXPECT_EQ(unknownMemory.maxCount(), 15u);
    const auto footprint = unknownMemory.processUsageSnapshots({WidgetStatistic::processRAMUsage});
    ASSERT_EQ(footprint.size(), 1u);
    EXPECT_EQ(footprint[0].fraction, 4096.0);
}

// A process's processor figure is its share of the whole machine, as the machine's usage is: a build using nine
// and a half of sixteen processors reads 59 %, not 950 %. Its rank still goes by its time, and a name's group
// adds its members' shares.
TEST_F(ProcessStatsCollectorTest, AProcessorFigureIsAShareOfAllTheProcessors) {
    const struct {
        const char* name;
        std::uint32_t processors;
        std::uint64_t busyNanoseconds;  // over one second
        double fraction;
    } cases[] = {
        {"one_processor_half_busy", 1, second / 2, 0.5},
        {"nine_and_a_half_of_sixteen", 16, 9 * second + second / 2, 9.5 / 16},
        {"every_processor_of_four", 4, 4 * second, 1.0},
        {"an_unknown_count_is_one", 0, second / 4, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shared = std::make_shared<FakeProcesses::Shared>();
        auto caseClock = std::make_shared<platform::ManualClock>();
        ProcessStatsCollector machine(std::make_unique<FakeProcesses>(shared), 1000, c.processors, caseClock,
                                      [](std::string_view) {});
        EXPECT_EQ(machine.processorCount(), std::max<std::uint32_t>(c.processors, 1));
        shared->paths = {{10, "/usr/lib/gcc/cc1plus"}, {11, "/usr/lib/gcc/cc1plus"}, {12, "/usr/bin/editor"}};
        shared->processes[10] = usage(0);
        shared->processes[11] = usage(0);
        shared->processes[12] = usage(0);
        machine.processUsageSnapshots({WidgetStatistic::processCPUUsage});
        shared->processes[10].userTime = c.busyNanoseconds / 2;
        shared->processes[11].systemTime = c.busyNanoseconds - c.busyNanoseconds / 2;
        shared->processes[12].userTime = 1000;
        caseClock->advance(std::chrono::nanoseconds(second));
        const auto cpu = machine.processUsageSnapshots({WidgetStatistic::processCPUUsage});
        ASSERT_EQ(cpu.size(), 2u);
        EXPECT_EQ(cpu[0].name, "cc1plus");
        ASSERT_TRUE(cpu[0].fraction);
        EXPECT_DOUBLE_EQ(*cpu[0].fraction, c.fraction);
        EXPECT_FALSE(cpu[0].value);
        EXPECT_EQ(cpu[1].name, "editor");
        EXPECT_DOUBLE_EQ(*cpu[1].fraction, 1000.0 / second / std::max<std::uint32_t>(c.processors, 1));
    }
}

TEST_F(ProcessStatsCollectorTest, SmallProcFixture) {
    const auto root = std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Processes/fixtures/small-proc";
    ProcessStatsCollector fixture(std::make_unique<korvel::ProcfsProcessUsageSource>(root), 1 << 30, 1, clock, [](std::string_view) {});
    const auto snapshots = fixture.processUsageSnapshots(allFour);
    const auto footprint = block(snapshots, WidgetStatistic::processRAMUsage);
    ASSERT_EQ(footprint.size(), 2u);  // the kernel thread owns no memory
    EXPECT_EQ(footprint[0].processID, 4242);
    EXPECT_EQ(footprint[0].name, "editor");
    EXPECT_EQ(footprint[0].path, "/usr/bin/editor");
    EXPECT_EQ(footprint[0].value, (80000.0 + 2000.0) * 1024);
    EXPECT_EQ(footprint[1].name, "systemd");
    EXPECT_EQ(footprint[1].value, (4096.0 + 128.0) * 1024);  // swapped-out pages still belong to it
    const auto resident = block(snapshots, WidgetStatistic::processRAMRealUsage);
    ASSERT_EQ(resident.size(), 2u);
    EXPECT_EQ(resident[1].value, 3000.0 * static_cast<double>(platform::ProcessTable::pageSize()));

    // Nothing moved in the files, so every process, the kernel thread too, uses no processor.
    clock->advance(std::chrono::seconds(1));
    const auto cpu = block(fixture.processUsageSnapshots(allFour), WidgetStatistic::processCPUUsage);
    ASSERT_EQ(cpu.size(), 3u);
    for (const auto& snapshot : cpu) EXPECT_EQ(snapshot.fraction, 0.0);
    const auto kernel = std::find_if(cpu.begin(), cpu.end(), [](const auto& s) { return s.name == "Linux Kernel"; });
    ASSERT_NE(kernel, cpu.end());  // kthreadd, a kernel thread, stands for the kernel
    EXPECT_EQ(kernel->processID, 0);
}

// The first footprint list of a fixture /proc opens the status of the two processes that own memory, not the
// kernel thread's.
TEST_F(ProcessStatsCollectorTest, AFirstFootprintListOfAFixtureReadsNoKernelThreadStatus) {
    const auto root = std::filesystem::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Processes/fixtures/small-proc";
    auto owned = std::make_unique<korvel::ProcfsProcessUsageSource>(root);
    const korvel::ProcfsProcessUsageSource& source = *owned;
    ProcessStatsCollector fixture(std::move(owned), 1 << 30, 1, clock, [](std::string_view) {});
    const auto footprint = fixture.processUsageSnapshots({WidgetStatistic::processCPUUsage, WidgetStatistic::processRAMUsage});
    EXPECT_EQ(source.table().detailReadCount(), 2u);
    ASSERT_EQ(footprint.size(), 2u);
    EXPECT_EQ(footprint[0].name, "editor");
    EXPECT_EQ(footprint[1].name, "systemd");
}

// The source hands its readings over one by one from storage it keeps: no process's reading may carry what the
// one before it had (a name, storage bytes), whichever files it lacks.
TEST(ProcfsProcessUsageSource, EachReadingHoldsOnlyItsOwnCounters) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("korvel-proc-source-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Processes/fixtures/small-proc", root,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::ofstream(root / "proc/4242/io", std::ios::trunc) << "not the io file\n";
    korvel::ProcfsProcessUsageSource source(root);

    struct Expected {
        std::int32_t processID;
        std::string commandName;
        bool hasDiskIO;
        std::uint64_t diskBytesRead;
    };
    const Expected expected[] = {
        {1, "systemd", true, 1048576},
        {2, "", true, 0},  // the kernel's threads go by one name: theirs are not kept
        {4242, "Web (Content) x", false, 0},
    };
    std::vector<std::pair<std::int32_t, ProcessResourceUsage>> all;
    korvel::ProcessUsageListing listing;
    ASSERT_TRUE(source.readEach(listing, [&](std::int32_t processID, const ProcessResourceUsage& usage) {
        all.emplace_back(processID, usage);
    }));
    std::vector<std::pair<std::int32_t, ProcessResourceUsage>> details;
    source.readDetailsEach({1, 2, 4242}, {true, true}, [&](std::int32_t processID, const ProcessResourceUsage& usage) {
        details.emplace_back(processID, usage);
    });
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(details.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.processID);
        EXPECT_EQ(all[i].first, e.processID);
        EXPECT_EQ(all[i].second.commandName, e.commandName);
        EXPECT_FALSE(all[i].second.hasDiskIO);
        EXPECT_EQ(details[i].first, e.processID);
        EXPECT_EQ(details[i].second.hasDiskIO, e.hasDiskIO);
        EXPECT_EQ(details[i].second.diskBytesRead, e.diskBytesRead);
        EXPECT_TRUE(details[i].second.hasMemoryAndWakeups);
        EXPECT_EQ(details[i].second.commandName, "");  // the details read no stat
    }
    fs::remove_all(root);
}

TEST_F(ProcessStatsCollectorTest, ThisMachinesProcesses) {
    ProcessStatsCollector system(std::make_unique<korvel::ProcfsProcessUsageSource>(), 1 << 30, 1, nullptr, [](std::string_view) {});
    system.processUsageSnapshots(allFour);
    // Burn a little processor so that at least one process used some.
    volatile std::uint64_t sink = 0;
    for (std::uint64_t i = 0; i < 20'000'000; ++i) sink = sink + i;
    const auto snapshots = system.processUsageSnapshots(allFour);
    for (const auto statistic : allFour) {
        const auto ranked = block(snapshots, statistic);
        if (statistic != WidgetStatistic::processEnergyUsage) {
            EXPECT_FALSE(ranked.empty());
        }
        EXPECT_LE(ranked.size(), 15u);
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(ranked[i].index, static_cast<std::int64_t>(i));
            EXPECT_FALSE(ranked[i].name.empty());
            EXPECT_EQ(ranked[i].identifier, "process-group:" + ranked[i].name);
            if (i > 0) {
                EXPECT_GE(*ranked[i - 1].fraction, *ranked[i].fraction);
            }
        }
    }
    const auto cpu = block(snapshots, WidgetStatistic::processCPUUsage);
    ASSERT_FALSE(cpu.empty());
    EXPECT_GT(*cpu.front().fraction, 0.0);
}

}  // namespace
