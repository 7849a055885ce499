#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ChartCardItems.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/FanBatteryItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Modules/Cooling/CoolingSensorGroup.hpp"
#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QWidget;

namespace korvel {

/// The cooling page: a card per fan (its turning fan, current speed and a block chart of its recent share of
/// the maximum speed) and a card per group of temperature sensors (the group's temperature and a row per
/// sensor). Everything comes from the cooling cache, which the page starts and then observes while it is shown;
/// the page opens no subscription of its own. Every published snapshot rebuilds both sections. GUI thread only.
class CoolingEntitiesProvider final : public CollectionEntitiesProvider {
public:
    /// The key under which the temperature section groups its sensors.
    struct TemperatureGroup {
        CoolingSensorGroup sensorGroup;
        bool operator==(const TemperatureGroup&) const = default;
        bool operator<(const TemperatureGroup& other) const { return sensorGroup < other.sensorGroup; }
    };

    /// `cache` none: the process's cooling cache.
    explicit CoolingEntitiesProvider(std::shared_ptr<CoolingStatsCache> cache = nullptr);
    ~CoolingEntitiesProvider() override;

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;
    /// Without fans and sensors: what is missing and why.
    QWidget* emptyView() override;

    SectionPtr fanSection();
    SectionPtr temperatureSection() const;
    /// The masonry of both sections, with columns at least a sensor card's `minimumCardWidth` wide.
    static DashboardLayout cardLayout();

    /// A fan's card model; none when the cache holds no history for it.
    std::optional<items::FanViewItem::Model> fanItemModel(const StatsFanSnapshot& fan);
    /// A group's card model from its sensors' latest readings; none when no sensor has a history.
    std::optional<items::ModularBlockChartViewItem::Model> temperatureGroupModel(
        CoolingSensorGroup group, std::vector<StatsTemperatureSnapshot> sensors) const;
    /// The group statistic's last reading, else the mean of the sensors' latest readings, formatted; "Unknown"
    /// without sensors.
    std::string groupTemperatureText(CoolingSensorGroup group, const std::vector<StatsTemperatureSnapshot>& sensors) const;
    /// One sensor's row: its name, its latest temperature and a chart of its history in whole degrees Celsius.
    static BlockChartWidgetView::Model temperatureItem(const std::string& name, const std::vector<double>& history);
    /// By statistic (declaration order), then index, then name in the file browser's order.
    static void sensorOrder(std::vector<StatsTemperatureSnapshot>& sensors);
    /// Cool blue below 40 °C through green, yellow and orange to red from 90 °C (and for a reading that is not
    /// a number).
    static QColor temperatureColor(double celsius);

    /// The fan's animation view: made the first time the fan is shown, then the same one for every card of it.
    FanView* fanView(const std::string& identifier);

    const CoolingStatsSnapshot& coolingStats() const { return coolingStats_; }
    void setCoolingStats(CoolingStatsSnapshot stats) { coolingStats_ = std::move(stats); }
    bool isObserving() const { return static_cast<bool>(statsCancellable_); }

private:
    void rebuild();

    std::shared_ptr<CoolingStatsCache> cache_;
    CoolingStatsSnapshot coolingStats_;
    std::optional<platform::AnyCancellable> statsCancellable_;
    std::map<std::string, QPointer<FanView>> fanViews_;
};

/// The cooling page in its list controller (what the page factory builds for the cooling route).
QWidget* makeCoolingPage();

}  // namespace korvel
