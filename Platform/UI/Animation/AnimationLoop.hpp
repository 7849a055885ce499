#pragma once

#include <functional>

#include "Platform/UI/Animation/AnimationEngine.hpp"

namespace platform {

/// An endless animation on the shared animation clock (a spinner, a turning fan, a shimmer): while it runs,
/// `onFrame` is called on every frame with the seconds since start(), and the owner draws what that time
/// shows. With animation off (MotionPreference) it does not run: start() leaves it stopped, and a loop that
/// is running when the setting goes off stops at its next frame, where it is. Main thread only.
class AnimationLoop {
public:
    /// `interval`: the loop needs a frame at most every so many seconds (0: at every frame of the screen); the
    /// clock may then deliver fewer frames, while nothing else animates.
    explicit AnimationLoop(std::function<void(double elapsed)> onFrame, double interval = 0);
    ~AnimationLoop();
    AnimationLoop(const AnimationLoop&) = delete;
    AnimationLoop& operator=(const AnimationLoop&) = delete;

    /// Starts from 0 (again, when it runs already).
    void start();
    void stop();
    bool isRunning() const { return ticker_ != 0; }
    /// Seconds since start() while it runs; 0 when stopped.
    double elapsed() const;

private:
    std::function<void(double)> onFrame_;
    double interval_ = 0;
    AnimationEngine::TickerId ticker_ = 0;
    double start_ = 0;
};

}  // namespace platform
