#pragma once

#include <memory>

namespace platform {

/// The time base of every layer and view animation ("media time", seconds on a monotonic scale) and the source
/// of animation frames. All animation state lives on the main thread, so the clock is used there only.
///
/// The shared clock is the system clock unless a test installs its own (TestAnimationClock), which then decides
/// exactly when time moves and frames are delivered.
class AnimationClock {
public:
    virtual ~AnimationClock() = default;

    virtual double now() const = 0;

    /// The animation engine asks for frames while something animates and stops asking when nothing does.
    virtual void setNeedsFrames(bool needsFrames) = 0;
    /// How often the animations running need a frame at most, in seconds (0: at every frame of the screen). A
    /// clock may deliver frames less often then; by default it ignores this.
    virtual void setFrameInterval(double seconds) { (void)seconds; }

    static AnimationClock& shared();
    /// Installs `clock` as the shared clock; nullptr restores the system clock.
    static void setShared(std::shared_ptr<AnimationClock> clock);

protected:
    /// Called by a clock for every frame: the engine advances every animation to now().
    void deliverFrame();
};

}  // namespace platform
