#pragma once

#include <QImage>
#include <QWidget>

namespace korvel {

class VisualView;
class PrismPipeline;

/// A self-contained prism visual: the pyramid turning once every 15 s and, from 1 s after it was made, morphing
/// back and forth (15 s each way) towards a flat, long pyramid; over a near-opaque control background, with a
/// faint monochrome noise on top. Dark: the prism at 0.35 and the noise at 0.03; light: 0.9 and 0.01.
class PrismView : public QWidget {
    Q_OBJECT
public:
    static constexpr double morphDelay = 1.0;
    static constexpr double morphDuration = 15.0;
    /// The morph weight `seconds` after the view was made: 0 until the delay, then back and forth between 0 and 1.
    static float morphWeight(double seconds);
    /// The noise drawn over the scene: 256 by 256, the same every run.
    static const QImage& noiseImage();
    /// The opacities of the prism and of the noise for the appearance.
    static std::pair<double, double> opacities(bool dark) { return dark ? std::pair{0.35, 0.03} : std::pair{0.9, 0.01}; }

    explicit PrismView(QWidget* parent = nullptr);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    VisualView* visual() const { return visual_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAppearance();

    VisualView* visual_;
    QWidget* noise_;
    PrismPipeline* pipeline_ = nullptr;  // owned by the visual
    bool paused_ = false;
};

}  // namespace korvel
