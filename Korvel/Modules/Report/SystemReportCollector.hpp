#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "Korvel/Modules/Report/SystemReport.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "Platform/Core/Clock.hpp"

namespace korvel {

class StatsClient;

/// Fills one SystemReport from one statistics batch, the system inventory and the hardware catalogue, fetched
/// at the same time from the daemon. Never fails: a source that fails or gives nothing leaves its sections empty
/// or absent. Keeps nothing between calls; any thread, any number of calls at once.
class SystemReportCollector {
public:
    static constexpr double statisticsTimeLimitSeconds = 2.0;

    /// `client` none: the shared statistics client. `clock` times the batch's limit (none: the system clock).
    explicit SystemReportCollector(std::shared_ptr<StatsClient> client = nullptr,
                                   std::shared_ptr<platform::Clock> clock = nullptr);
    virtual ~SystemReportCollector() = default;

    /// The report; `stop` cancels the fetches (the sections they feed are then empty).
    SystemReport collectReport(std::stop_token stop = {});

    virtual std::optional<StatsUpdateBatch> fetchStatisticsBatch(double timeLimitSeconds, std::stop_token stop);
    virtual SystemInventorySnapshot fetchSystemInventory(std::stop_token stop);
    virtual HardwareCatalogSnapshot fetchHardwareCatalog(std::stop_token stop);

    virtual std::vector<SystemReport::StorageInfo::StorageDevice> buildStorageDevices(
        const std::optional<StatsUpdateBatch>& batch, const HardwareCatalogSnapshot& catalog);
    virtual SystemReport::SystemUsage buildSystemUsage(const std::optional<StatsUpdateBatch>& batch);
    virtual std::optional<StatsStorageVolumeSnapshot> matchVolume(const HardwareDiskCatalogItem& drive,
                                                                  const HardwareCatalogSnapshot& catalog,
                                                                  const std::vector<StatsStorageVolumeSnapshot>& volumes);
    virtual std::optional<StatsStorageSmartReportSnapshot> matchSmartReport(
        const HardwareDiskCatalogItem& drive, const HardwareCatalogSnapshot& catalog,
        const std::vector<StatsStorageSmartReportSnapshot>& reports);

    /// The value of the statistic's first entry with index 0, when it has one.
    static std::optional<double> firstStatisticValue(WidgetStatistic statistic, const StatsUpdateBatch& batch);
    /// The one-off subscription a report asks for: new random identifiers every time.
    static StatsSubscriptionRequest subscriptionRequest();

    /// Builds the report from the three results (what collectReport does once they are in).
    SystemReport buildReport(Date generatedAt, const std::optional<StatsUpdateBatch>& batch,
                             const SystemInventorySnapshot& inventory, const HardwareCatalogSnapshot& catalog);

protected:
    /// The statistics stream of the request; tests give their own.
    virtual std::optional<StatsUpdateBatch> firstBatch(const StatsSubscriptionRequest& request, std::stop_token stop);
    /// Now, for the uptime derived from a boot time.
    virtual Date now() const { return Date::now(); }

private:
    std::shared_ptr<StatsClient> client() const;

    std::shared_ptr<StatsClient> client_;
    std::shared_ptr<platform::Clock> clock_;
};

/// A double truncated toward zero to a whole number; none when it is not finite or does not fit 64 bits.
std::optional<std::int64_t> truncatedInteger(double value);
std::optional<std::int64_t> truncatedInteger(const std::optional<double>& value);

}  // namespace korvel
