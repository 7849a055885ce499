#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualPipeline.hpp"

namespace platform {
class AnimationLoop;
}

class QPainter;

namespace korvel {
struct PaintedPixels;
}

namespace korvel {

/// Draws a list of pipelines, in order, into a kept picture that its paint events copy to the screen. The
/// picture is drawn by the processor: no OpenGL surface is put in the window.
///
/// The visual moves only while the view is visible and animation is on (`platform::MotionPreference`): frames
/// come from the shared animation clock, at most `framesPerSecond` (or the rate set), and each redraws only the part
/// that looks different (nothing when no pipeline changed). The visuals are soft and slow (a blurred prism turning
/// once in ten seconds, blocks pulsing at 15 a second), so a frame every 1/15 s shows every change they make. With
/// animation off the view shows the picture at its current time and stays still. The kept picture is let go when
/// the view is hidden.
///
/// An opaque view whose pipelines all draw in place (`VisualPipeline::rendersInPlace`) keeps no picture: each
/// paint has them draw the part it repaints straight into the window's picture, so a frame's pixels are written
/// once rather than drawn into the kept picture and copied from it.
class VisualView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 15;
    using PipelineFactory = std::function<std::vector<std::unique_ptr<VisualPipeline>>()>;

    explicit VisualView(QWidget* parent = nullptr);
    ~VisualView() override;

    /// Replaces the pipelines with those the factory makes (a pipeline that cannot be made is reported by the
    /// factory's caller and left out) and draws the picture anew.
    void setPipelineFactory(PipelineFactory factory);
    std::size_t pipelineCount() const { return pipelines_.size(); }
    /// Draws the whole picture again at the next paint (parameters of the pipelines changed).
    void redraw();
    /// Whether the pipelines draw an opaque picture (off by default: what they leave clear shows what lies
    /// below). An opaque view's frames draw nothing of what lies below it again.
    void setOpaque(bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); }
    /// At most how many frames a second the visual moves by (`framesPerSecond` unless set; at least 1).
    void setFramesPerSecond(double frames);
    double framesPerSecondShown() const { return frameRate_; }
    /// Whether the pipelines are drawn straight into the window's picture at each paint (no picture kept).
    bool drawsInPlace() const;

    /// Seconds of animation shown: grows only while the visual moves.
    double seconds() const { return seconds_; }
    /// How many times a part of the picture was drawn.
    std::uint64_t frameCount() const { return frames_; }
    /// How many device pixels were drawn in all (a measure of the work done).
    std::uint64_t pixelsDrawn() const { return pixels_; }
    bool isAnimating() const;
    /// The kept picture (null while the view is hidden, and while it draws in place).
    const QImage& picture() const { return picture_; }

    /// Draws the visual's pixels of `region` (in the view's coordinates) straight into the picture `painter` paints,
    /// the painter set in the view's coordinates, as the view's own paint does in place: for a widget above the view
    /// that paints opaquely and shows the visual beneath it as its backdrop (translating its painter by its place in
    /// the view), so that nothing beneath it is painted for its own frames. False, and nothing drawn, where the view
    /// does not draw in place or the picture is not a plain one at whole device pixels.
    bool drawInPlace(QPainter& painter, const QRegion& region);
    /// The same into the pixels a paint lays without a painter (`paintedPixels` of the widget above), with the view's
    /// top-left pixel at `painted.origin`.
    bool drawInPlace(const PaintedPixels& painted, const QRegion& region);

signals:
    /// The visual looks different in `region` (the view's coordinates): a frame moved it there, or the whole
    /// picture is drawn anew (shown, resized, redrawn). A widget showing it as its backdrop repaints that part.
    void changed(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void frame(double elapsed);
    QRegion prepare(double ratio);
    void draw(const QRegion& region);
    bool paintInPlace(const PaintedPixels& painted, const QRegion& region);
    QSize pixelSize() const;

    PipelineFactory factory_;
    std::vector<std::unique_ptr<VisualPipeline>> pipelines_;
    double frameRate_ = framesPerSecond;
    std::unique_ptr<platform::AnimationLoop> loop_;
    QImage picture_;
    bool stale_ = true;
    double seconds_ = 0;
    double loopBase_ = 0;
    double lastFrame_ = -1;
    double paintedRatio_ = 0;  // the scale of the last paint (0: none yet)
    std::uint64_t frames_ = 0;
    std::uint64_t pixels_ = 0;
};

}  // namespace korvel
