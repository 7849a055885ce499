#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Views/Interpolation.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace platform {

namespace animatedvalue {
/// Runs the completions of a value's change. A completion that changes a value again at once (with animation
/// off, the next run of something that repeats) comes back here inside the first: past a few rounds the rest
/// waits for the next frame of the clock, so such a chain cannot run the stack out; they are dropped if their
/// value (`owner`) is gone by then, as a running animation's are. Main thread only.
void runCompletions(std::vector<std::function<void()>> completions, std::weak_ptr<const void> owner);
}  // namespace animatedvalue

/// A piece of view state with a model value (the target) and a presented value that follows it under a
/// ViewAnimation, driven by the shared animation clock. A new target interrupts a running animation and starts
/// from what is presented. `onChange` runs on every frame of the animation and on every immediate change, so a
/// widget passes its update() there. Main thread only.
template <class T>
class AnimatedValue {
public:
    explicit AnimatedValue(T initial = T{}, std::function<void()> onChange = {}) : state_(std::make_shared<State>()) {
        state_->from = state_->to = std::move(initial);
        state_->onChange = std::move(onChange);
    }
    ~AnimatedValue() {
        if (state_->ticker) AnimationEngine::shared().remove(state_->ticker);
    }
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    void setOnChange(std::function<void()> onChange) { state_->onChange = std::move(onChange); }

    const T& target() const { return state_->to; }
    /// What is shown now.
    T value() const { return state_->presented(AnimationClock::shared().now()); }
    bool isAnimating() const { return state_->animation.has_value(); }

    /// Sets the target with the animation of the current ViewTransaction (none: at once).
    void set(T target) { set(std::move(target), ViewTransaction::current()); }
    /// Sets the target with `animation` (none, or animation switched off: at once). `completion` runs once the
    /// value has arrived (at once without animation), also when a later change interrupts this one. A
    /// completion that has this or another value arrive at once again, round after round, is followed a few
    /// rounds deep; the rest comes at the next frame (see animatedvalue::runCompletions).
    void set(T target, std::optional<ViewAnimation> animation, std::function<void()> completion = {}) {
        auto& s = *state_;
        const double now = AnimationClock::shared().now();
        s.from = s.presented(now);
        s.to = std::move(target);
        auto interrupted = std::move(s.completions);
        s.completions.clear();
        if (completion) s.completions.push_back(std::move(completion));
        if (!animation || animation->totalDuration() <= 0 || !MotionPreference::animationsEnabled()) {
            s.from = s.to;
            s.animation.reset();
            if (s.ticker) AnimationEngine::shared().remove(std::exchange(s.ticker, 0));
            if (s.onChange) s.onChange();
            animatedvalue::runCompletions(std::move(interrupted), state_);
            finish(state_);
            return;
        }
        s.animation = animation;
        s.start = now;
        if (!s.ticker) {
            std::weak_ptr<State> weak = state_;
            s.ticker = AnimationEngine::shared().add([weak](double time) {
                auto locked = weak.lock();
                if (!locked) return false;
                if (locked->onChange) locked->onChange();
                if (locked->animation && !locked->animation->isFinished(time - locked->start)) return true;
                locked->ticker = 0;
                locked->from = locked->to;
                locked->animation.reset();
                finish(locked);
                return false;
            });
        }
        animatedvalue::runCompletions(std::move(interrupted), state_);
    }

private:
    struct State {
        T from{};
        T to{};
        std::optional<ViewAnimation> animation;
        double start = 0;
        std::function<void()> onChange;
        std::vector<std::function<void()>> completions;
        AnimationEngine::TickerId ticker = 0;

        T presented(double now) const {
            if (!animation) return to;
            return interpolate(from, to, animation->progress(now - start));
        }
    };

    static void finish(const std::shared_ptr<State>& state) {
        auto completions = std::move(state->completions);
        state->completions.clear();
        animatedvalue::runCompletions(std::move(completions), state);
    }

    std::shared_ptr<State> state_;
};

}  // namespace platform
