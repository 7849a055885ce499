#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QRect>

#include "Platform/UI/Animation/AnimationLoop.hpp"

class QPainter;
class QRegion;

namespace platform {

class LayerHostWidget;

/// A layer host's tree drawn into a kept picture, for hosts whose layers move all the time (a background's
/// bands, a grid of icon stacks): a repaint for anything else (what lies over or under the host) copies the
/// picture, and while the layers move the host is drawn again at most `framesPerSecond` times a second, at
/// frames of the shared clock, instead of at every frame. A repaint for anything else that draws a change
/// counts as one of those frames (a visual moving under the host repaints it anyway). The clock is asked for
/// frames only while a change waits. With animation off a change is drawn at once. Main thread only.
class KeptLayerPicture {
public:
    /// A picture without sharp edges (soft bands of colour): drawn at a fraction of the screen's resolution and
    /// scaled up, finished (a fade, an opacity) once per picture, and shown only where it looks different.
    struct Soft {
        /// The picture is drawn at 1/reduction of the host's pixels.
        int reduction = 1;
        /// While the layers move, a new picture is shown only once a component of it has moved by this many
        /// levels (of 255) from the picture shown, and only the part that differs is repainted; a smaller
        /// change is shown when the layers have rested for one frame interval (as is one that the small picture
        /// does not show at all but its scale-up and fade at the screen's size may).
        int visibleStep = 0;
        /// While the layers move, they are drawn (and compared) at most this often; 0 keeps the host's rate.
        int framesPerSecond = 0;
        /// A fade from top to bottom (a gradient along the host's height, in its coordinates) whose alpha
        /// multiplies each picture's, laid before `finish`: what filling the gradient in DestinationIn mode
        /// gives, done row by row (a gradient fill computes every pixel, on Qt's thread pool).
        std::optional<QLinearGradient> fade;
        /// The layers change across the host's width only (bands standing upright): one row of the small
        /// picture, the host's middle, is drawn and copied to the others (a fill over many rows would run on Qt's
        /// thread pool).
        bool sameRows = false;
        /// Paints over each picture drawn anew (a mask, an opacity), with the painter in the host's coordinates
        /// and the rectangle to finish (the host's, or a little more): over the small picture to compare it, and
        /// over the part scaled up.
        std::function<void(QPainter&, const QRectF&)> finish;
    };

    KeptLayerPicture(LayerHostWidget& host, int framesPerSecond);
    ~KeptLayerPicture();

    /// Draws soft pictures from now on (the picture is made anew).
    void setSoft(Soft soft);
    /// Draws the host's picture with this instead of its whole layer tree (the painter in the host's
    /// coordinates, over a clear picture that is kept from one drawing to the next).
    void setDraw(std::function<void(QPainter&)> draw) { draw_ = std::move(draw); }
    /// Fades the host's picture after it is drawn, each row by its alpha (see fadeRows): the alphas of a picture
    /// `rows` pixels high at `scale` pixels a point, asked for once for each size. Not for soft pictures (their
    /// `fade` does it).
    using RowAlphas = std::function<std::vector<std::uint8_t>(int rows, double scale)>;
    void setRowFade(RowAlphas alphas) {
        rowFade_ = std::move(alphas);
        rowFadeAlphas_.clear();
        rowFadeFor_ = {-1, 0};
    }

    /// The part of the host a frame of the clock repaints, asked for at each (none set: all of it). A host that lays
    /// its layers itself (drawnByHost) answers the part that changes; an empty part repaints nothing for the frame.
    void setChangedPart(std::function<QRegion()> part) { changedPart_ = std::move(part); }

    /// The host's layerTreeNeedsDisplay: the picture is out of date; the host is drawn again now or at the next
    /// due frame.
    void needsDisplay();
    /// The host's paintEvent: draws the picture, first anew when it is out of date.
    void paint(QPainter& painter);
    /// The host drew its layers itself at this paint, straight into the window's pixels (over what it keeps beneath
    /// them): the frame counts as paint() counts it, and the picture is let go.
    void drawnByHost();
    /// The host repainted what it shows (its layers as they were at the frame drawn last), straight into the window's
    /// pixels: the picture is let go, and a change still waiting is drawn at the next frame.
    void shownByHost() { picture_ = QImage(); }
    /// The alphas of the row fade (setRowFade) for a picture `rows` pixels high at `scale` pixels a point.
    const std::vector<std::uint8_t>& rowFadeAlphas(int rows, double scale);
    /// The same for the part of the host `region` (in its coordinates) that the paint repaints. A soft picture
    /// finished by its fade alone is laid straight over the window's image where the painter paints one (at a
    /// whole device-pixel scale, with no opacity, clip or composition of its own), scaled up and faded as it goes:
    /// no picture at the screen's size is drawn or kept for it.
    void paint(QPainter& painter, const QRegion& region);
    /// The host was hidden: the picture is let go.
    void hidden();

