/*
 * Builds timing descriptions, turns elapsed seconds into progress, and holds the animation that
 * applies to the state changes under way. The factories fill in a value, and the modifiers return
 * altered copies. One static slot holds the current animation, which withAnimation swaps for the
 * length of a call.
 */
#include "Platform/UI/Views/ViewAnimation.hpp"

#include <algorithm>
#include <utility>

namespace platform {

ViewAnimation ViewAnimation::timingCurve(const TimingFunction& curve, double duration) {
    ViewAnimation animation;
    animation.curve = curve;
    animation.duration = duration;
    return animation;
}

ViewAnimation ViewAnimation::easeInOut(double duration) { return timingCurve(TimingFunction::easeInEaseOut(), duration); }
ViewAnimation ViewAnimation::easeIn(double duration) { return timingCurve(TimingFunction::easeIn(), duration); }
ViewAnimation ViewAnimation::easeOut(double duration) { return timingCurve(TimingFunction::easeOut(), duration); }
ViewAnimation ViewAnimation::linear(double duration) { return timingCurve(TimingFunction::linear(), duration); }

ViewAnimation ViewAnimation::springAnimation(double response, double dampingFraction, double) {
    ViewAnimation animation;
    animation.kind = Kind::spring;
    animation.spring = Spring::fromResponse(response, dampingFraction);
    // The length follows from the spring itself, so progress can switch to exactly 1 once it has
    // settled.
    animation.duration = animation.spring.settlingDuration();
    return animation;
}

ViewAnimation ViewAnimation::delayed(double seconds) const {
    ViewAnimation animation = *this;
    animation.delay = seconds;
    return animation;
}

ViewAnimation ViewAnimation::speeded(double factor) const {
    ViewAnimation animation = *this;
    // A zero or negative factor becomes 1, since totalDuration divides by the speed.
    animation.speed = factor > 0 ? factor : 1;
    return animation;
}

double ViewAnimation::totalDuration() const { return delay + std::max(duration, 0.0) / speed; }

double ViewAnimation::progress(double elapsed) const {
    // Speed scales only the time after the delay: with delay 0.2, speed 2 and duration 1, elapsed
    // 0.45 gives t = 0.5, and the end comes at 0.7.
    const double t = (elapsed - delay) * speed;
    if (t <= 0) return 0;
    if (t >= duration || duration <= 0) return 1;
    if (kind == Kind::spring) return spring.value(t);
    return curve.value(t / duration);
}

namespace {
std::optional<ViewAnimation>& currentAnimation() {
    static std::optional<ViewAnimation> animation;
    return animation;
}
}  // namespace

const std::optional<ViewAnimation>& ViewTransaction::current() { return currentAnimation(); }

void ViewTransaction::withAnimation(std::optional<ViewAnimation> animation, const std::function<void()>& changes) {
    auto previous = std::exchange(currentAnimation(), std::move(animation));
    // The destructor puts the outer animation back even when the changes throw, so nested calls
    // unwind in order.
    struct Restore {
        std::optional<ViewAnimation>& slot;
        std::optional<ViewAnimation> value;
        ~Restore() { slot = std::move(value); }
    } restore{currentAnimation(), std::move(previous)};
    if (changes) changes();
}

}  // namespace platform
