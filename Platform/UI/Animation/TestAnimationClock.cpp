/*
 * Adds to the time before delivering, so the frame sees the new time.
 */
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace platform {

void TestAnimationClock::advance(double seconds) {
    if (seconds > 0) now_ += seconds;
    deliverFrame();
}

}  // namespace platform