    /// What lies beneath the host in the window, for a host Qt paints nothing under (one with an opaque paint
    /// event): a picture at the screen's resolution, and the pixel of it under the host's top left corner. A soft
    /// picture is then laid over it as the window is written, each pixel of the window written once from the two
    /// (where the painter paints an image of the window; elsewhere the part beneath is copied first). A null
    /// picture: nothing is known of what lies beneath, and the soft picture is laid over what the window holds.
    struct Beneath {
        const QImage* picture = nullptr;
        QPoint origin;
    };
    void setBeneath(std::function<Beneath()> beneath) { beneath_ = std::move(beneath); }
    /// How many of the window's pixels a soft picture laid straight into it read back and wrote again (laid over
    /// what the window held), and how many it wrote from what lies beneath without reading them.
    std::uint64_t windowPixelsBlended() const { return windowBlended_; }
    std::uint64_t windowPixelsWritten() const { return windowWritten_; }
    /// How many rows of the soft picture were scaled across (each kept until it changes, and one for rows alike), and
    /// how many rows at the screen's size mixed two unlike ones (a row between two alike is the kept row itself).
    std::uint64_t rowsScaledAcross() const;
    std::uint64_t rowsMixed() const;
    /// Whether a soft picture is laid into the window eight pixels at a time where the processor can (the same
    /// pixels as four at a time); on unless turned off, as the tests do to check the four-pixel pass too.
    static void setEightPixelsAtATime(bool eight);

    /// How many times the host asked to be drawn again, and how many times the picture was drawn anew.
    std::uint64_t displayCount() const { return displays_; }
    std::uint64_t pictureCount() const { return pictures_; }
    /// Whether a picture of the host is kept (none while the host draws its layers itself).
    bool keepsPicture() const { return !picture_.isNull(); }
    /// How many times the host was asked to repaint for a new picture.
    std::uint64_t repaintCount() const { return repaints_; }
    /// The part of the host (in its coordinates) last asked to be repainted for a new picture.
    const QRect& lastRepaint() const { return lastRepaint_; }
    /// The soft picture shown, finished, at its reduced size (null unless soft and shown).
    const QImage& softPicture() const { return shown_.finished; }
    /// How many times a part of the picture at the screen's size was drawn, and whether one is kept.
    std::uint64_t fullPictureDraws() const { return fullDraws_; }
    bool keepsFullPicture() const { return !picture_.isNull(); }

    /// The alpha of `fade` (a gradient along the height, in points) at each row of a picture `rows` pixels high
    /// at `scale` pixels a point: one of the two levels around the gradient's own, the rounding's error carried
    /// down to the next row, so that a slow fade mixes its levels row by row rather than stepping a whole level.
    static std::vector<std::uint8_t> rowAlphas(const QLinearGradient& fade, int rows, double scale);
    /// Multiplies the pixels of `part` (in pixels) of a premultiplied picture by the alpha of their row, as a
    /// DestinationIn of a picture of those alphas does; rows of alpha 255 are left as they are.
    static void fadeRows(QImage& image, const std::vector<std::uint8_t>& alphas, const QRect& part);

private:
    void display();
    void countDrawn();
    void fadeSoft(QImage& image, const QRect& part, double scale) const;
    const std::vector<std::uint8_t>& fadeAlphas(int rows, double scale) const;
    // `part` of the host without the rows at its top and bottom that the fade leaves nothing of.
    QRect fadedRows(const QRect& part) const;
    void frame();
    // A soft picture as the layers draw it, and finished (what is compared).
    struct SoftFrame {
        QImage raw, finished;
    };
    SoftFrame drawSoft() const;
    void showSoft(SoftFrame frame);
    void drawFull(const QRect& part);
    bool paintSoftInPlace(QPainter& painter, const QRegion& region);
    // The soft picture shown, scaled across row by row and kept (see the .cpp).
    struct ScaledRows;
    ScaledRows& scaledRows();
    void letGoScaledRows();
    void shownRowsChanged(int from, int to);
    void repaint(const QRegion& part);
    bool softDue() const;

    LayerHostWidget& host_;
    double interval_;
    AnimationLoop wait_;
    double lastDisplay_ = -1e9;
    /// A frame asked for the repaint that has not come yet.
    bool displayAsked_ = false;
    QImage picture_;
    bool stale_ = true;
    std::uint64_t displays_ = 0;
    std::uint64_t pictures_ = 0;
    std::uint64_t repaints_ = 0;
    QRect lastRepaint_;

    std::function<void(QPainter&)> draw_;
    std::function<QRegion()> changedPart_;
    RowAlphas rowFade_;
    std::vector<std::uint8_t> rowFadeAlphas_;
    std::pair<int, double> rowFadeFor_{-1, 0};
    Soft soft_;
    bool isSoft_ = false;
    SoftFrame shown_;
    /// The fade's alphas per row, by the rows and scale of the pictures (the small one and the full one).
    mutable std::map<std::pair<int, double>, std::vector<std::uint8_t>> fadeAlphas_;
    /// A new picture that differs from the one shown by less than the visible step: shown once the layers rest.
    SoftFrame pending_;
    /// The screen's pixels the soft picture shown was made for, and the part of the picture at that size (in the
    /// host's coordinates) that no longer shows it.
    QSize shownPixels_;
    QRect fullDirty_;
    std::uint64_t fullDraws_ = 0;
    std::function<Beneath()> beneath_;
    std::uint64_t windowBlended_ = 0, windowWritten_ = 0;
    std::unique_ptr<ScaledRows> scaled_;
    mutable QImage softRow_;  // the row of a picture of rows alike, drawn at each frame
    std::uint64_t scaledBefore_ = 0, mixedBefore_ = 0;  // the counts of the scaled rows let go
};

}  // namespace platform
