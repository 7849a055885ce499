/*
 * Runs one collection for the asked statistics and services: it turns both sets into masks, makes
 * the collectors that the masks call for and gathers their results in one snapshot. A collector
 * stays in its slot between collections, because the processor sampler and the per-drive storage
 * statistics measure against their previous call. Only releaseUnusedCollectors() and reset() empty
 * a slot, and a collector made again afterwards starts without that memory. A slot whose maker
 * gives nothing stays empty, and its maker is asked again the next time.
 */
#include "KorvelDaemonStats/Hub/StatsCollectorHub.hpp"

#include <utility>

#include "KorvelDaemonStats/Hub/StatisticGroups.hpp"

namespace korvel {

// A null clock becomes the system clock here, so the memory and fan code can call now() without a
// test. No collector is made yet.
StatsCollectorHub::StatsCollectorHub(StatsCollectorFactory factory, std::shared_ptr<platform::Clock> clock)
    : factory_(std::move(factory)), clock_(clock ? std::move(clock) : platform::Clock::system()) {}

StatsCollectorHub::~StatsCollectorHub() = default;

// Does not go through obtain(), because a fresh sampler must take its baseline right after it is
// made. A filled slot is returned without a reading, which leaves the existing baseline alone.
CPUUsageSampling* StatsCollectorHub::cpuSampler() {
    if (!cpuSampler_ && factory_.makeCPUSampler) {
        cpuSampler_ = factory_.makeCPUSampler();
        // A new sampler needs a first reading to measure from; the collection that makes it reports the
        // moment between that reading and its own.
        if (cpuSampler_) cpuSampler_->sample();
    }
    return cpuSampler_.get();
}

StatsCollectionSnapshot StatsCollectorHub::collect(const std::set<WidgetStatistic>& statistics,
                                                   const std::set<DaemonService>& services) {
    // Two empty sets return before a collector is made. Otherwise the blocks below run in a fixed
    // order, and the values list keeps it: processor, memory, battery, power.
    StatsCollectionSnapshot snapshot;
    if (statistics.empty() && services.empty()) return snapshot;

    // The masks decide which blocks run. Collectors that take statistics still get a whole set,
    // including entries of other groups.
    const StatisticMask s = statisticMask(statistics);
    const ServiceMask v = serviceMask(services);

    if (meets(s, StatisticGroup::processor())) appendProcessorValues(statistics, snapshot);
    if (meets(s, StatisticGroup::memory())) appendMemoryValues(statistics, snapshot);

    if (meets(s, StatisticGroup::battery())) {
        if (auto* collector = obtain(batteryCollector_, factory_.makeBatteryCollector)) {
            auto values = collector->valueSnapshots(statistics);
            // Appended, not assigned: the list may already hold processor and memory values.
            snapshot.values.insert(snapshot.values.end(), values.begin(), values.end());
        }
    }
    // The battery service gets its snapshot even when no battery statistic is asked for. If both
    // are asked for, this obtain() finds the slot filled and returns the same collector.
    if (contains(v, DaemonService::battery)) {
        if (auto* collector = obtain(batteryCollector_, factory_.makeBatteryCollector)) {
            snapshot.battery = collector->batterySnapshot();
        }
    }
    if (meets(s, StatisticGroup::power())) {
        if (auto* collector = obtain(powerCollector_, factory_.makePowerCollector)) {
            auto values = collector->valueSnapshots(statistics);
            snapshot.values.insert(snapshot.values.end(), values.begin(), values.end());
            // Within the power group only uptime brings in the system usage; another power
            // statistic on its own does not fill it.
            if (contains(s, WidgetStatistic::uptime)) snapshot.systemUsage = collector->systemUsageSnapshot();
        }
    }
    if (meets(s, StatisticGroup::network())) {
        if (auto* collector = obtain(networkCollector_, factory_.makeNetworkCollector)) {
            auto network = collector->snapshot(statistics);
            snapshot.networkServices = std::move(network.services);
            snapshot.networkInterfaces = std::move(network.interfaces);
        }
    }
    if (contains(s, WidgetStatistic::storageUsage) || contains(v, DaemonService::storageUsage)) {
        if (auto* collector = obtain(storageCollector_, factory_.makeStorageCollector)) {
            // The service may ask for volumes while the statistics do not name them, so the
            // collector gets a copy with storageUsage added. For example, statistics {cpuUsage}
            // with the storageUsage service pass {cpuUsage, storageUsage}. The caller's set stays
            // as it is.
            if (contains(v, DaemonService::storageUsage) && !contains(s, WidgetStatistic::storageUsage)) {
                auto widened = statistics;
                widened.insert(WidgetStatistic::storageUsage);
                snapshot.storageVolumes = collector->volumeSnapshots(widened);
            } else {
                snapshot.storageVolumes = collector->volumeSnapshots(statistics);
            }
        }
    }
    if (contains(v, DaemonService::storageStatistics)) {
        // The same slot serves volumes, drive statistics and health reports. Since drive
        // statistics compare with the previous call, a separate collector made for this block each
        // time would have nothing to compare with.
        if (auto* collector = obtain(storageCollector_, factory_.makeStorageCollector)) {
            snapshot.storageStatistics = collector->statisticSnapshots();
        }
    }
    if (contains(v, DaemonService::storageSmart)) {
        if (auto* collector = obtain(storageCollector_, factory_.makeStorageCollector)) {
            snapshot.storageSmartReports = collector->smartReports();
        }
    }
    if (meets(s, StatisticGroup::process())) {
        if (auto* collector = obtain(processCollector_, factory_.makeProcessCollector)) {
            snapshot.processUsages = collector->processUsageSnapshots(statistics);
        }
    }
    if (meets(s, StatisticGroup::graphics())) {
        if (auto* collector = obtain(gpuCollector_, factory_.makeGPUCollector)) {
            snapshot.gpuUsages = collector->gpuUsageSnapshots(statistics);
        }
    }
    if (contains(s, WidgetStatistic::fanSpeed)) {
        if (auto* collector = obtain(fanCollector_, factory_.makeFanCollector)) {
            // The fan interface takes its time from the caller, so one clock reading marks the
            // whole fan list.
            snapshot.fans = collector->presentFanSnapshots(Date::fromTimePoint(clock_->now()));
        }
    }
    if (meets(s, StatisticGroup::temperature())) {
        if (auto* collector = obtain(temperatureCollector_, factory_.makeTemperatureCollector)) {
            snapshot.temperatures = collector->readings(statistics);
        }
    }
    return snapshot;
}

// Calls sample() once and takes every requested statistic from that one report, because a second
// call would measure only the instant since the first. With no sampler or no report, the snapshot
// gets no processor values.
void StatsCollectorHub::appendProcessorValues(const StatisticSet& statistics, StatsCollectionSnapshot& snapshot) {
    auto* sampler = cpuSampler();
    if (!sampler) return;
    const auto report = sampler->sample();
    if (!report) return;

    // The time is the report's own, not the hub's clock, unlike the memory values.
    const Date updatedAt = Date::fromUnixTime(report->timestamp);
    const auto add = [&](WidgetStatistic statistic, std::int64_t index, double fraction) {
        // Processor values carry only a fraction; the absolute value and the text stay absent.
        snapshot.values.push_back(StatsValueSnapshot{statistic, index, std::nullopt, fraction, std::nullopt, updatedAt});
    };
    if (statistics.contains(WidgetStatistic::cpuUsage)) add(WidgetStatistic::cpuUsage, 0, report->total.usageFraction);
    if (statistics.contains(WidgetStatistic::cpuUserUsage)) {
        add(WidgetStatistic::cpuUserUsage, 0, report->total.userFraction);
    }
    if (statistics.contains(WidgetStatistic::cpuSystemUsage)) {
        add(WidgetStatistic::cpuSystemUsage, 0, report->total.systemFraction);
    }
    if (statistics.contains(WidgetStatistic::cpuCore)) {
        std::int64_t index = 0;
        // The index is the core's position in the report, so four cores give four values with
        // indices 0 to 3. The other processor statistics use index 0.
        for (const auto& core : report->cores) add(WidgetStatistic::cpuCore, index++, core.usageFraction);
    }
}

void StatsCollectorHub::appendMemoryValues(const StatisticSet& statistics, StatsCollectionSnapshot& snapshot) {
    auto* sampler = obtain(ramSampler_, factory_.makeRAMSampler);
    if (!sampler) return;
    const auto ram = sampler->sample();
    if (!ram) return;  // without a memory reading the swap usage is not read either
    const auto swap = sampler->swapUsage();
    // Read once after both readings, so the memory and swap values of one collection share the
    // same time.
    const Date updatedAt = Date::fromTimePoint(clock_->now());

    const auto add = [&](WidgetStatistic statistic, std::optional<double> value, double fraction,
                         std::optional<std::string> text = std::nullopt) {
        snapshot.values.push_back(StatsValueSnapshot{statistic, 0, value, fraction, std::move(text), updatedAt});
    };
    // A double holds whole byte counts exactly up to 2^53, far above real memory sizes: 8 GiB
    // becomes exactly 8589934592.0.
    const auto bytes = [](std::uint64_t count) { return static_cast<double>(count); };
    if (statistics.contains(WidgetStatistic::ramWired)) {
        add(WidgetStatistic::ramWired, bytes(ram->wired), ram->wiredFraction);
    }
    if (statistics.contains(WidgetStatistic::ramActive)) {
        add(WidgetStatistic::ramActive, bytes(ram->active), ram->activeFraction);
    }
    if (statistics.contains(WidgetStatistic::ramAvailable)) {
        add(WidgetStatistic::ramAvailable, bytes(ram->available), ram->availableFraction);
    }
    if (statistics.contains(WidgetStatistic::ramCompressed)) {
        add(WidgetStatistic::ramCompressed, bytes(ram->compressed), ram->compressedFraction);
    }
    if (statistics.contains(WidgetStatistic::memoryPressure)) {
        // Pressure has no byte count behind it, so only the fraction is given.
        add(WidgetStatistic::memoryPressure, std::nullopt, ram->pressureFraction);
    }
    if (statistics.contains(WidgetStatistic::memorySwapFile)) {
        // The only memory statistic that also carries a ready-made text.
        add(WidgetStatistic::memorySwapFile, bytes(swap.used), swap.fractionUsed, swap.formattedValue);
    }
}

// Both sets must cover all current subscriptions together. Called with the needs of just one, it
// would drop collectors that others still use, and these would lose their baselines.
void StatsCollectorHub::releaseUnusedCollectors(const std::set<WidgetStatistic>& statistics,
                                                const std::set<DaemonService>& services) {
    const StatisticMask s = statisticMask(statistics);
    const ServiceMask v = serviceMask(services);
    using D = DaemonService;
    using S = WidgetStatistic;
    // A service alone also keeps a slot: with the cpu service and no processor statistic, the
    // sampler and its baseline survive, although collect() reads processor values only for
    // statistics.
    if (!(meets(s, StatisticGroup::processor()) || contains(v, D::cpu))) cpuSampler_.reset();
    if (!(meets(s, StatisticGroup::memory()) || contains(v, D::ram))) ramSampler_.reset();
    if (!(meets(s, StatisticGroup::battery()) || contains(v, D::battery))) batteryCollector_.reset();
    if (!(meets(s, StatisticGroup::power()) || contains(v, D::power))) powerCollector_.reset();
    if (!(meets(s, StatisticGroup::network()) || contains(v, D::networkService))) networkCollector_.reset();
    if (!(contains(s, S::storageUsage) || meets(v, ServiceGroup::storage()))) storageCollector_.reset();
    if (!(meets(s, StatisticGroup::process()) || meets(v, ServiceGroup::process()))) processCollector_.reset();
    if (!(meets(s, StatisticGroup::graphics()) || meets(v, ServiceGroup::graphics()))) gpuCollector_.reset();
    // The sensors service holds both the fan and the temperature collector.
    if (!(contains(s, S::fanSpeed) || contains(v, D::sensors))) fanCollector_.reset();
    if (!(meets(s, StatisticGroup::temperature()) || contains(v, D::sensors))) temperatureCollector_.reset();
}

// The factory and the clock stay, so the next collection can make its collectors anew.
void StatsCollectorHub::reset() {
    cpuSampler_.reset();
    ramSampler_.reset();
    batteryCollector_.reset();
    powerCollector_.reset();
    networkCollector_.reset();
    storageCollector_.reset();
    processCollector_.reset();
    gpuCollector_.reset();
    fanCollector_.reset();
    temperatureCollector_.reset();
}

StatsCollectorHub::Occupancy StatsCollectorHub::occupancy() const {
    // The values are matched to the fields by position, and all are bool, so a swapped pair would
    // still compile. Keep the order of the Occupancy declaration.
    return Occupancy{cpuSampler_ != nullptr,       ramSampler_ != nullptr,    batteryCollector_ != nullptr,
                     powerCollector_ != nullptr,   networkCollector_ != nullptr, storageCollector_ != nullptr,
                     processCollector_ != nullptr, gpuCollector_ != nullptr,  fanCollector_ != nullptr,
                     temperatureCollector_ != nullptr};
}

}  // namespace korvel
