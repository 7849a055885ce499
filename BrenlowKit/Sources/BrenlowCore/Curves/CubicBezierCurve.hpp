#pragma once

#include <QPointF>

#include "BrenlowCore/Curves/Curve.hpp"

namespace brenlow {

/// A cubic Bézier from (0, 0) to (1, 1) through two control points, with its polynomial coefficients worked out
/// once: per axis c = 3·p1, b = 3·(p2 − p1) − c, a = 1 − c − b. The value at x solves x(t) = x by eight Newton
/// steps from t = x (stopping early only on a slope of exactly 0) and returns y(t). Nothing is clamped: inputs
/// outside 0...1 are evaluated on the extended polynomial. Equal control points give the identity.
class CubicBezierCurve final : public Curve {
public:
    CubicBezierCurve(QPointF p1, QPointF p2);
    CubicBezierCurve(double p1x, double p1y, double p2x, double p2y) : CubicBezierCurve({p1x, p1y}, {p2x, p2y}) {}

    static const CubicBezierCurve& easeIn();     // (0.42, 0), (1, 1)
    static const CubicBezierCurve& easeOut();    // (0, 0), (0.58, 1)
    static const CubicBezierCurve& easeInOut();  // (0.42, 0), (0.58, 1)

    double valueAt(double x) const override;
    /// The curve parameter t with x(t) = x.
    double parameterForX(double x) const;

    QPointF p1() const { return p1_; }
    QPointF p2() const { return p2_; }
    QPointF a() const { return a_; }
    QPointF b() const { return b_; }
    QPointF c() const { return c_; }

private:
    QPointF p1_, p2_, a_, b_, c_;
};

}  // namespace brenlow
