/*
 * Feeds the widgets with readings from the stats client. Changes of the tracked set, of feeding
 * and a wake lead to restartStatsSubscription, whose task fetches the catalogue and the inventory,
 * opens a stream and posts each result to the main queue. generation_ ties a posted result to its
 * subscription, so results of an ended one are dropped. The ensure methods create data objects
 * ahead of the first batch.
 */
#include "MonitorWidgetDataProvider.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

// -- The daemon's client

StatsClientSource::StatsClientSource(std::shared_ptr<StatsClient> client) : client_(std::move(client)) {}

// Looked up at each call, so without a client of its own the source uses whatever the shared one
// is at that time.
std::shared_ptr<StatsClient> StatsClientSource::client() { return client_ ? client_ : StatsClient::shared(); }

HardwareCatalogSnapshot StatsClientSource::hardwareCatalog(std::stop_token stop) {
    return client()->hardwareCatalog(stop);
}
SystemInventorySnapshot StatsClientSource::systemInventory(std::stop_token stop) {
    return client()->systemInventory(stop);
}
StatsClient::Stream StatsClientSource::updates(const std::set<WidgetStatistic>& statistics) {
    return client()->updatesForStatistics(statistics, StatisticUpdateFrequency::fast);
}
void StatsClientSource::handleSystemWake() { client()->handleSystemWake(); }

// -- The provider

const std::vector<WidgetStatistic>& MonitorWidgetDataProvider::defaultStatistics() {
    static const std::vector<WidgetStatistic> statistics{
        WidgetStatistic::cpuUsage,       WidgetStatistic::cpuSystemUsage, WidgetStatistic::cpuUserUsage,
        WidgetStatistic::memoryPressure, WidgetStatistic::memorySwapFile, WidgetStatistic::ramWired,
        WidgetStatistic::ramActive,      WidgetStatistic::ramCompressed,  WidgetStatistic::ramAvailable,
        WidgetStatistic::batteryCharge,  WidgetStatistic::batteryHealth,  WidgetStatistic::batteryCycles,
    };
    return statistics;
}

// Names the statistics whose objects can be made before any data comes: a single one at index 0,
// or one per core for cpuCore. ensureFixed passes over the rest.
bool MonitorWidgetDataProvider::isFixedStatistic(WidgetStatistic statistic) {
    switch (statistic) {
    case WidgetStatistic::cpuUsage:
    case WidgetStatistic::cpuSystemUsage:
    case WidgetStatistic::cpuUserUsage:
    case WidgetStatistic::cpuCore:
    case WidgetStatistic::memoryPressure:
    case WidgetStatistic::memorySwapFile:
    case WidgetStatistic::ramWired:
    case WidgetStatistic::ramActive:
    case WidgetStatistic::ramCompressed:
    case WidgetStatistic::ramAvailable:
    case WidgetStatistic::batteryCharge:
    case WidgetStatistic::batteryHealth:
    case WidgetStatistic::batteryCycles:
    case WidgetStatistic::uptime:
    case WidgetStatistic::sleepTime:
    case WidgetStatistic::wakeTime:
    case WidgetStatistic::sleepReason:
    case WidgetStatistic::wakeReason:
        return true;
    default:
        return false;
    }
}

MonitorWidgetDataProvider::MonitorWidgetDataProvider(std::shared_ptr<MonitorStatsSource> source, Scheduler main,
                                                     std::shared_ptr<ApplicationIconLookup> icons)
    : WidgetDataProvider(main),
      source_(std::move(source)),
      main_(main ? std::move(main)
                 : Scheduler([](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); })),
      icons_(std::move(icons)) {
    const auto& defaults = defaultStatistics();
    ensureFixed(std::set<WidgetStatistic>(defaults.begin(), defaults.end()));
    ensureCoreData(coreCount());
}

MonitorWidgetDataProvider::~MonitorWidgetDataProvider() {
    // Must come before the members are destroyed, while the task and the stream can still be ended
    // in order.
    stopStatsSubscription();  // cancels and waits: the body touches only what it copied
}

std::int64_t MonitorWidgetDataProvider::coreCount() const {
    // Takes the larger of the two figures: 8 logical cores with 4 listed gives 8. If both are 0,
    // as an inventory not yet filled may have it, the answer is 1.
    const auto count = std::max<std::int64_t>(systemInventory_.cpu.logicalCores,
                                              static_cast<std::int64_t>(systemInventory_.cpu.cores.size()));
    return count > 0 ? count : 1;
}

