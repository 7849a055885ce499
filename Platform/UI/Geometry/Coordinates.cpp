/*
 * Flips points and rectangles vertically within a space of the given height.
 */
#include "Platform/UI/Geometry/Coordinates.hpp"

namespace platform::coordinates {

QTransform upwardToQt(double height) { return QTransform(1, 0, 0, -1, 0, height); }

QPointF toQt(const QPointF& upward, double height) { return QPointF(upward.x(), height - upward.y()); }

QPointF fromQt(const QPointF& qt, double height) { return QPointF(qt.x(), height - qt.y()); }

QRectF toQt(const QRectF& upward, double height) {
    const QRectF r = upward.normalized();
    // The upper edge becomes the origin: in a space 100 tall, a rectangle at y 10 and 20 high
    // lands at 70.
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

QRectF fromQt(const QRectF& qt, double height) { return toQt(qt, height); }

}  // namespace platform::coordinates
