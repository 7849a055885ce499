#include "Platform/UI/Animation/TimingFunction.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// One axis of a cubic Bézier from 0 to 1: B(t) = 3(1-t)²t·p1 + 3(1-t)t²·p2 + t³.
double bezier(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
double bezierSlope(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}
}  // namespace

TimingFunction::TimingFunction() = default;

TimingFunction::TimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}

TimingFunction TimingFunction::linear() { return TimingFunction(); }
TimingFunction TimingFunction::easeIn() { return TimingFunction(0.42, 0, 1, 1); }
TimingFunction TimingFunction::easeOut() { return TimingFunction(0, 0, 0.58, 1); }
TimingFunction TimingFunction::easeInEaseOut() { return TimingFunction(0.42, 0, 0.58, 1); }

TimingFunction TimingFunction::quadraticEaseInOut() {
    return custom([](double x) {
        x = std::clamp(x, 0.0, 1.0);
        return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x);
    });
}
TimingFunction TimingFunction::defaultTiming() { return TimingFunction(0.25, 0.1, 0.25, 1); }

TimingFunction TimingFunction::custom(std::function<double(double)> f) {
    TimingFunction result;
    result.custom_ = std::make_shared<const std::function<double(double)>>(std::move(f));
    return result;
}

std::optional<std::pair<QPointF, QPointF>> TimingFunction::controlPoints() const {
    if (custom_) return std::nullopt;
    return std::make_pair(QPointF(c1x_, c1y_), QPointF(c2x_, c2y_));
}

double TimingFunction::solveBezierX(double x) const {
    // Newton's method from t = x converges in a few steps for the usual curves; where the slope flattens it
    // falls back to bisection, which always converges because x(t) is monotonic for control x within 0...1.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, c1x_, c2x_) - x;
        if (std::abs(error) < 1e-12) return t;
        const double slope = bezierSlope(t, c1x_, c2x_);
        if (std::abs(slope) < 1e-9) break;
        t -= error / slope;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(t, c1x_, c2x_);
        if (std::abs(value - x) < 1e-12) break;
        if (value < x) lo = t; else hi = t;
        t = (lo + hi) / 2;
    }
    return t;
}

double TimingFunction::value(double x) const {
    if (custom_) return (*custom_)(x);
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0 || x == 1) return x;
    if (c1x_ == c1y_ && c2x_ == c2y_) return x;  // the diagonal: linear
    return bezier(solveBezierX(x), c1y_, c2y_);
}

}  // namespace platform
