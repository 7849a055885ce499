#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/UI/Animation/AnimationLoop.hpp"
#include "Platform/UI/Animation/Spring.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/KeptLayerPicture.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"

namespace brenlow {

/// An animated background of soft colour bands: one gradient layer per colour ("spot"), a band of the colour
/// fading to transparent on both sides, turned by a quarter turn so that it stands upright across the whole view,
/// and moved by a spring to a new random place at a fixed rhythm.
///
/// `speed` is in steps per second: every 1/speed seconds each band springs from where it is shown to a new
/// random place, in a step that lasts as long. A speed that is not positive changes nothing (a view made with
/// one stands still until a positive speed is set). The rhythm runs on the shared animation clock while the view
/// is shown; with animation switched off (MotionPreference) no step runs and the bands stand where they are (a
/// rhythm that is running when the setting goes off stops at its next frame; showing the view again resumes it).
///
/// Colours are resolved for the current appearance and again when it changes. The view takes no input or focus
/// and has nothing for accessibility to read. GUI thread only.
class AuroraView final : public platform::LayerHostWidget {
public:
    AuroraView(std::vector<platform::DynamicColor> spots, double speed, QWidget* parent = nullptr);
    ~AuroraView() override;

    const std::vector<platform::DynamicColor>& spots() const { return spots_; }
    double speed() const { return speed_; }

    /// The host's inputs: spots equal to the current ones (same count, every colour equal at its index in the
    /// current appearance) leave the layers untouched, and the speed last set again leaves the rhythm untouched.
    void setSpots(std::vector<platform::DynamicColor> spots);
    void setSpeed(double speed);

    /// Replaces the colours: surplus bands go from the end, missing ones are added with a random place, and the
    /// bands kept are recoloured where they are, their motion going on.
    void updateSpots(std::vector<platform::DynamicColor> spots);
    /// A positive speed restarts the rhythm with its interval; anything else is ignored.
    void updateSpeed(double speed);
    /// One step: every band springs from its shown place to a new random one.
    void animate();

    /// The layer holding the bands, one gradient layer per spot, in the order of the spots.
    platform::Layer& containerLayer() const { return *container_; }
    std::vector<std::shared_ptr<platform::GradientLayer>> bandLayers() const;
    /// Whether the rhythm is running (a positive speed, shown, animation on).
    bool isAnimating() const { return loop_.isRunning(); }
    /// The spring of one step at `speed`.
    static platform::Spring stepSpring(double speed);

    /// While the bands move, the view is drawn again at most this often (`platform::KeptLayerPicture`): they
    /// cross it in seconds, and what lies over the view copies the kept picture when it repaints.
    static constexpr int framesPerSecond = 20;
    /// How many times the view asked to be drawn again, and how many times it drew its picture anew.
    std::uint64_t displayCount() const { return picture_.displayCount(); }
    std::uint64_t pictureCount() const { return picture_.pictureCount(); }
    /// How many times the view asked to be repainted for a new picture, and the part it asked last.
    std::uint64_t repaintCount() const { return picture_.repaintCount(); }
    QRect lastRepaint() const { return picture_.lastRepaint(); }
    /// Draws the bands as a soft picture (see `platform::KeptLayerPicture::Soft`): a background that lies
    /// under text repaints only where, and only when, it looks different.
    /// The bands, and the rhythm that moves them, ask the clock for frames at the picture's rate, not at every
    /// frame of the screen: nothing else is drawn between two of its frames.
    void setSoftPicture(platform::KeptLayerPicture::Soft soft);
    /// How often the bands' animations need a frame at most, in seconds: one frame of the picture.
    double frameInterval() const { return 1.0 / framesPerSecond_; }
    /// The soft picture shown, at its reduced size (null unless soft and shown).
    const QImage& softPicture() const { return picture_.softPicture(); }
    /// How many times a part of the picture at the screen's size was drawn, and whether one is kept (a soft
    /// picture painted straight into the window keeps none).
    std::uint64_t fullPictureDraws() const { return picture_.fullPictureDraws(); }
    bool keepsFullPicture() const { return picture_.keepsFullPicture(); }
    /// What lies beneath the view in the window (`platform::KeptLayerPicture::Beneath`): given, the view is opaque
    /// (Qt paints nothing under it) and its soft picture is laid over that as the window is written, each pixel
    /// written once; none (an empty function), the view is laid over what lies under it again.
    void setBeneath(std::function<platform::KeptLayerPicture::Beneath()> beneath);
    /// How many of the window's pixels the soft picture read back and wrote again, and how many it wrote once.
    std::uint64_t windowPixelsBlended() const { return picture_.windowPixelsBlended(); }
    std::uint64_t windowPixelsWritten() const { return picture_.windowPixelsWritten(); }
    /// How many rows of the soft picture were scaled across, and how many rows at the screen's size mixed two.
    std::uint64_t rowsScaledAcross() const { return picture_.rowsScaledAcross(); }
    std::uint64_t rowsMixed() const { return picture_.rowsMixed(); }

    void layerTreeNeedsDisplay() override;

protected:
    void layoutLayers() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::shared_ptr<platform::GradientLayer> makeBand(const platform::DynamicColor& color);
    void placeBand(platform::Layer& band) const;
    void colorBand(platform::GradientLayer& band, const platform::DynamicColor& color) const;
    void recolorAll();
    void restartRhythm();
    void onFrame(double elapsed);

    std::vector<platform::DynamicColor> spots_;
    double speed_ = 0;
    double requestedSpeed_ = 0;
    std::shared_ptr<platform::Layer> container_;
    platform::AnimationLoop loop_;
    std::int64_t stepsRun_ = 0;
    int framesPerSecond_ = framesPerSecond;
    platform::KeptLayerPicture picture_{*this, framesPerSecond};
};

}  // namespace brenlow
