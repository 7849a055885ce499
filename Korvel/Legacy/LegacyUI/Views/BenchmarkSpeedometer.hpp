#pragma once

#include <memory>

#include <QColor>
#include <QString>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"

class QLabel;

namespace platform {
class ShapeLayer;
}

namespace korvel {

class Speedometer;

/// A spinner drawn as twelve fading strokes, turning in steps while it animates.
class SpinnerLayer : public platform::Layer {
public:
    SpinnerLayer();
    static std::shared_ptr<SpinnerLayer> make() { return std::make_shared<SpinnerLayer>(); }
    const QColor& color() const { return color_; }
    void setColor(const QColor& color);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animation("spin") != nullptr; }
    double maxValue = 1;
    bool indeterminate = true;

private:
    QColor color_;
};

/// A pointer-shaped decoration of the benchmark panel, 74 by 41 points: a filled shape under its border.
class SpeedometerDecorationLayer : public platform::Layer {
public:
    struct Model {
        QColor backgroundColor;
        QColor borderColor;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(backgroundColor, borderColor); }
    };
    static constexpr QSizeF decorationSize{74, 41};

    SpeedometerDecorationLayer();
    static std::shared_ptr<SpeedometerDecorationLayer> make() { return std::make_shared<SpeedometerDecorationLayer>(); }
    void setup(const Model& model);
    const std::shared_ptr<platform::Layer>& backgroundLayer() const { return background_; }
    const std::shared_ptr<platform::Layer>& borderLayer() const { return border_; }

private:
    std::shared_ptr<platform::Layer> background_;
    std::shared_ptr<platform::Layer> border_;
};

/// The storage benchmark's panel: two speed gauges side by side on a panel cut to its artwork, two pointers
/// between them, a spinner while a run works and a check mark when it has finished.
class BenchmarkSpeedometer : public LayerView {
public:
    enum class State { none, working, finished };
    static constexpr double stateFadeDuration = 0.2;
    static constexpr QSize panelSize{640, 320};

    explicit BenchmarkSpeedometer(QWidget* parent = nullptr);
    State state() const { return state_; }
    /// A different state fades the spinner and the check mark (0.2 s each); the same state does nothing.
    void setState(State state);

    Speedometer* leftSpeedometer() const { return left_; }
    Speedometer* rightSpeedometer() const { return right_; }
    const std::shared_ptr<SpeedometerDecorationLayer>& topDecorationLayer() const { return top_; }
    const std::shared_ptr<SpeedometerDecorationLayer>& bottomDecorationLayer() const { return bottom_; }
    const std::shared_ptr<SpinnerLayer>& loadingIndicator() const { return spinner_; }
    const std::shared_ptr<platform::Layer>& loadingIndicatorBackgroundLayer() const { return spinnerBackground_; }
    const std::shared_ptr<platform::Layer>& checkmarkBackgroundLayer() const { return checkBackground_; }
    const std::shared_ptr<platform::Layer>& checkmarkForegroundLayer() const { return checkForeground_; }
    const std::shared_ptr<platform::Layer>& checkmarkForegroundContainerLayer() const { return checkContainer_; }
    /// How often the spinner was started.
    int spinnerStarts() const { return spinnerStarts_; }

    QSize sizeHint() const override { return panelSize; }

protected:
    void updateColors() override;
    void layoutViewLayers() override;

private:
    void updateState();
    std::shared_ptr<platform::Layer> maskedLayer(const char* asset);

    Speedometer* left_;
    Speedometer* right_;
    // The spinner and the check mark turn and fade in a small view of their own, so that only it is drawn
    // again on their frames; its layers are placed in the panel's coordinates all the same.
    platform::LayerHostWidget* statusView_;
    std::shared_ptr<platform::Layer> statusLayers_;
    std::shared_ptr<platform::Layer> background_;
    std::shared_ptr<SpeedometerDecorationLayer> top_;
    std::shared_ptr<SpeedometerDecorationLayer> bottom_;
    std::shared_ptr<SpinnerLayer> spinner_;
    std::shared_ptr<platform::Layer> spinnerBackground_;
    std::shared_ptr<platform::Layer> checkBackground_;
    std::shared_ptr<platform::Layer> checkForeground_;
    std::shared_ptr<platform::Layer> checkContainer_;
    State state_ = State::none;
    int spinnerStarts_ = 0;
};

/// A benchmark result: title and value on a rounded box tinted with a colour (fill at 15 %, border at 75 %).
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
    BackgroundView* background() const { return background_; }
    QSize sizeHint() const override { return {150, 40}; }

private:
    BackgroundView* background_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
};

/// Makes a layer animate its opacity from what it shows to `opacity` over `seconds` (kept at the end); nothing
/// when it already shows that opacity.
void animateOpacity(platform::Layer& layer, double opacity, double seconds);

}  // namespace korvel
