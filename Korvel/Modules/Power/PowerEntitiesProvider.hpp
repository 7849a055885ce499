#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

class QWidget;

namespace korvel {

/// The battery page: a header with the battery's name, charge, maker, design capacity and capacity bar, badge
/// cards for its health and temperature, and a table of twelve facts, from the daemon's battery service. The
/// page is attached to the live statistics (the battery service, slowly) while it is shown, each batch heard on
/// the GUI thread, and keeps the last battery record when it is hidden. GUI thread only.
class PowerEntitiesProvider final : public CollectionEntitiesProvider {
public:
    /// `attach` none: the process's live statistics.
    explicit PowerEntitiesProvider(LiveStatistics::Attach attach = {});

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;

    const std::optional<StatsBatterySnapshot>& battery() const { return battery_; }
    void setBattery(std::optional<StatsBatterySnapshot> battery) { battery_ = std::move(battery); }
    bool isUpdating() const { return updating_; }

    SectionPtr headerSection() const;
    SectionPtr healthSection() const;
    SectionPtr infoSection() const;

    std::optional<items::BadgeCardViewItem::Model> healthCardModel() const;
    std::optional<items::BadgeCardViewItem::Model> temperatureCardModel() const;
    std::optional<InfoTableView::Model> infoTableModel() const;
    /// "2h 5m remaining", "… until fully charged", "Calculating..." for a negative time; none without a time.
    static std::optional<std::string> timeRemainingText(const StatsBatterySnapshot& battery);

private:
    LiveStatistics::Attach attach_;
    platform::AnyCancellable attachment_;
    bool updating_ = false;
    std::optional<StatsBatterySnapshot> battery_;
};

/// The battery page in its list controller (what the page factory builds for the battery route).
QWidget* makeBatteryPage();

}  // namespace korvel
