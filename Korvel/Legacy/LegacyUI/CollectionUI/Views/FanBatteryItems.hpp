#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QPointer>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

class QLabel;

namespace korvel::items {

/// One fan: name, speed, the turning fan drawing (the page's own view) and a block chart of readings.
class FanViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "FanViewItem";
    struct Model {
        QPointer<FanView> fanView;
        QString title;
        std::optional<int> currentRpm;
        BlockChartWidgetView::Model chartModel;
        bool operator==(const Model& o) const {
            return fanView == o.fanView && title == o.title && currentRpm == o.currentRpm && chartModel == o.chartModel;
        }
        std::size_t hashValue() const {
            return items::hashFields(reinterpret_cast<std::uintptr_t>(fanView.data()), title, currentRpm, chartModel);
        }
    };
    static double staticHeight() { return 164; }
    /// "1200 RPM", "0 RPM (inactive)"; the unit part is the styled run (escaped rich text); "Unknown" plain
    /// when there is no reading.
    static QString speedText(const std::optional<int>& rpm);

    FanViewItem();
    void setup(const Model& model);
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* speedLabel() const { return speedLabel_; }
    QWidget* fanViewContainer() const { return fanViewContainer_; }
    BlockChartWidgetView* chartView() const { return chartView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFan();
    void sizeFanArea();
    brenlow::BackgroundView* backgroundView_;
    QPointer<FanView> fanView_;
    QLabel* nameLabel_;
    QLabel* speedLabel_;
    QWidget* fanViewContainer_;
    BlockChartWidgetView* chartView_;
};

/// The battery: title, health with its icon, remaining time and the charge bar with a bolt while charging.
class BatteryOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "BatteryOverviewViewItem";
    struct Model {
        QString title;
        std::optional<int> chargePercentage;
        std::optional<bool> isCharging;
        std::optional<std::uint8_t> healthPercentage;
        std::optional<QString> remaining;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, chargePercentage, isCharging, healthPercentage, remaining);
        }
    };
    static double staticHeight() { return 109; }
    BatteryOverviewViewItem();
    void setup(const Model& model);
    bool showsOnlyItsModel() const override { return true; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* healthLabel() const { return healthLabel_; }
    QLabel* remainingLabel() const { return remainingLabel_; }
    BarView* barView() const { return barView_; }

private:
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* healthLabel_;
    QLabel* remainingLabel_;
    BarView* barView_;
};

}  // namespace korvel::items
