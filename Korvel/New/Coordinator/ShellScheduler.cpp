/*
 * Binds the three scheduling functions to the main queue and the background pool.
 */
#include "Korvel/New/Coordinator/ShellScheduler.hpp"

#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

ShellScheduler ShellScheduler::program() {
    ShellScheduler s;
    s.after = [](double seconds, std::function<void()> work) { brenlow::asyncOnMainAfter(seconds, std::move(work)); };
    s.background = [](std::function<void()> work, std::function<void()> done) {
        // The lambda is mutable so that done can be moved on to the main queue. It is queued once
        // work returns, so work has to catch its own exceptions.
        platform::startBlockingWork([work = std::move(work), done = std::move(done)]() mutable {
            work();
            platform::DispatchQueue::main().async(std::move(done));
        });
    };
    s.post = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
    return s;
}

}  // namespace korvel
