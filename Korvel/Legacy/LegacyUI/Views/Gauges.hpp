#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace platform {
class ShapeLayer;
}

// The bar and ring gauges: layer-drawn, set up from value models, never animating a change of value.
namespace korvel {

/// A horizontal bar: a rounded track (the selection highlight unless the model gives a colour) filled from the
/// left to the model's fraction, with an optional icon and caption centred on it. The caption is 0.7 and the
/// icon 0.5 by 0.8 of the bar's height.
class BarView : public LayerView {
public:
    struct Model {
        std::optional<QString> title;
        std::optional<QImage> icon;
        /// 0 to 1; handed to the fill as it is (what lies outside draws clamped).
        double fraction = 0;
        QColor color;
        std::optional<QColor> backgroundColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, icon, fraction, color, backgroundColor); }
    };

    explicit BarView(QWidget* parent = nullptr);
    void setup(const Model& model);
    /// The last model (a default one before the first set-up).
    const Model& model() const;
    bool hasModel() const { return model_.has_value(); }
    /// The fill fraction drawn: the model's, limited to 0...1 (a non-finite one draws nothing).
    double drawnFraction() const;
    double cornerRadius() const { return cornerRadius_; }
    /// Rounds the track at once; the fill's mask follows at the next layout.
    void setCornerRadius(double radius);

    const std::shared_ptr<platform::Layer>& barBackgroundLayer() const { return track_; }
    const std::shared_ptr<platform::ShapeLayer>& barLayer() const { return fill_; }
    QLabel* barLabel() const { return label_; }
    QLabel* imageView() const { return imageView_; }

    QSize sizeHint() const override { return {120, 14}; }

protected:
    void layoutViewLayers() override;
    void updateColors() override;

private:
    double cornerRadius_ = 4;
    std::shared_ptr<platform::Layer> track_;
    std::shared_ptr<platform::ShapeLayer> fill_;
    std::shared_ptr<platform::ShapeLayer> mask_;
    QWidget* centerStackView_;
    QLabel* imageView_;
    QLabel* label_;
    std::optional<Model> model_;
};

/// The battery's capacity gauge, 100 points high: one 24-point track with the maximum capacity (relative to
/// the design capacity) in pale green and the present charge in green over it, a tick at each end, the three
/// capacities in mAh around it (design at the right) and the charge percentage, with a bolt while charging, in
/// the bar's middle.
class BatteryBarView : public LayerView {
public:
    struct Model {
        std::int64_t current = 0;
        std::int64_t max = 0;
        std::int64_t design = 0;
        bool charging = false;
        std::int64_t chargePercent = 0;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(current, max, design, charging, chargePercent); }
    };
    static constexpr double rightLabelPadding = 6;
    static constexpr double barHeight = 24;
    /// How far a tick reaches beyond the bar, towards its label.
    static constexpr double tickReach = 6;
    /// Wide enough for the captions ("Current capacity") at their 8-point size.
    static constexpr double labelWidth = 100;

    /// The maximum capacity's share of the design capacity, at most 1: min(1, max / design). Without a design
    /// capacity a positive maximum fills the bar; with neither (or negative figures) nothing is known and the
    /// share is 0.
    static double maximumShare(const Model& model);
    /// The charge bar's share of the track: the percentage of the maximum share.
    static double chargeShare(const Model& model);

    explicit BatteryBarView(QWidget* parent = nullptr);
    void setup(const Model& model);

    const std::shared_ptr<platform::ShapeLayer>& barLayer() const { return charge_; }
    const std::shared_ptr<platform::ShapeLayer>& maxBar() const { return max_; }
    const std::shared_ptr<platform::Layer>& currentMarker() const { return currentMarker_; }
    const std::shared_ptr<platform::Layer>& maxMarker() const { return maxMarker_; }
    QLabel* currentLabel() const { return currentLabel_; }
    QLabel* maxLabel() const { return maxLabel_; }
    QLabel* designLabel() const { return designLabel_; }
    QLabel* percentageLabel() const { return percentageLabel_; }
    QLabel* imageView() const { return imageView_; }
    /// The track's width: the view's width less the design label and its padding.
    double barWidth() const;

    QSize sizeHint() const override { return {420, 100}; }

protected:
    void layoutViewLayers() override;
    void updateColors() override;

private:
    std::shared_ptr<platform::Layer> track_;
    std::shared_ptr<platform::ShapeLayer> max_;
    std::shared_ptr<platform::ShapeLayer> maxMask_;
    std::shared_ptr<platform::ShapeLayer> charge_;
    std::shared_ptr<platform::ShapeLayer> chargeMask_;
    std::shared_ptr<platform::Layer> maxMarker_;
    std::shared_ptr<platform::Layer> currentMarker_;
    QWidget* centerStackView_;
    QLabel* imageView_;
    QLabel* percentageLabel_;
    QLabel* currentLabel_;
    QLabel* maxLabel_;
    QLabel* designLabel_;
};

/// The ring gauge, 120 by 120: a ring of radius 52 and width 8 in the selection highlight, one arc per entry laid
/// end to end from the top clockwise, and the value over the title in the middle. The 120-point geometry and the
/// texts scale with the view's width; a value wider than "42 %" is set smaller, so that it keeps the room to the
/// ring that "42 %" has.
class NSCircularBar : public LayerView {
public:
    struct BarEntry {
        double fraction = 0;
        QColor color;
        bool operator==(const BarEntry&) const = default;
        std::size_t hashValue() const { return items::hashFields(fraction == 0 ? 0.0 : fraction, color); }
    };
    struct Model {
        std::vector<BarEntry> entries;
        std::optional<QString> title;
        std::optional<QString> value;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(entries, title, value); }
    };
    static inline double staticHeightValue = 120;
    static double staticHeight() { return staticHeightValue; }
    static constexpr double radius = 52;
    static constexpr double lineWidth = 8;
    /// The value's and the title's sizes in a ring 120 wide (they scale with it).
    static constexpr double valuePointSize = 20;
    static constexpr double titlePointSize = 12;

    explicit NSCircularBar(QWidget* parent = nullptr);
    void setup(const Model& model);
    const Model& model() const { return model_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* percentageLabel() const { return percentageLabel_; }
    const std::shared_ptr<platform::ShapeLayer>& barBackgroundLayer() const { return ring_; }
    const std::vector<std::shared_ptr<platform::ShapeLayer>>& barLayers() const { return arcs_; }
    /// The start and end of each arc as given to its layer (running sums, unclamped).
    std::vector<std::pair<double, double>> strokeBounds() const;
    /// The same clamped to one turn: what is drawn.
    std::vector<std::pair<double, double>> arcs() const;
    /// The ring: one full turn of radius 52 around the middle of `bounds`, starting at the top, clockwise.
    static QPainterPath ringPath(const QRectF& bounds);

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void layoutViewLayers() override;
    void updateColors() override;

private:
    void placeLabels();

    Model model_;
    bool configured_ = false;
    std::shared_ptr<platform::ShapeLayer> ring_;
    std::vector<std::shared_ptr<platform::ShapeLayer>> arcs_;
    QLabel* percentageLabel_;
    QLabel* titleLabel_;
};

}  // namespace korvel
