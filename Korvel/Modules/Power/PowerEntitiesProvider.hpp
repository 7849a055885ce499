#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsBatterySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

class QWidget;

namespace korvel {

/// The battery page: a header with the battery's name, charge, maker, design capacity and capacity bar, badge
/// cards for its health and temperature, and a table of twelve facts, from the daemon's battery service. The
/// page subscribes while it is shown (a slow subscription read on a thread of its own, each batch handed to the
/// GUI thread) and keeps the last battery record when it is hidden. GUI thread only.
class PowerEntitiesProvider final : public CollectionEntitiesProvider {
public:
    using Stream = platform::AsyncStream<StatsUpdateBatch>;
    using Subscribe = std::function<Stream(const std::set<DaemonService>&, StatisticUpdateFrequency)>;
    using Post = std::function<void(std::function<void()>)>;

    /// `subscribe` none: the shared statistics client; `post` none: the main queue.
    explicit PowerEntitiesProvider(Subscribe subscribe = {}, Post post = {});
    ~PowerEntitiesProvider() override;

    void startUpdating() override;
    void stopUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;

    const std::optional<StatsBatterySnapshot>& battery() const { return battery_; }
    void setBattery(std::optional<StatsBatterySnapshot> battery) { battery_ = std::move(battery); }
    bool isUpdating() const { return reader_.joinable(); }

    SectionPtr headerSection() const;
    SectionPtr healthSection() const;
    SectionPtr infoSection() const;

    std::optional<items::BadgeCardViewItem::Model> healthCardModel() const;
    std::optional<items::BadgeCardViewItem::Model> temperatureCardModel() const;
    std::optional<InfoTableView::Model> infoTableModel() const;
    /// "2h 5m remaining", "… until fully charged", "Calculating..." for a negative time; none without a time.
    static std::optional<std::string> timeRemainingText(const StatsBatterySnapshot& battery);

private:
    void stopReader();
    Subscribe subscribe_;
    Post post_;
    std::jthread reader_;
    std::optional<StatsBatterySnapshot> battery_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

/// The battery page in its list controller (what the page factory builds for the battery route).
QWidget* makeBatteryPage();

}  // namespace korvel
