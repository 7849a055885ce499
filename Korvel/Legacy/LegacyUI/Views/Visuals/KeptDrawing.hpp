#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>

class QPaintEvent;
class QPainter;
class QStyle;
class QWidget;

namespace korvel {

/// The picture a painter paints into, where the painter's origin lies in it and at what scale, when the painter
/// draws straight into a plain picture (RGB32 or premultiplied ARGB32) at whole device pixels of `scale` with no
/// opacity, clip or composition of its own; otherwise none. Writing its pixels inside the region of a paint event
/// is then what the painter would do there.
struct PaintedPixels {
    QImage* image = nullptr;
    QPoint origin;
    int scale = 1;
};
std::optional<PaintedPixels> paintedPixels(QPainter& painter, double scale);
/// The same for the widget's paint event without a painter: the picture the window's backing store has the widget
/// paint (in the part of it the paint event's region covers), where the widget lies in it, when that is a plain
/// picture at whole device pixels of `scale`; none otherwise (a grab, a graphics effect, a fractional scale: a
/// painter on the widget then tells). A paint that needs no painter saves beginning one for each widget over a
/// visual at each of its frames.
std::optional<PaintedPixels> paintedPixels(const QWidget& widget, double scale);

/// A widget's own drawing kept at the screen's scale, for widgets that lie over an animated visual: every frame of
/// the visual repaints them, and laying the kept pixels over it costs a fraction of laying out and drawing their
/// text or artwork again. The drawing is made anew only when what it is drawn from changed (the widget says so), or
/// the widget's size or scale did. What is kept is only what is not clear: each row's runs of pixels that are not
/// clear (worked out once per drawing), their pixels packed one after another. A drawing whose every pixel follows
/// from its alpha (one colour at different coverages: a text, a one-colour symbol) keeps one byte a pixel and the
/// 256 colours its alphas stand for, as read from the drawing itself; any other keeps its pixels. A paint lays the
/// runs over the paint's region only (copying clear pixels over the visual changes nothing). Where the painter
/// paints a plain picture at whole device pixels (`paintedPixels`: the window's, a render's), the runs are laid
/// over it by this class itself, four pixels at a time, with the raster engine's own source-over arithmetic: the
/// window's pixels of the next row fetched while a row is laid; elsewhere by QPainter, from a picture made from
/// the runs when such a paint asks for it. GUI thread only.
class KeptDrawing {
public:
    /// Paints `widget` from the kept drawing, made first with `draw` (over a clear picture, the painter in the
    /// widget's coordinates) when `stale` or when the widget's size or scale changed.
    void paint(QWidget& widget, const QPaintEvent& event, bool stale, const std::function<void(QPainter&)>& draw);
    /// Lets the drawing go (the widget was hidden).
    void clear();

    /// How many times the drawing was made.
    std::uint64_t drawCount() const { return draws_; }
    /// How many device pixels of the drawing the paints copied in all.
    std::uint64_t pixelsCopied() const { return copied_; }
    /// The bytes a paint reads its pixels from: the runs' packed pixels (the colours of the alphas aside).
    std::size_t bytesKept() const { return alphas_.size() + pixels_.size() * sizeof(QRgb); }
    /// Whether each pixel is kept as its alpha (the drawing's pixels follow from their alphas).
    bool keepsAlphas() const { return alphaOnly_; }
    /// The kept drawing as a picture in device pixels (null before the first paint): made from the runs on demand.
    const QImage& picture() const;

private:
    void keep(const QImage& drawing);
    void layOver(const PaintedPixels& pixels, const QRect& part);

    QSize size_;  // device pixels
    double scale_ = 0;
    QRect shown_;  // the part of the drawing that is not clear, in device pixels
    // Each row's runs of pixels that are not clear (short clear gaps inside a run included): row y's are
    // runs_[rowRuns_[y]] up to runs_[rowRuns_[y + 1]], as [begin, end) in device pixels; a run's pixels are kept
    // from `at` on, in `alphas_` (with the colour each alpha stands for in `colors_`) or in `pixels_`.
    struct Run {
        int begin, end;
        std::uint32_t at;
    };
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowRuns_;
    bool alphaOnly_ = false;
    std::vector<std::uint8_t> alphas_;
    std::array<QRgb, 256> colors_{};
    std::vector<QRgb> pixels_;
    mutable QImage picture_;  // made by picture(), let go at the next drawing
    std::uint64_t draws_ = 0;
    std::uint64_t copied_ = 0;
};

/// A plain-text label that lies over an animated visual: its text is drawn once, as QLabel draws plain text, into
/// a kept drawing that the visual's repaints lay over it, and again when the text or anything it is drawn with
/// changed (text, font, palette, area, alignment, margin, wrapping, enabled state, colour role, style). A label
/// showing a picture alone (an icon beside a text) keeps it the same way, as QLabel draws it (disabled, in the
/// style's disabled look), again when the picture changes. What the drawing does not know how to draw (rich text,
/// a picture scaled to the label or beside a text, a frame, an indent, a buddy) QLabel draws itself.
class KeptLabel final : public QLabel {
public:
    using QLabel::QLabel;
    std::uint64_t drawCount() const { return kept_.drawCount(); }
    std::uint64_t pixelsCopied() const { return kept_.pixelsCopied(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void drawText(QPainter& painter) const;
    void drawPixmap(QPainter& painter) const;

    struct Drawn {
        QString text;
        qint64 pixmap = 0;  // the picture's key (none: 0)
        QFont font;
        QPalette palette;
        QRect area;
        Qt::Alignment alignment;
        int margin = 0;
        bool wrap = false, enabled = true;
        QPalette::ColorRole role = QPalette::WindowText;
        const QStyle* style = nullptr;
        bool operator==(const Drawn& other) const;
    };
    Drawn drawn_;
    KeptDrawing kept_;
};

}  // namespace korvel
