#include "Platform/UI/Animation/AnimationClock.hpp"

#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/SystemAnimationClock.hpp"

namespace platform {

namespace {
std::shared_ptr<AnimationClock>& installedClock() {
    static std::shared_ptr<AnimationClock> clock;
    return clock;
}
}  // namespace

AnimationClock& AnimationClock::shared() {
    auto& clock = installedClock();
    if (!clock) clock = std::make_shared<SystemAnimationClock>();
    return *clock;
}

void AnimationClock::setShared(std::shared_ptr<AnimationClock> clock) {
    if (auto& old = installedClock()) old->setNeedsFrames(false);
    installedClock() = std::move(clock);
    // A new clock starts without frame requests; tell it whether anything is running.
    AnimationEngine::shared().clockChanged();
}

void AnimationClock::deliverFrame() {
    // A clock that has been replaced may still have a frame in flight; its time is no longer the engine's.
    if (installedClock().get() != this) return;
    AnimationEngine::shared().tick(now());
}

}  // namespace platform
