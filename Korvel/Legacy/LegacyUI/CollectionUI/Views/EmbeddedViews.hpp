#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Charts.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeviceOverviewView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Gauges.hpp"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QVariantAnimation;

namespace brenlow {
class BackgroundView;
}

// The small views that the collection items embed: the view library's gauges, charts, rows and device card, and
// the shimmer, the badge, the fan and the benchmark tile.
namespace korvel::items {

// The view library's views, under the names the items know them by.
using korvel::applyViewModels;
using korvel::BarView;
using korvel::BlockChartWidgetView;
using korvel::ChartEntriesEntryView;
using korvel::ChartEntriesWidgetView;
using korvel::ColoredImageView;
using korvel::ColoredView;
using korvel::DeviceBarWidgetView;
using korvel::DeviceBottomEntryView;
using korvel::DeviceOverviewView;
using korvel::GravityStack;
using korvel::PlaceholderWidgetBarView;
using korvel::StorageOverviewEntryView;
using BlockChartView = korvel::NSBlockChartView;
using CircularBar = korvel::NSCircularBar;

/// A light that sweeps across its content over and over (the skeleton's loading look).
class ShimmerView : public QWidget {
public:
    explicit ShimmerView(QWidget* parent = nullptr);
    ~ShimmerView() override;
    QWidget* contentView() const { return content_; }
    /// A different view replaces the old one, which is deleted.
    void setContentView(QWidget* view);
    bool isShimmering() const { return shimmering_; }
    void setShimmering(bool shimmering);
    /// Where the light is now, 0 (left) to 1 (right), and how long one sweep with its pause lasts.
    double phase() const { return phase_; }
    int sweepMilliseconds() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Light;
    QPointer<QWidget> content_;
    Light* light_;
    QVariantAnimation* animation_;
    bool shimmering_ = false;
    double phase_ = 0;
};

/// A large badge: the image's shape filled with a top-to-bottom gradient.
class LargeBadgeView : public QWidget {
public:
    struct Model {
        QImage image;
        QColor topColor;
        QColor bottomColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(image, topColor, bottomColor); }
    };
    explicit LargeBadgeView(QWidget* parent = nullptr);
    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Model> model_;
};

/// A fan drawing whose blades turn, faster with the speed.
class FanView : public QWidget {
public:
    explicit FanView(QWidget* parent = nullptr);
    ~FanView() override;
    /// Turns at the speed's pace (0 stops the blades); the change is made on the GUI thread's queue.
    void animate(int rpm);
    /// Seconds per turn: 1 + 3.5 × (1 − (s − 1000) / 3500) with s the speed clamped to 1000...4500.
    static double turnDuration(int rpm);
    bool isTurning() const;
    double angle() const { return angle_; }
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* animation_;
    double angle_ = 0;
};

/// A benchmark tile: title and value on a tinted, bordered rounded background.
class BenchmarkResultView : public QWidget {
public:
    struct Model {
        QString title;
        QString value;
        QColor color;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, value, color); }
    };
    explicit BenchmarkResultView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    brenlow::BackgroundView* background() const { return background_; }
    QSize sizeHint() const override { return {150, 40}; }

private:
    brenlow::BackgroundView* background_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
};

}  // namespace korvel::items
