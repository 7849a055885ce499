/*
 * Overloads blend numbers, points, sizes, rectangles and colours component by component, leaving t
 * unclamped except that each resulting colour channel is held to its valid range.
 */
#pragma once

#include <algorithm>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace platform {

// Straight-line interpolation of the values views animate (t may leave 0...1 for springs).
inline double interpolate(double a, double b, double t) { return a + (b - a) * t; }
inline QPointF interpolate(const QPointF& a, const QPointF& b, double t) { return a + (b - a) * t; }
inline QSizeF interpolate(const QSizeF& a, const QSizeF& b, double t) { return a + (b - a) * t; }
inline QRectF interpolate(const QRectF& a, const QRectF& b, double t) {
    return QRectF(interpolate(a.topLeft(), b.topLeft(), t), interpolate(a.size(), b.size(), t));
}
inline QColor interpolate(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    // Overshoot would leave the 0 to 1 range QColor accepts: a channel going from 0.2 to 0.9 at t
    // = 1.2 gives 1.04, which becomes 1.
    auto c = [&](float p, float q) { return static_cast<float>(std::clamp(p + (q - p) * t, 0.0, 1.0)); };
    return QColor::fromRgbF(c(x.redF(), y.redF()), c(x.greenF(), y.greenF()), c(x.blueF(), y.blueF()),
                            c(x.alphaF(), y.alphaF()));
}

}  // namespace platform
