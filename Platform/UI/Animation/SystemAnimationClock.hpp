#pragma once

#include <chrono>
#include <memory>

#include "Platform/UI/Animation/AnimationClock.hpp"

class QTimer;

namespace platform {

/// Real time from the steady clock, with frames from a Qt timer at the display's usual 60 Hz while something
/// animates, or less often while every animation running asks for fewer frames. Needs a running Qt event loop
/// for frames; now() works without one.
class SystemAnimationClock final : public AnimationClock {
public:
    SystemAnimationClock();
    ~SystemAnimationClock() override;

    double now() const override;
    void setNeedsFrames(bool needsFrames) override;
    void setFrameInterval(double seconds) override;
    /// The timer's interval in milliseconds.
    int intervalMs() const { return intervalMs_; }

private:
    std::chrono::steady_clock::time_point origin_;
    std::unique_ptr<QTimer> timer_;
    int intervalMs_ = screenIntervalMs;
    static constexpr int screenIntervalMs = 16;
};

}  // namespace platform
