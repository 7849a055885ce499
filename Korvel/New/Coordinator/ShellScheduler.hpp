#pragma once

#include <functional>

namespace korvel {

/// How the shell's coordinators and screens wait and hand work off the GUI thread. The program's scheduler
/// uses the main queue and the one background pool (`platform::startBlockingWork`); tests drive a fake one by
/// hand, so no test waits for time.
struct ShellScheduler {
    /// Runs `work` on the GUI thread once `seconds` have passed (never inside the call).
    std::function<void(double seconds, std::function<void()> work)> after;
    /// Runs `work` off the GUI thread (it may block), then `done` on the GUI thread.
    std::function<void(std::function<void()> work, std::function<void()> done)> background;
    /// Runs `work` on the GUI thread; may be called from any thread.
    std::function<void(std::function<void()> work)> post;

    static ShellScheduler program();
};

}  // namespace korvel
