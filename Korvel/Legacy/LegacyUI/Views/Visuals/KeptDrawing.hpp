#pragma once

#include <cstdint>
#include <functional>

#include <QImage>

class QPaintEvent;
class QPainter;
class QWidget;

namespace korvel {

/// A widget's own drawing kept in a picture at the screen's scale, for widgets that lie over an animated visual:
/// every frame of the visual repaints them, and copying the picture costs a fraction of laying out and drawing
/// their text or artwork again. The picture is drawn anew only when what it is drawn from changed (the widget
/// says so), or the widget's size or scale did; a paint copies it rectangle by rectangle of the paint's region
/// (a clip of several rectangles would send the copy down the raster engine's slow path). GUI thread only.
class KeptDrawing {
public:
    /// Paints `widget` from the picture, drawn first with `draw` (over a clear picture, the painter in the
    /// widget's coordinates) when `stale` or when the widget's size or scale changed.
    void paint(QWidget& widget, const QPaintEvent& event, bool stale, const std::function<void(QPainter&)>& draw);
    /// Lets the picture go (the widget was hidden).
    void clear() { picture_ = QImage(); }

    /// How many times the picture was drawn.
    std::uint64_t drawCount() const { return draws_; }
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
    std::uint64_t draws_ = 0;
};

}  // namespace korvel
