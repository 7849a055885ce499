#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace platform {
class GradientLayer;
class ShapeLayer;
class TextLayer;
}  // namespace platform

namespace korvel {

/// A transfer-speed gauge from 0 to 4000 MB/s, 290 by 290 points, drawn with layers: a bar along a 260° arc open
/// at the bottom, tick marks and labels, the speed counting in the middle over "MB/s" and a title.
///
/// setSpeed() makes the bar rise to the speed in 0.25 s and then sink back to 0 (a full bar in 12 s) while the
/// number counts along; animateBar() fades bar and number out (0.25 s), shows the speed at once and fades them in
/// (0.95 s), then holds. The newest call always wins. With animation switched off a speed is shown at once and
/// held.
class Speedometer : public LayerView {
public:
    static constexpr double maxValue = 4000;
    static constexpr double radius = 126;
    static constexpr double width = 12;
    static constexpr double side = 290;
    static constexpr double riseDuration = 0.25;
    /// Seconds a full bar takes to sink to 0.
    static constexpr double sinkDuration = 12;
    static constexpr double fadeOutDuration = 0.25;
    static constexpr double fadeInDuration = 0.95;

    /// 1 above 4000, else speed / 4000; 0 for a speed that is negative or not a number.
    static double barFraction(double speed);
    /// The speed as the label writes it: cut toward zero, decimal digits only ("–" when not finite).
    static QString speedText(double speed);
    /// The bar's arc around the middle of `bounds`: radius 126 from −140° clockwise over the top to −40°.
    static QPainterPath barPath(const QRectF& bounds);

    explicit Speedometer(QWidget* parent = nullptr);
    ~Speedometer() override;

    const std::optional<QString>& title() const { return title_; }
    void setTitle(std::optional<QString> title);

    void setSpeed(double speed);
    void animateBar(double speed);

    /// The number the label shows now.
    double currentSpeed() const { return count_.value(); }
    QString speedLabelText() const;
    /// The bar's stroke end as shown now (0 to 1).
    double presentedFraction() const;
    bool isSinking() const { return sinking_; }

    const std::shared_ptr<platform::ShapeLayer>& barLayer() const { return bar_; }
    const std::shared_ptr<platform::ShapeLayer>& barBackground() const { return barBackground_; }
    const std::shared_ptr<platform::ShapeLayer>& barGlow() const { return glow_; }
    /// The picture of the dial the gauge draws.
    const QImage& dialImage() const;
    const std::shared_ptr<platform::TextLayer>& speedLabel() const { return speedLabel_; }
    const std::shared_ptr<platform::TextLayer>& speedTypeLabel() const { return speedTypeLabel_; }
    const std::shared_ptr<platform::TextLayer>& titleLabel() const { return titleLabel_; }

    QSize sizeHint() const override { return {290, 290}; }

protected:
    void updateColors() override;

private:
    void setUpLayers();
    void animateToZero();
    void addStrokeAnimation(double from, double to, double duration, bool easeInOut);
    void startCount(double target, double duration);
    void showSpeed();
    void finishFadeOut(double speed);
    std::shared_ptr<platform::Layer> imageLayer(const char* asset);

    std::optional<QString> title_;
    platform::AnimatedValue<double> count_{0.0};
    std::uint64_t animation_ = 0;
    bool sinking_ = false;

    std::shared_ptr<platform::ShapeLayer> background_;
    std::shared_ptr<platform::GradientLayer> innerBackground_;
    std::shared_ptr<platform::ShapeLayer> barBackground_;
    std::shared_ptr<platform::ShapeLayer> bar_;
    std::shared_ptr<platform::TextLayer> speedLabel_;
    std::shared_ptr<platform::TextLayer> speedTypeLabel_;
    std::shared_ptr<platform::TextLayer> titleLabel_;
    std::shared_ptr<platform::Layer> minorTicks_;
    std::shared_ptr<platform::Layer> majorTicks_;
    std::shared_ptr<platform::Layer> tickLabels_;
    std::shared_ptr<platform::GradientLayer> decorationArc_;
    // The dial (disc, ticks, labels, arcs) changes only with the appearance: its layers are drawn into one
    // picture then, so that a frame draws that picture, the bar and the texts.
    std::shared_ptr<platform::Layer> dialLayers_;
    std::shared_ptr<platform::Layer> dial_;
    // The bar's glow, a wide faint stroke under it that follows it: a blurred shadow would be blurred anew on
    // every frame of a moving bar.
    std::shared_ptr<platform::ShapeLayer> glow_;
};

}  // namespace korvel
