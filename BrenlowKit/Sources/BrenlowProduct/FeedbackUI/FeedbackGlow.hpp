#pragma once

#include <vector>

#include <QColor>
#include <QLinearGradient>
#include <QWidget>

namespace brenlow {

class AuroraView;

/// The glow behind the top of the feedback screen: the aurora of the screen's colours (moving slowly, 0.1 steps a
/// second), strongly saturated, at 0.35 and fading out downwards (full, then 0.15, then nothing). It covers the
/// top 650 points of its parent, behind everything else, and takes no input.
class FeedbackGlow final : public QWidget {
public:
    static constexpr int glowHeight = 650;
    static constexpr double opacity = 0.35;
    static constexpr double saturation = 3.5;
    static constexpr double speed = 0.1;
    /// The aurora is drawn at this fraction of the screen's resolution and repainted once a colour of the glow
    /// has moved by this many levels (`platform::KeptLayerPicture::Soft`).
    static constexpr int softReduction = 8;
    static constexpr int visibleStep = 2;
    /// The bands take ten seconds a step: looking for a change five times a second follows them (each look
    /// that shows one repaints the screen's texts over the glow).
    static constexpr int framesPerSecond = 5;
    /// The glow's strength downwards: `opacity` at the top, 0.15 of it half way, nothing at the bottom.
    static QLinearGradient fade();

    FeedbackGlow(const std::vector<QColor>& colors, QWidget* parent);
    void setColors(const std::vector<QColor>& colors);
    AuroraView* aurora() const { return aurora_; }
    /// A colour with its saturation multiplied (and capped).
    static QColor saturated(const QColor& color, double factor = saturation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AuroraView* aurora_ = nullptr;
};

}  // namespace brenlow