void MonitorWidgetDataProvider::ensureData(WidgetStatistic statistic) { ensureValueData(statistic, 0); }

void MonitorWidgetDataProvider::ensureCoreData(std::int64_t count) {
    // last is one past the highest index. A count of 4 makes indexes 0 to 3, a count of 0 still
    // makes index 0, and a larger count stops at kMaximumIndex.
    const auto last = std::min(std::max<std::int64_t>(count, 1), kMaximumIndex + 1);
    for (std::int64_t index = 0; index < last; ++index) ensureValueData(WidgetStatistic::cpuCore, index);
}

void MonitorWidgetDataProvider::ensureFixed(const std::set<WidgetStatistic>& statistics) {
    for (auto statistic : statistics) {
        if (!isFixedStatistic(statistic)) continue;
        if (statistic == WidgetStatistic::cpuCore)
            ensureCoreData(coreCount());
        else
            ensureData(statistic);
    }
}

// An unchanged set returns at once and leaves the running stream alone. Going from cpuUsage and
// uptime to cpuUsage and cpuCore drops the uptime data, makes the core objects and opens a new
// stream. tracked_ is replaced before the restart because the restart reads it.
void MonitorWidgetDataProvider::updateTrackedStatistics(const std::set<WidgetStatistic>& statistics) {
    if (statistics == tracked_) return;
    std::set<WidgetStatistic> removed;
    std::set_difference(tracked_.begin(), tracked_.end(), statistics.begin(), statistics.end(),
                        std::inserter(removed, removed.end()));
    tracked_ = statistics;
    removeData(removed);
    ensureFixed(tracked_);
    restartStatsSubscription();
}

// The stream of one subscription, kept by the provider from the moment the subscription's thread opened it: a
// hand-over through the main queue would leave it open, and its thread at work on the daemon's client, when the
// main queue turns no more (the program ends).
struct MonitorWidgetDataProvider::OpenStream {
    std::mutex mutex;
    std::shared_ptr<StatsClient::Stream> stream;
    // Remembers a close that came before keep, so that a stream opened too late is not stored.
    bool closed = false;
    void keep(std::shared_ptr<StatsClient::Stream> opened) {
        std::unique_lock lock(mutex);
        if (!closed) stream = std::move(opened);
        lock.unlock();  // a stream opened after the close ends here, outside the lock
    }
    void close() {
        std::unique_lock lock(mutex);
        closed = true;
        // The stream is taken out under the lock but destroyed after it is released, so ending it
        // cannot hold up or deadlock a thread that wants the mutex.
        auto ending = std::move(stream);
        lock.unlock();
        ending.reset();
    }
};

void MonitorWidgetDataProvider::stopStatsSubscription() {
    // Raising the number first makes work already waiting on the main queue stale. The task is
    // ended next and the stream last, so the task can no longer hand over a stream once this
    // returns.
    ++generation_;
    task_.reset();
    if (open_) std::exchange(open_, nullptr)->close();
}

