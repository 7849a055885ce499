#pragma once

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

/// A widget's own drawing kept in a picture at the screen's scale, for widgets that lie over an animated visual:
/// every frame of the visual repaints them, and copying the picture costs a fraction of laying out and drawing
/// their text or artwork again. The picture is drawn anew only when what it is drawn from changed (the widget
/// says so), or the widget's size or scale did; a paint copies it rectangle by rectangle of the paint's region
/// (a clip of several rectangles would send the copy down the raster engine's slow path), and only where the
/// picture is not clear (a text's line, an artwork's shape: copying clear pixels over the visual changes nothing).
/// Where the painter paints a plain picture at whole device pixels (`paintedPixels`: the window's, a render's),
/// the picture is laid over it by this class itself, along each row's runs of pixels that are not clear (worked
/// out once per drawing), with the raster engine's own source-over arithmetic; elsewhere by QPainter.
/// GUI thread only.
class KeptDrawing {
public:
    /// Paints `widget` from the picture, drawn first with `draw` (over a clear picture, the painter in the
    /// widget's coordinates) when `stale` or when the widget's size or scale changed.
    void paint(QWidget& widget, const QPaintEvent& event, bool stale, const std::function<void(QPainter&)>& draw);
    /// Lets the picture go (the widget was hidden).
    void clear() { picture_ = QImage(); }

    /// How many times the picture was drawn.
    std::uint64_t drawCount() const { return draws_; }
    /// How many device pixels of the picture the paints copied in all.
    std::uint64_t pixelsCopied() const { return copied_; }
    const QImage& picture() const { return picture_; }

private:
    void findRuns();
    void layOver(const PaintedPixels& pixels, const QRect& part);

    QImage picture_;
    QRect shown_;  // the part of the picture that is not clear, in device pixels
    // Each row's runs of pixels that are not clear (short clear gaps inside a run included): row y's are
    // runs_[rowRuns_[y]] up to runs_[rowRuns_[y + 1]], as [begin, end) in device pixels.
    struct Run {
        int begin, end;
    };
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowRuns_;
    std::uint64_t draws_ = 0;
    std::uint64_t copied_ = 0;
};

/// A plain-text label that lies over an animated visual: its text is drawn once, as QLabel draws plain text, into
/// a kept picture that the visual's repaints copy, and again when the text or anything it is drawn with changed
/// (text, font, palette, area, alignment, margin, wrapping, enabled state, colour role, style). What the picture
/// does not know how to draw (rich text, a picture, a frame, an indent, a buddy) QLabel draws itself.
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

    struct Drawn {
        QString text;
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
