/*
 * Turns a delay in seconds into the clock's duration and queues the work on the main queue.
 */
#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"

#include <chrono>
#include <cmath>

#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

void asyncOnMainAfter(double seconds, std::function<void()> work) {
    // Negative, NaN and infinite delays all become 0; the cap of 1e9 below bounds what the
    // duration cast receives.
    const double clampedSeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    const auto delay = std::chrono::duration_cast<platform::Clock::Duration>(
        std::chrono::duration<double>(std::min(clampedSeconds, 1e9)));
    platform::DispatchQueue::main().asyncAfter(delay, std::move(work));
}

}  // namespace brenlow
