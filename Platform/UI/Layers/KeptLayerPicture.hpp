#pragma once

#include <cstdint>
#include <functional>

#include <QImage>
#include <QRect>

#include "Platform/UI/Animation/AnimationLoop.hpp"

class QPainter;

namespace platform {

class LayerHostWidget;

/// A layer host's tree drawn into a kept picture, for hosts whose layers move all the time (a background's
/// bands, a grid of icon stacks): a repaint for anything else (what lies over or under the host) copies the
/// picture, and while the layers move the host is drawn again at most `framesPerSecond` times a second, at
/// frames of the shared clock, instead of at every frame. The clock is asked for frames only while a change
/// waits. With animation off a change is drawn at once. Main thread only.
class KeptLayerPicture {
public:
    /// A picture without sharp edges (soft bands of colour): drawn at a fraction of the screen's resolution and
    /// scaled up, finished (a fade, an opacity) once per picture, and shown only where it looks different.
    struct Soft {
        /// The picture is drawn at 1/reduction of the host's pixels.
        int reduction = 1;
        /// While the layers move, a new picture is shown only once a component of it has moved by this many
        /// levels (of 255) from the picture shown, and only the part that differs is repainted; a smaller
        /// change is shown when the layers have rested for one frame interval.
        int visibleStep = 0;
        /// While the layers move, they are drawn (and compared) at most this often; 0 keeps the host's rate.
        int framesPerSecond = 0;
        /// Paints over each picture drawn anew (a mask, an opacity), with the painter in the host's coordinates
        /// and the rectangle to finish (the host's, or a little more): over the small picture to compare it, and
        /// over the part scaled up.
        std::function<void(QPainter&, const QRectF&)> finish;
    };

    KeptLayerPicture(LayerHostWidget& host, int framesPerSecond);

    /// Draws soft pictures from now on (the picture is made anew).
    void setSoft(Soft soft);
    /// Draws the host's picture with this instead of its whole layer tree (the painter in the host's
    /// coordinates, over a clear picture that is kept from one drawing to the next).
    void setDraw(std::function<void(QPainter&)> draw) { draw_ = std::move(draw); }

    /// The host's layerTreeNeedsDisplay: the picture is out of date; the host is drawn again now or at the next
    /// due frame.
    void needsDisplay();
    /// The host's paintEvent: draws the picture, first anew when it is out of date.
    void paint(QPainter& painter);
    /// The host was hidden: the picture is let go.
    void hidden();

    /// How many times the host asked to be drawn again, and how many times the picture was drawn anew.
    std::uint64_t displayCount() const { return displays_; }
    std::uint64_t pictureCount() const { return pictures_; }
    /// How many times the host was asked to repaint for a new picture.
    std::uint64_t repaintCount() const { return repaints_; }
    /// The part of the host (in its coordinates) last asked to be repainted for a new picture.
    const QRect& lastRepaint() const { return lastRepaint_; }
    /// The soft picture shown, finished, at its reduced size (null unless soft and shown).
    const QImage& softPicture() const { return shown_.finished; }

private:
    void display();
    void frame();
    // A soft picture as the layers draw it, and finished (what is compared).
    struct SoftFrame {
        QImage raw, finished;
    };
    SoftFrame drawSoft() const;
    void showSoft(SoftFrame frame);
    void drawFull(const QRect& part);
    void repaint(const QRect& part);
    bool softDue() const;

    LayerHostWidget& host_;
    double interval_;
    AnimationLoop wait_;
    double lastDisplay_ = -1e9;
    QImage picture_;
    bool stale_ = true;
    std::uint64_t displays_ = 0;
    std::uint64_t pictures_ = 0;
    std::uint64_t repaints_ = 0;
    QRect lastRepaint_;

    std::function<void(QPainter&)> draw_;
    Soft soft_;
    bool isSoft_ = false;
    SoftFrame shown_;
    /// A new picture that differs from the one shown by less than the visible step: shown once the layers rest.
    SoftFrame pending_;
};

}  // namespace platform
