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
    void setFrameInterval(double seconds) override { frameInterval_ = seconds; }

    /// Moves time forward by `seconds` (negative values are ignored) and delivers a frame.
    void advance(double seconds);
    /// Delivers a frame without moving time.
    void frame() { deliverFrame(); }
    bool needsFrames() const { return needsFrames_; }
    /// The interval of frames the engine last asked for (0: every frame of the screen).
    double frameInterval() const { return frameInterval_; }

private:
    double now_;
    bool needsFrames_ = false;
    double frameInterval_ = 0;
};

}  // namespace platform
