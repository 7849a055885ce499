#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace brenlow {

// Arithmetic on points, sizes and rectangles shared by drawing and animation code. QPointF already has the
// vector operators (+, -, * and / by a number, and their assignments).

/// Rounding rules, as the standard library's floating-point rounding offers them.
enum class FloatingPointRoundingRule {
    toNearestOrAwayFromZero,
    toNearestOrEven,
    up,
    down,
    towardZero,
    awayFromZero,
};

QPointF pointFromFloats(float x, float y);
/// (coordinates[0], coordinates[1]); the span must hold at least two values.
QPointF pointFromArray(std::span<const double> coordinates);

double length(const QPointF& point);
double distance(const QPointF& a, const QPointF& b);
QPointF midpoint(const QPointF& a, const QPointF& b);
QPointF rounded(const QPointF& point, FloatingPointRoundingRule rule);
double rounded(double value, FloatingPointRoundingRule rule);
/// The point of the quadratic Bézier p0, p1, p2 at t, per component.
QPointF quadraticBezier(double t, const QPointF& p0, const QPointF& p1, const QPointF& p2);
/// "(3.00, -1.25)".
std::string description(const QPointF& point);

/// The smallest rectangle holding all of `rects`; the zero rectangle for none.
QRectF unionOf(std::span<const QRectF> rects);

bool isPositive(const QSizeF& size);
std::array<float, 2> floatVector(const QSizeF& size);
/// Component-wise quotient.
QSizeF operator/(const QSizeF& a, const QSizeF& b);
QSizeF componentMin(const QSizeF& a, const QSizeF& b);

/// Hashes a size by the bit patterns of its width and height, with −0 taken as 0 so that equal sizes hash alike.
struct SizeHash {
    std::size_t operator()(const QSizeF& size) const;
};

}  // namespace brenlow
