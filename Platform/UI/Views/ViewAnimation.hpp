#pragma once

#include <functional>
#include <optional>

#include "Platform/UI/Animation/Spring.hpp"
#include "Platform/UI/Animation/TimingFunction.hpp"

namespace platform {

/// How a view's state change is animated: a timing curve over a duration, or a spring; with an optional delay
/// and speed. Widgets apply it to their AnimatedValues.
struct ViewAnimation {
    enum class Kind { timingCurve, spring };

    Kind kind = Kind::timingCurve;
    TimingFunction curve = TimingFunction::easeInEaseOut();
    double duration = 0.35;
    Spring spring;
    double delay = 0;
    double speed = 1;

    static ViewAnimation timingCurve(const TimingFunction& curve, double duration);
    static ViewAnimation easeInOut(double duration = 0.35);
    static ViewAnimation easeIn(double duration = 0.35);
    static ViewAnimation easeOut(double duration = 0.35);
    static ViewAnimation linear(double duration = 0.35);
    /// A spring from its response (seconds) and damping fraction. A blend duration only matters when springs
    /// are chained, which ours are not, so it is not kept.
    static ViewAnimation springAnimation(double response = 0.55, double dampingFraction = 0.825,
                                         double blendDuration = 0);

    ViewAnimation delayed(double seconds) const;
    ViewAnimation speeded(double factor) const;

    /// Seconds from the start (delay included) until the animation has settled.
    double totalDuration() const;
    /// The eased progress `elapsed` seconds after the start: 0 during the delay, 1 once finished (a spring may
    /// pass 1 on the way).
    double progress(double elapsed) const;
    bool isFinished(double elapsed) const { return elapsed >= totalDuration(); }
};

/// The animation current while state changes inside `withAnimation` run: widgets read it to animate their change.
class ViewTransaction {
public:
    static const std::optional<ViewAnimation>& current();
    /// Runs `changes` with `animation` current (none: without animation), then restores the previous one.
    static void withAnimation(std::optional<ViewAnimation> animation, const std::function<void()>& changes);
};

}  // namespace platform
