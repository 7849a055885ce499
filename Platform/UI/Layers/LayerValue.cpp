/*
 * Arithmetic on the values that animations carry: blending, adding, subtracting and measuring. The
 * two operands must hold the same alternative of the variant; otherwise the answer is none, or 0
 * for a distance. Each function then tries the types it knows one after another and falls through
 * to that same answer for the rest. Transforms are blended through TransformParts, but added and
 * subtracted as whole matrices.
 */
#include "Platform/UI/Layers/LayerValue.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

#include <cmath>
#include <numbers>

namespace platform {

// The rotation is read from the first matrix row alone, and the determinant gives scaleY its sign.
// A mirror in x (m11 = −1, m22 = 1) therefore comes out as scaleX 1, rotation π, scaleY −1, which
// compose() turns back into the same matrix. scaleX is never negative here.
TransformParts TransformParts::decompose(const QTransform& m) {
    TransformParts parts;
    parts.translationX = m.dx();
    parts.translationY = m.dy();
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    parts.scaleX = std::hypot(a, b);
    // A zero first row has no direction and would be a divisor of zero below, so the rotation
    // stays 0 and scaleY is the plain length of the second row.
    if (parts.scaleX == 0) {
        parts.scaleY = std::hypot(c, d);
        return parts;
    }
    parts.rotation = std::atan2(b, a);
    parts.scaleY = (a * d - b * c) / parts.scaleX;
    return parts;
}

// Qt maps points as row vectors, so the first row is the scaled x axis after rotation and the
// second the scaled y axis.
QTransform TransformParts::compose() const {
    const double cosine = std::cos(rotation), sine = std::sin(rotation);
    return QTransform(cosine * scaleX, sine * scaleX, -sine * scaleY, cosine * scaleY, translationX, translationY);
}

namespace layervalue {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }


// The result lies within −π to π, to be added to `from`. fmod keeps the sign and leaves less than
// one full turn, so a single correction is enough: from 170° to −170° the difference −340° becomes
// +20°. An exact half turn keeps the direction it came with.
double shortestAngle(double from, double to) {
    // Interpolate rotations the short way round, as a decomposed matrix cannot tell 350° from −10°.
    double delta = std::fmod(to - from, 2 * std::numbers::pi);
    if (delta > std::numbers::pi) delta -= 2 * std::numbers::pi;
    if (delta < -std::numbers::pi) delta += 2 * std::numbers::pi;
    return delta;
}

}  // namespace

// A bool counts as 1 or 0; text is not parsed and gives none.
std::optional<double> number(const LayerValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

// `t` is not clamped here, so for numbers, points, sizes, rectangles and transforms a value
// outside 0 to 1 extrapolates: 10 to 20 at 1.2 gives 22.
std::optional<LayerValue> interpolate(const LayerValue& from, const LayerValue& to, double t) {
    // The std::get calls below rely on this check, as they throw on another alternative. A double
    // and a bool do not mix here, although number() reads both.
    if (from.index() != to.index()) return std::nullopt;
    if (const auto* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), t);
    if (const auto* a = std::get_if<QPointF>(&from)) {
        const auto& b = std::get<QPointF>(to);
        return QPointF(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t));
    }
    if (const auto* a = std::get_if<QSizeF>(&from)) {
        const auto& b = std::get<QSizeF>(to);
        return QSizeF(lerp(a->width(), b.width(), t), lerp(a->height(), b.height(), t));
    }
    if (const auto* a = std::get_if<QRectF>(&from)) {
        const auto& b = std::get<QRectF>(to);
        return QRectF(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t), lerp(a->width(), b.width(), t),
                      lerp(a->height(), b.height(), t));
    }
    if (const auto* a = std::get_if<QColor>(&from)) {
        const auto& b = std::get<QColor>(to);
        // An invalid colour means "no colour" and has no components to blend.
        if (!a->isValid() || !b.isValid()) return std::nullopt;
        return platform::interpolate(*a, b, t);
    }
    if (const auto* a = std::get_if<QTransform>(&from)) {
        const auto p = TransformParts::decompose(*a);
        const auto q = TransformParts::decompose(std::get<QTransform>(to));
        TransformParts r;
        r.translationX = lerp(p.translationX, q.translationX, t);
        r.translationY = lerp(p.translationY, q.translationY, t);
        // The sum may pass π without harm, since compose() only takes its sine and cosine: 170° to
        // −170° at 0.5 gives 180°.
        r.rotation = p.rotation + shortestAngle(p.rotation, q.rotation) * t;
        r.scaleX = lerp(p.scaleX, q.scaleX, t);
        r.scaleY = lerp(p.scaleY, q.scaleY, t);
        return r.compose();
    }
    if (const auto* a = std::get_if<std::vector<double>>(&from)) {
        const auto& b = std::get<std::vector<double>>(to);
        if (a->size() != b.size()) return std::nullopt;
        std::vector<double> r(a->size());
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = lerp((*a)[i], b[i], t);
        return r;
    }
    if (const auto* a = std::get_if<std::vector<QColor>>(&from)) {
        const auto& b = std::get<std::vector<QColor>>(to);
        if (a->size() != b.size()) return std::nullopt;
        std::vector<QColor> r(a->size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            // One missing colour leaves the whole list without a blend.
            if (!(*a)[i].isValid() || !b[i].isValid()) return std::nullopt;
            r[i] = platform::interpolate((*a)[i], b[i], t);
        }
        return r;
    }
    return std::nullopt;
}

