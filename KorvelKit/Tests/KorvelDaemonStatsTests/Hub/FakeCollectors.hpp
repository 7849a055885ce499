/*
 * Replaces the hub's ten collectors with objects that all read and write one FakeScript. The
 * factory's closures hold the script by shared_ptr and build a new fake on each call, so a second
 * collector of a kind carries on with the same counters and answers. Answers are copied out at
 * call time, which lets a test change the script between two collections. The counters are plain
 * integers without a lock, so the hub and the test have to use a script from one thread.
 */
#pragma once

// Collectors for tests: each returns what the test put into its shared script and counts its calls, so a
// test sees how often and with what the hub called it, also after the hub dropped the collector.

#include <memory>
#include <optional>
#include <vector>

#include "KorvelDaemonStats/Hub/StatsCollectorFactory.hpp"

namespace korvel::fakes {

// A script left at its defaults describes a machine that reports next to nothing: no processor or
// memory reading, no battery, no fans and empty lists. A test fills in just the parts it looks at.
struct FakeScript {
    // processor
    std::vector<std::optional<CPUUsageReport>> cpuReports;  // returned in turn; afterwards the last one
    // Serves as the position in cpuReports as well as a counter: setting it back to 0 replays the
    // reports from the start.
    int cpuSamples = 0;
    // Raised by the factory closure and not by FakeCPU, so it counts samplers built, even one that
    // is never sampled.
    int cpuMade = 0;
    // memory
    std::optional<RAMUsageSample> ram;
    SwapUsageSample swap;
    int ramSamples = 0;
    int swapReads = 0;
    // the rest, one counter and one answer each
    std::vector<StatsValueSnapshot> batteryValues;
    std::optional<StatsBatterySnapshot> battery;
    int batteryValueCalls = 0, batterySnapshotCalls = 0;
    std::vector<StatsValueSnapshot> powerValues;
    StatsSystemUsageSnapshot systemUsage;
    int powerValueCalls = 0, systemUsageCalls = 0;
    NetworkStatsCollection network;
    int networkCalls = 0;
    std::vector<StatsStorageVolumeSnapshot> volumes;
    std::vector<StatsStorageStatisticSnapshot> storageStatistics;
    std::vector<StatsStorageSmartReportSnapshot> smartReports;
    // Keeps each requested set and not just a count, because the hub may widen the set before
    // passing it on. The size still gives the number of calls.
    std::vector<StatisticSet> volumeRequests;
    int storageStatisticCalls = 0, smartCalls = 0;
    std::vector<StatsProcessUsageSnapshot> processes;
    int processCalls = 0;
    std::vector<StatsGPUUsageSnapshot> gpus;
    int gpuCalls = 0;
    // Independent of the size of fans: with a count of 3 and a shorter list, the later indices
    // simply give nothing.
    std::int64_t fanCount = 0;
    std::vector<std::optional<StatsFanSnapshot>> fans;  // by index; absent: the fan gives nothing
    // Gets one entry per fanSnapshot call, including calls for fans that give nothing.
    std::vector<Date> fanDates;
    std::vector<StatsTemperatureSnapshot> temperatures;
    int temperatureCalls = 0;
};

class FakeCPU final : public CPUUsageSampling {
public:
    explicit FakeCPU(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::optional<CPUUsageReport> sample() override {
        // The counter moves on even when there is no report to return. With two reports, calls 0
        // and 1 return them in turn, and call 2 takes min(2, 1) = 1, the last one again.
        const auto n = static_cast<std::size_t>(s_->cpuSamples++);
        // Has to come before the next line: with no reports, size() - 1 would wrap around to the
        // largest size_t.
        if (s_->cpuReports.empty()) return std::nullopt;
        return s_->cpuReports[std::min(n, s_->cpuReports.size() - 1)];
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeRAM final : public RAMUsageSampling {
public:
    explicit FakeRAM(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::optional<RAMUsageSample> sample() override {
        ++s_->ramSamples;
        return s_->ram;
    }
    // Counted apart from ramSamples, so a test can tell whether the hub went on to the swap after
    // a failed memory reading.
    SwapUsageSample swapUsage() override {
        ++s_->swapReads;
        return s_->swap;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeBattery final : public BatteryStatsCollecting {
public:
    explicit FakeBattery(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    // The requested set is ignored and the scripted values come back whatever was asked, so a test
    // can see what the hub does with values nobody requested.
    std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet&) override {
        ++s_->batteryValueCalls;
        return s_->batteryValues;
    }
    std::optional<StatsBatterySnapshot> batterySnapshot() override {
        ++s_->batterySnapshotCalls;
        return s_->battery;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakePower final : public PowerStatsCollecting {
public:
    explicit FakePower(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::vector<StatsValueSnapshot> valueSnapshots(const StatisticSet&) override {
        ++s_->powerValueCalls;
        return s_->powerValues;
    }
    // Cannot answer "nothing", unlike batterySnapshot, so it is up to the hub whether a snapshot
    // contains system usage.
    StatsSystemUsageSnapshot systemUsageSnapshot() override {
        ++s_->systemUsageCalls;
        return s_->systemUsage;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeNetwork final : public NetworkStatsCollecting {
public:
    explicit FakeNetwork(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    NetworkStatsCollection snapshot(const StatisticSet&) override {
        ++s_->networkCalls;
        return s_->network;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeStorage final : public StorageStatsCollecting {
public:
    explicit FakeStorage(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::vector<StatsStorageVolumeSnapshot> volumeSnapshots(const StatisticSet& statistics) override {
        // Recorded as received, so the test compares the set the hub passed on with the one it was
        // given.
        s_->volumeRequests.push_back(statistics);
        return s_->volumes;
    }
    // This call and smartReports receive no set, so the hub alone decides when they are due;
    // separate counters show each decision.
    std::vector<StatsStorageStatisticSnapshot> statisticSnapshots() override {
        ++s_->storageStatisticCalls;
        return s_->storageStatistics;
    }
    std::vector<StatsStorageSmartReportSnapshot> smartReports() override {
        ++s_->smartCalls;
        return s_->smartReports;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeProcess final : public ProcessStatsCollecting {
public:
    explicit FakeProcess(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::vector<StatsProcessUsageSnapshot> processUsageSnapshots(const StatisticSet&) override {
        ++s_->processCalls;
        return s_->processes;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeGPU final : public GPUStatsCollecting {
public:
    explicit FakeGPU(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::vector<StatsGPUUsageSnapshot> gpuUsageSnapshots(const StatisticSet&) override {
        ++s_->gpuCalls;
        return s_->gpus;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeFans final : public FanStatsCollecting {
public:
    explicit FakeFans(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::int64_t fanCount() override { return s_->fanCount; }
    std::optional<StatsFanSnapshot> fanSnapshot(std::int64_t index, Date updatedAt) override {
        s_->fanDates.push_back(updatedAt);
        // A negative index becomes a very large unsigned number and fails the size check below, so
        // it gives nothing instead of reading outside the list.
        const auto i = static_cast<std::size_t>(index);
        if (i >= s_->fans.size() || !s_->fans[i]) return std::nullopt;
        // Works on a copy, so stamping the date leaves the script as the test wrote it. The
        // caller's date replaces any date set there.
        auto fan = *s_->fans[i];
        fan.updatedAt = updatedAt;
        return fan;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

class FakeTemperatures final : public TemperatureStatsCollecting {
public:
    explicit FakeTemperatures(std::shared_ptr<FakeScript> s) : s_(std::move(s)) {}
    std::vector<StatsTemperatureSnapshot> readings(const StatisticSet&) override {
        ++s_->temperatureCalls;
        return s_->temperatures;
    }

private:
    std::shared_ptr<FakeScript> s_;
};

// The parameter is a reference, but each lambda captures the shared_ptr by value. The script
// therefore lives as long as the factory or any fake made from it, even after the test lets go of
// its own pointer.
inline StatsCollectorFactory fakeFactory(const std::shared_ptr<FakeScript>& s) {
    StatsCollectorFactory f;
    f.makeCPUSampler = [s]() -> std::unique_ptr<CPUUsageSampling> {
        ++s->cpuMade;
        return std::make_unique<FakeCPU>(s);
    };
    f.makeRAMSampler = [s]() -> std::unique_ptr<RAMUsageSampling> { return std::make_unique<FakeRAM>(s); };
    f.makeBatteryCollector = [s]() -> std::unique_ptr<BatteryStatsCollecting> {
        return std::make_unique<FakeBattery>(s);
    };
    f.makePowerCollector = [s]() -> std::unique_ptr<PowerStatsCollecting> {
        return std::make_unique<FakePower>(s);
    };
    f.makeNetworkCollector = [s]() -> std::unique_ptr<NetworkStatsCollecting> {
        return std::make_unique<FakeNetwork>(s);
    };
    f.makeStorageCollector = [s]() -> std::unique_ptr<StorageStatsCollecting> {
        return std::make_unique<FakeStorage>(s);
    };
    f.makeProcessCollector = [s]() -> std::unique_ptr<ProcessStatsCollecting> {
        return std::make_unique<FakeProcess>(s);
    };
    f.makeGPUCollector = [s]() -> std::unique_ptr<GPUStatsCollecting> { return std::make_unique<FakeGPU>(s); };
    f.makeFanCollector = [s]() -> std::unique_ptr<FanStatsCollecting> { return std::make_unique<FakeFans>(s); };
    f.makeTemperatureCollector = [s]() -> std::unique_ptr<TemperatureStatsCollecting> {
        return std::make_unique<FakeTemperatures>(s);
    };
    return f;
}

}  // namespace korvel::fakes
