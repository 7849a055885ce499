#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "KorvelFoundation/Formatters/TemperatureUnitFormat.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Published.hpp"

class QWidget;

namespace korvel {

/// The S.M.A.R.T page of one drive: a health card and a temperature card, and a row per attribute of the
/// drive's report, which it takes from the preloader's report list while it is shown.
class DiskHealthProvider final : public CollectionEntitiesProvider {
public:
    struct Dependencies {
        /// The published report list; none: the shared preloader's (whose feed the page starts).
        platform::Published<std::vector<StatsStorageSmartReportSnapshot>>* reports = nullptr;
        std::function<void()> startFeed;
        std::function<TemperatureUnitFormat()> temperatureUnit;  // none: the user's setting
    };
    DiskHealthProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog);
    DiskHealthProvider(HardwareDiskCatalogItem drive, HardwareCatalogSnapshot catalog, Dependencies dependencies);

    std::optional<std::vector<SectionPtr>> sections() override;
    void startUpdating() override;
    void stopUpdating() override;
    QWidget* emptyView() override;

    void applyReports(const std::vector<StatsStorageSmartReportSnapshot>& reports);
    const std::optional<StatsStorageSmartReportSnapshot>& report() const { return report_; }
    bool isFollowing() const { return following_; }

    std::optional<SectionPtr> summarySection() const;
    std::optional<SectionPtr> smartValuesSection() const;
    std::vector<CellModelPtr> makeSmartValueCells(const std::vector<StatsStorageSmartValueSnapshot>& values) const;

    /// The health card's verdict for a percentage.
    static std::string healthDescription(unsigned percentage);
    /// The temperature card's verdict and badge colours for a Celsius value (unrounded).
    static std::string temperatureDescription(std::optional<double> celsius);
    static std::pair<QColor, QColor> temperatureBadgeColors(std::optional<double> celsius);

private:
    HardwareDiskCatalogItem drive_;
    HardwareCatalogSnapshot catalog_;
    Dependencies dependencies_;
    std::optional<StatsStorageSmartReportSnapshot> report_;
    platform::AnyCancellable subscription_;
    bool following_ = false;
};

/// The health page of a drive by identifier, in its list controller ("Drive not found" until the catalogue has it).
QWidget* makeDiskHealthPage(const std::string& identifier);

}  // namespace korvel
