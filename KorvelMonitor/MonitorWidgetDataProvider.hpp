#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>

#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

class ApplicationIconLookup;

// What the monitor asks of the daemon. Called from the subscription's own thread, so it must be safe there.
class MonitorStatsSource {
public:
    virtual ~MonitorStatsSource() = default;
    virtual HardwareCatalogSnapshot hardwareCatalog(std::stop_token stop) = 0;
    virtual SystemInventorySnapshot systemInventory(std::stop_token stop) = 0;
    // The batches for the statistics at the fast frequency.
    virtual StatsClient::Stream updates(const std::set<WidgetStatistic>& statistics) = 0;
    // The machine woke: the transport is replaced and running streams reconnect.
    virtual void handleSystemWake() = 0;
};

// The daemon's statistics client (the process-wide one unless given).
class StatsClientSource final : public MonitorStatsSource {
public:
    explicit StatsClientSource(std::shared_ptr<StatsClient> client = nullptr);
    HardwareCatalogSnapshot hardwareCatalog(std::stop_token stop) override;
    SystemInventorySnapshot systemInventory(std::stop_token stop) override;
    StatsClient::Stream updates(const std::set<WidgetStatistic>& statistics) override;
    void handleSystemWake() override;

private:
    std::shared_ptr<StatsClient> client();
    std::shared_ptr<StatsClient> client_;
};

// The monitor's live widget data: one subscription for exactly the statistics its widgets show, the data of
// the fixed statistics made before the first batch, and the subscription started again after a wake.
// The catalogue and the inventory are asked for on a thread that ends once they have come; the batches are heard
// where the stream yields them. All of them come back to the main queue, where they are applied in order. Main
// thread only; made with std::make_shared.
class MonitorWidgetDataProvider final : public WidgetDataProvider {
public:
    static const std::vector<WidgetStatistic>& defaultStatistics();
    static bool isFixedStatistic(WidgetStatistic statistic);

    // `main` runs work on the main queue (default: DispatchQueue::main()); `icons` finds process icons
    // (default: none).
    explicit MonitorWidgetDataProvider(std::shared_ptr<MonitorStatsSource> source, Scheduler main = {},
                                       std::shared_ptr<ApplicationIconLookup> icons = nullptr);
    ~MonitorWidgetDataProvider() override;

    void updateTrackedStatistics(const std::set<WidgetStatistic>& statistics);
    void restartStatsSubscription();
    // Ends the running subscription at once and waits for its thread: the request at work is cancelled and the
    // stream closed, so nothing goes on using the daemon's client; the data shown stay as they are. For the
    // program's end, when the main queue may turn no more. A later restart (a new tracked set, a wake, feeding
    // again) opens a new one.
    void stopStatsSubscription();
    // Whether the subscription may run: yes unless told otherwise. Told no, the running one is cancelled and
    // every reading goes, leaving the data a fresh provider makes for the tracked set (titles and icons, no
    // readings); told yes, it starts for the tracked set. The tracked set follows its changes either way.
    void setFeeding(bool feeding);
    bool isFeeding() const { return feeding_; }
    void handleWake();
    void ensureData(WidgetStatistic statistic);
    void ensureCoreData(std::int64_t count);
    std::optional<WidgetIcon> processIcon(const StatsProcessUsageSnapshot& snapshot);

    const std::set<WidgetStatistic>& trackedStatistics() const { return tracked_; }
    const HardwareCatalogSnapshot& hardwareCatalog() const { return hardwareCatalog_; }
    const SystemInventorySnapshot& systemInventory() const { return systemInventory_; }
    std::int64_t coreCount() const;
    bool isSubscribed() const { return static_cast<bool>(task_); }
    // Once after each batch has been applied.
    platform::Publisher<platform::Void> batchApplied() const { return batchApplied_.publisher(); }

private:
    void ensureFixed(const std::set<WidgetStatistic>& statistics);
    void dropReadings();

    std::shared_ptr<MonitorStatsSource> source_;
    Scheduler main_;
    std::shared_ptr<ApplicationIconLookup> icons_;
    std::set<WidgetStatistic> tracked_;
    HardwareCatalogSnapshot hardwareCatalog_;
    SystemInventorySnapshot systemInventory_;
    bool feeding_ = true;
    std::uint64_t generation_ = 0;  // results of an older subscription are dropped
    struct OpenStream;
    std::unique_ptr<platform::Task> task_;  // asks for the catalogue and the inventory, opens the stream
    std::shared_ptr<OpenStream> open_;      // the subscription's batches, once its stream is open
    platform::PassthroughSubject<platform::Void> batchApplied_;
};

}  // namespace korvel
