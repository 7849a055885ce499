/*
 * Implements small value operations on Qt points, sizes and rectangles, each computed from its
 * arguments alone, with no state kept between calls. The point overloads work axis by axis through
 * scalar functions, so `rounded` for a point hands both coordinates to the scalar `rounded` under
 * one rule. The union of rectangles normalizes its input first, so a negative width or height does
 * no harm there.
 */
#include "BrenlowCore/Geometry/GeometryHelpers.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "BrenlowFoundation/Extensions/NumericExtensions.hpp"

namespace brenlow {

QPointF pointFromFloats(float x, float y) { return QPointF(static_cast<double>(x), static_cast<double>(y)); }

QPointF pointFromArray(std::span<const double> coordinates) { return QPointF(coordinates[0], coordinates[1]); }

double length(const QPointF& p) { return std::sqrt(p.x() * p.x() + p.y() * p.y()); }

double distance(const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

QPointF midpoint(const QPointF& a, const QPointF& b) { return QPointF((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5); }

// For -2.5 the rules give, in the order of the cases: -3, -2, -2, -3, -2, -3.
double rounded(double value, FloatingPointRoundingRule rule) {
    switch (rule) {
    case FloatingPointRoundingRule::toNearestOrAwayFromZero: return std::round(value);
    case FloatingPointRoundingRule::toNearestOrEven: return std::nearbyint(value);  // default mode: ties to even
    case FloatingPointRoundingRule::up: return std::ceil(value);
    case FloatingPointRoundingRule::down: return std::floor(value);
    case FloatingPointRoundingRule::towardZero: return std::trunc(value);
    case FloatingPointRoundingRule::awayFromZero: return value < 0 ? std::floor(value) : std::ceil(value);
    }
    // Reached only by a rule value outside the enumerators; the number then comes back unrounded.
    return value;
}

QPointF rounded(const QPointF& point, FloatingPointRoundingRule rule) {
    return QPointF(rounded(point.x(), rule), rounded(point.y(), rule));
}

QPointF quadraticBezier(double t, const QPointF& p0, const QPointF& p1, const QPointF& p2) {
    return QPointF(quadraticBezierValue(t, p0.x(), p1.x(), p2.x()), quadraticBezierValue(t, p0.y(), p1.y(), p2.y()));
}

std::string description(const QPointF& point) {
    char buffer[96];
    // `snprintf` stops at the buffer's size and still terminates the text, so huge coordinates
    // give a shortened string rather than an overrun.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", point.x(), point.y());
    return buffer;
}

QRectF unionOf(std::span<const QRectF> rects) {
    if (rects.empty()) return QRectF(0, 0, 0, 0);
    // The bounds start inverted, so the first rectangle replaces all four. The upper ones start at
    // `-max()` because `min()` is the smallest positive double, which would be wrong for
    // rectangles lying at negative coordinates.
    double minX = std::numeric_limits<double>::max(), minY = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max(), maxY = -std::numeric_limits<double>::max();
    for (const QRectF& r : rects) {
        // `normalized` turns negative extents around: (20, 5, -5, 5) becomes (15, 5, 5, 5), and
        // its union with (0, 0, 10, 10) is (0, 0, 20, 10).
        const QRectF n = r.normalized();
        minX = std::min(minX, n.left());
        minY = std::min(minY, n.top());
        maxX = std::max(maxX, n.right());
        maxY = std::max(maxY, n.bottom());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

bool isPositive(const QSizeF& size) { return size.width() > 0 && size.height() > 0; }

std::array<float, 2> floatVector(const QSizeF& size) {
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

QSizeF operator/(const QSizeF& a, const QSizeF& b) { return QSizeF(a.width() / b.width(), a.height() / b.height()); }

QSizeF componentMin(const QSizeF& a, const QSizeF& b) {
    return QSizeF(std::min(a.width(), b.width()), std::min(a.height(), b.height()));
}

std::size_t SizeHash::operator()(const QSizeF& size) const {
    // -0.0 compares equal to 0, so both zeros are replaced by +0.0 before their bits are taken.
    auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value); };
    std::size_t seed = std::hash<std::uint64_t>{}(bits(size.width()));
    // The height is mixed into a seed that already depends on the width, so the two play different
    // parts and 3 × 4 is not treated as 4 × 3.
    seed ^= std::hash<std::uint64_t>{}(bits(size.height())) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

}  // namespace brenlow
