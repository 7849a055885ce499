/*
 * Reduces the control points to one cubic polynomial per axis when built; `valueAt` then solves
 * the x polynomial for its parameter and puts that into the y polynomial. The named curves are
 * each built on first use and shared from then on.
 */
#include "BrenlowCore/Curves/CubicBezierCurve.hpp"

namespace brenlow {

CubicBezierCurve::CubicBezierCurve(QPointF p1, QPointF p2) : p1_(p1), p2_(p2) {
    // The order of evaluation is part of the result: easeIn's a.x is −0.7400000000000002, not −0.74.
    const double cx = 3 * p1.x(), cy = 3 * p1.y();
    const double bx = 3 * (p2.x() - p1.x()) - cx, by = 3 * (p2.y() - p1.y()) - cy;
    c_ = QPointF(cx, cy);
    b_ = QPointF(bx, by);
    a_ = QPointF(1 - cx - bx, 1 - cy - by);
}

const CubicBezierCurve& CubicBezierCurve::easeIn() {
    static const CubicBezierCurve curve(0.42, 0, 1, 1);
    return curve;
}

const CubicBezierCurve& CubicBezierCurve::easeOut() {
    static const CubicBezierCurve curve(0, 0, 0.58, 1);
    return curve;
}

const CubicBezierCurve& CubicBezierCurve::easeInOut() {
    static const CubicBezierCurve curve(0.42, 0, 0.58, 1);
    return curve;
}

double CubicBezierCurve::parameterForX(double x) const {
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double slope = (3 * a_.x() * t + 2 * b_.x()) * t + c_.x();
        // Avoids dividing by zero. The ease-out curve has c.x = 0, so at x = 0 the first slope is
        // 0; t stays at 0, which is the right answer there.
        if (slope == 0) break;
        const double xt = ((a_.x() * t + b_.x()) * t + c_.x()) * t;
        t -= (xt - x) / slope;
    }
    return t;
}

double CubicBezierCurve::valueAt(double x) const {
    if (p1_.x() == p2_.x() && p1_.y() == p2_.y()) return x;  // exact comparison: QPointF == is fuzzy
    const double t = parameterForX(x);
    return ((a_.y() * t + b_.y()) * t + c_.y()) * t;
}

}  // namespace brenlow
