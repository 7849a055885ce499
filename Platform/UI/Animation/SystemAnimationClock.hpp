#pragma once

#include <chrono>
#include <memory>

#include "Platform/UI/Animation/AnimationClock.hpp"

class QTimer;

namespace platform {

/// Real time from the steady clock, with frames from a Qt timer at the display's usual 60 Hz while something
/// animates. Needs a running Qt event loop for frames; now() works without one.
class SystemAnimationClock final : public AnimationClock {
public:
    SystemAnimationClock();
    ~SystemAnimationClock() override;

    double now() const override;
    void setNeedsFrames(bool needsFrames) override;

private:
    std::chrono::steady_clock::time_point origin_;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace platform
