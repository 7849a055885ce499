#pragma once

#include <functional>

namespace platform {

/// What the main queue runs on. The daemon uses RunLoop (the default); the Qt programs install an executor that
/// posts into the Qt event loop (DispatchQueue::setMainExecutor) before they create any work for the main queue.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    /// Runs `work` later on the main thread, in the order posted. Callable from any thread; never runs inline.
    virtual void post(std::function<void()> work) = 0;
    /// True on the thread that runs the posted work.
    virtual bool isMainThread() const = 0;
};

}  // namespace platform
