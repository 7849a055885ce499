#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>

namespace platform {

/// Maps the linear progress of an animation (0...1) to its eased progress. Either a cubic Bézier from (0, 0) to
/// (1, 1) with two control points, solved exactly for x, or a custom function (springs).
class TimingFunction {
public:
    /// Linear.
    TimingFunction();
    TimingFunction(double c1x, double c1y, double c2x, double c2y);

    static TimingFunction linear();
    static TimingFunction easeIn();          // (0.42, 0), (1, 1)
    static TimingFunction easeOut();         // (0, 0), (0.58, 1)
    static TimingFunction easeInEaseOut();   // (0.42, 0), (0.58, 1)
    /// Quadratic in, quadratic out: 2x² up to the middle, mirrored after it.
    static TimingFunction quadraticEaseInOut();
    /// The curve of implicit layer animations: (0.25, 0.1), (0.25, 1).
    static TimingFunction defaultTiming();
    /// Any function of the progress; `f(0)` should be 0 and `f(1)` 1 (a spring may overshoot in between).
    static TimingFunction custom(std::function<double(double)> f);

    /// The eased progress for `x`; x is clamped to 0...1 for a Bézier.
    double value(double x) const;

    /// The control points of a Bézier; none for a custom function.
    std::optional<std::pair<QPointF, QPointF>> controlPoints() const;

private:
    double solveBezierX(double x) const;

    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
    std::shared_ptr<const std::function<double(double)>> custom_;
};

}  // namespace platform
