#pragma once

#include "Platform/UI/Animation/AnimationClock.hpp"

namespace platform {

/// A clock that only moves when told: advance() sets the time and delivers one frame at once, so animations,
/// their completions and the repaints they ask for happen inside the call, deterministically.
class TestAnimationClock final : public AnimationClock {
public:
    explicit TestAnimationClock(double start = 1000) : now_(start) {}

    double now() const override { return now_; }
    void setNeedsFrames(bool needsFrames) override { needsFrames_ = needsFrames; }

    /// Moves time forward by `seconds` (negative values are ignored) and delivers a frame.
    void advance(double seconds);
    /// Delivers a frame without moving time.
    void frame() { deliverFrame(); }
    bool needsFrames() const { return needsFrames_; }

private:
    double now_;
    bool needsFrames_ = false;
};

}  // namespace platform
