/*
 * Keeps at most one ticker on the shared engine and turns clock times into seconds since start_; a
 * nonzero ticker_ is what marks the loop as running.
 */
#include "Platform/UI/Animation/AnimationLoop.hpp"

#include <utility>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"

namespace platform {

AnimationLoop::AnimationLoop(std::function<void(double elapsed)> onFrame, double interval)
    : onFrame_(std::move(onFrame)), interval_(interval) {}

AnimationLoop::~AnimationLoop() { stop(); }

void AnimationLoop::start() {
    // Without this, a restart would leave the old ticker registered beside the new one.
    stop();
    if (!MotionPreference::animationsEnabled()) return;
    start_ = AnimationClock::shared().now();
    ticker_ = AnimationEngine::shared().add([this](double now) {
        if (!MotionPreference::animationsEnabled()) {
            // Returning false ends the ticker, so its id is cleared first and a later stop() has
            // nothing to remove.
            ticker_ = 0;
            return false;
        }
        if (onFrame_) onFrame_(now - start_);
        return ticker_ != 0;  // onFrame may have stopped the loop
    }, interval_);
}

void AnimationLoop::stop() {
    if (ticker_) AnimationEngine::shared().remove(std::exchange(ticker_, 0));
}

double AnimationLoop::elapsed() const { return ticker_ ? AnimationClock::shared().now() - start_ : 0; }

}  // namespace platform