std::optional<LayerValue> add(const LayerValue& a, const LayerValue& b) {
    if (a.index() != b.index()) return std::nullopt;
    if (const auto* x = std::get_if<double>(&a)) return *x + std::get<double>(b);
    if (const auto* x = std::get_if<QPointF>(&a)) return *x + std::get<QPointF>(b);
    if (const auto* x = std::get_if<QSizeF>(&a)) return *x + std::get<QSizeF>(b);
    if (const auto* x = std::get_if<QRectF>(&a)) {
        const auto& y = std::get<QRectF>(b);
        return QRectF(x->x() + y.x(), x->y() + y.y(), x->width() + y.width(), x->height() + y.height());
    }
    // The order matters, as Qt applies the left matrix first: a scale by 2 times a translation by
    // 10 maps x to 2x + 10.
    if (const auto* x = std::get_if<QTransform>(&a)) return *x * std::get<QTransform>(b);
    return std::nullopt;
}

std::optional<LayerValue> subtract(const LayerValue& a, const LayerValue& b) {
    if (a.index() != b.index()) return std::nullopt;
    if (const auto* x = std::get_if<double>(&a)) return *x - std::get<double>(b);
    if (const auto* x = std::get_if<QPointF>(&a)) return *x - std::get<QPointF>(b);
    if (const auto* x = std::get_if<QSizeF>(&a)) return *x - std::get<QSizeF>(b);
    if (const auto* x = std::get_if<QRectF>(&a)) {
        const auto& y = std::get<QRectF>(b);
        return QRectF(x->x() - y.x(), x->y() - y.y(), x->width() - y.width(), x->height() - y.height());
    }
    // Multiplying by the inverse on the right undoes add(): (a · b) · b⁻¹ is a. For a matrix that
    // cannot be inverted Qt returns the identity, which leaves `a` as it was.
    if (const auto* x = std::get_if<QTransform>(&a)) return *x * std::get<QTransform>(b).inverted();
    return std::nullopt;
}

// Points and sizes are measured in a straight line: (0, 0) to (3, 4) is 5. A 0 can mean equal
// values, different types, or a type without a measure such as a colour or transform.
double distance(const LayerValue& a, const LayerValue& b) {
    if (a.index() != b.index()) return 0;
    if (const auto* x = std::get_if<double>(&a)) return std::abs(*x - std::get<double>(b));
    if (const auto* x = std::get_if<QPointF>(&a)) {
        const QPointF d = *x - std::get<QPointF>(b);
        return std::hypot(d.x(), d.y());
    }
    if (const auto* x = std::get_if<QSizeF>(&a)) {
        const QSizeF d = *x - std::get<QSizeF>(b);
        return std::hypot(d.width(), d.height());
    }
    return 0;
}

}  // namespace layervalue

}  // namespace platform