void MonitorWidgetDataProvider::restartStatsSubscription() {
    stopStatsSubscription();
    if (tracked_.empty() || !feeding_) return;
    // The task works on copies of these values, because the members may change on the main thread
    // while it runs.
    const auto generation = generation_;
    const auto statistics = tracked_;
    auto source = source_;
    auto open = open_ = std::make_shared<OpenStream>();
    // The body never touches the provider: it only posts to the main queue, where a stale generation is dropped.
    std::weak_ptr<WidgetDataProvider> weak = weak_from_this();
    // Wraps work for the main queue. The provider is locked only there, and work is skipped if the
    // provider is gone or generation_ has moved on: work posted under 3 does nothing once the
    // number is 4.
    auto poster = [weak, main = main_, generation](std::function<void(MonitorWidgetDataProvider&)> work) {
        main([weak, work = std::move(work), generation] {
            auto self = std::static_pointer_cast<MonitorWidgetDataProvider>(weak.lock());
            if (self && self->generation_ == generation) work(*self);
        });
    };
    task_ = std::make_unique<platform::Task>([source, statistics, poster, open](std::stop_token stop) {
        try {
            auto catalog = source->hardwareCatalog(stop);
            poster([catalog = std::move(catalog)](MonitorWidgetDataProvider& self) mutable {
                self.hardwareCatalog_ = std::move(catalog);
            });
        } catch (const platform::CancellationError&) {
            return;
        } catch (const std::exception& error) {
            // Failing to get the catalogue does not end the subscription; the readings are still
            // asked for. Only a cancellation stops the task. The inventory below is treated the
            // same way.
            brenlow::AppLogger::logErrorWithCategory(error, "monitor");
        }
        try {
            auto inventory = source->systemInventory(stop);
            const bool cores = statistics.count(WidgetStatistic::cpuCore) > 0;
            poster([inventory = std::move(inventory), cores](MonitorWidgetDataProvider& self) mutable {
                self.systemInventory_ = std::move(inventory);
                // The real core count is known only now, so the objects for the remaining cores
                // are made here.
                if (cores) self.ensureCoreData(self.coreCount());
            });
        } catch (const platform::CancellationError&) {
            return;
        } catch (const std::exception& error) {
            brenlow::AppLogger::logErrorWithCategory(error, "monitor");
        }
        // Avoids opening a stream for a subscription that has been stopped meanwhile.
        if (stop.stop_requested()) return;
        // The batches are heard where the stream yields them and go to the main queue; the provider keeps the
        // stream (and closes it with the subscription). This thread ends here.
        auto stream = std::make_shared<StatsClient::Stream>(source->updates(statistics));
        stream->forEach([poster](StatsUpdateBatch batch) {
            poster([batch = std::move(batch)](MonitorWidgetDataProvider& self) {
                // Runs on the main queue, so the tracked set and the catalogue are read as they
                // are at that moment.
                self.apply(batch, self.tracked_, self.hardwareCatalog_,
                           [&self](const StatsProcessUsageSnapshot& process) { return self.processIcon(process); });
                // Sent after the batch is applied, so listeners are told only once the provider
                // has taken it in.
                self.batchApplied_.send();
            });
        });
        open->keep(std::move(stream));
    });
}

void MonitorWidgetDataProvider::setFeeding(bool feeding) {
    if (feeding == feeding_) return;
    feeding_ = feeding;
    restartStatsSubscription();  // starts it, or only cancels the running one
    // Comes after the restart, which has ended the subscription and made its queued batches stale,
    // so none of them can bring readings back.
    if (!feeding_) dropReadings();
}

void MonitorWidgetDataProvider::dropReadings() {
    // The objects go with their histories and every cached answer; the catalogue and the inventory describe the
    // machine, not readings, and stay (so the cores keep their placeholders).
    std::set<WidgetStatistic> held;
    // The keys are collected first, because removeData changes the map that this loop walks.
    for (const auto& [statistic, objects] : data()) held.insert(statistic);
    removeData(held);
    const auto& defaults = defaultStatistics();
    ensureFixed(std::set<WidgetStatistic>(defaults.begin(), defaults.end()));
    ensureCoreData(coreCount());
    ensureFixed(tracked_);
}

void MonitorWidgetDataProvider::handleWake() {
    if (tracked_.empty() || !feeding_) return;
    brenlow::AppLogger::infoWithCategory("Wake detected; restarting Monitor stats subscription.", "monitor");
    // The source hears of the wake before the new subscription is opened. The readings held so far
    // are kept.
    source_->handleSystemWake();
    ensureFixed(tracked_);
    restartStatsSubscription();
}

std::optional<WidgetIcon> MonitorWidgetDataProvider::processIcon(const StatsProcessUsageSnapshot& snapshot) {
    // The application's icon from its desktop entry; else the generic program icon, never an empty slot.
    const std::string& chosen = snapshot.applicationPath.empty() ? snapshot.path : snapshot.applicationPath;
    if (chosen == "kernel_task") return std::nullopt;  // the kernel's own image comes first
    if (!chosen.empty() && icons_) {
        auto copy = snapshot;
        // The lookup gets a copy whose path is the chosen one, so a process with an application
        // path is looked up by its application and the snapshot stays as it was.
        copy.path = chosen;
        if (auto icon = icons_->icon(copy); icon && !icon->isNull()) return icon;
    }
    return ProcessUsageIconProvider::genericProgramIcon();
}

}  // namespace korvel
