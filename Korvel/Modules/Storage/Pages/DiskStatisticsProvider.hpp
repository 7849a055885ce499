#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Controllers/StatisticsViewerViewController.hpp"
#include "KorvelFoundation/Collections/CappedCollection.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

class QWidget;

namespace korvel {

/// How a storage statistic kind is presented: its title, its description and the text of a value per second.
std::string storageStatisticTitle(StatsStorageStatisticKind kind);
std::string storageStatisticDescription(StatsStorageStatisticKind kind);
std::string storageStatisticFormattedValue(StatsStorageStatisticKind kind, double valuePerSecond);

/// The live I/O charts of one drive: while the viewer is shown it follows the daemon's storage statistics and
/// keeps the last 200 values of each kind; a chart per kind that has values, in the kinds' order.
///
/// A batch can carry the whole drive and its partitions (sda and sda1 both report): each batch gives one value
/// per kind, the drive's own where it reports one, else the sum over the items below it, so a curve never mixes
/// the drive's figure with a partition's.
class DiskStatisticsProvider final : public StatisticsDataProvider,
                                     public std::enable_shared_from_this<DiskStatisticsProvider> {
public:
    static constexpr std::int64_t maxSamples = 200;
    /// Starts delivering batches to `onBatch` (from any thread) and returns what stops it.
    using Subscribe = std::function<std::function<void()>(std::function<void(StatsUpdateBatch)> onBatch)>;

    DiskStatisticsProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog, Subscribe subscribe = {});
    ~DiskStatisticsProvider() override;

    QString title() const override;
    void startUpdating() override;
    void stopUpdating() override;
    bool isSubscribed() const { return static_cast<bool>(stop_); }

    /// The values of one batch that concern the drive: one per kind (see the class note); empty when none do.
    std::vector<StatsStorageStatisticSnapshot> samplesOf(const StatsUpdateBatch& batch) const;
    void applySamples(const std::vector<StatsStorageStatisticSnapshot>& samples);
    void rebuildStatistics();
    const std::map<StatsStorageStatisticKind, CappedCollection<double>>& statisticSamples() const { return samples_; }

private:
    HardwareDiskCatalogItem drive_;
    HardwareCatalogSnapshot catalog_;
    std::set<std::string> related_;
    Subscribe subscribe_;
    std::function<void()> stop_;
    std::map<StatsStorageStatisticKind, CappedCollection<double>> samples_;
};

/// The statistics page of a drive by identifier ("Drive not found" until the catalogue has it).
QWidget* makeDiskStatisticsPage(const std::string& identifier);

}  // namespace korvel
