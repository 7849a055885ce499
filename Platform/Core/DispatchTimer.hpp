#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace platform {

/// A timer source: calls its event handler on its target queue at a first deadline and then, when it repeats,
/// every interval after it.
///
/// - A new timer is suspended (inactive): nothing fires before the first resume(). resume() and suspend() are
///   meant to alternate; a second resume() or suspend() in a row is ignored (the timer has no suspend count).
/// - schedule() sets the grid: deadlines first, first + interval, first + 2*interval, ... It may be called at any
///   time; a new schedule replaces the old grid at once. Without a schedule a resumed timer never fires.
/// - A repeating timer stays on its grid whatever happens: a late firing, a slow handler or a suspension never
///   shift it. Firings missed while the handler was still running or the queue was busy are merged into one;
///   firings missed while suspended are dropped, and after resume() the timer fires next at the first grid point
///   not before the resume. A one-shot timer whose deadline passed while suspended fires once on resume().
/// - Leeway is how late a firing may come; the clock may use it to serve several alarms in one wake-up.
/// - cancel(): after it returns the handler is never called again, even if a firing was already queued. When the
///   handler is running on another thread at that moment, cancel() waits for it to finish (called from the
///   handler itself, it returns at once). Cancelling is final: schedule, resume and suspend do nothing afterwards.
/// - Destroying the timer cancels it; it may be destroyed in any state (suspended or not).
///
/// The target queue need not outlive the timer: firings for a queue that is gone are dropped. Methods may be
/// called from any thread.
class DispatchTimer {
public:
    using Duration = Clock::Duration;
    using MonotonicTime = Clock::MonotonicTime;

    /// `clock`: none takes the target queue's clock.
    explicit DispatchTimer(DispatchQueue& target, std::shared_ptr<Clock> clock = nullptr);
    ~DispatchTimer();
    DispatchTimer(const DispatchTimer&) = delete;
    DispatchTimer& operator=(const DispatchTimer&) = delete;

    void schedule(MonotonicTime firstDeadline, std::optional<Duration> repeatInterval = std::nullopt,
                  Duration leeway = Duration::zero());
    /// schedule() with the first deadline `delay` after the clock's current monotonic time.
    void scheduleAfter(Duration delay, std::optional<Duration> repeatInterval = std::nullopt,
                       Duration leeway = Duration::zero());

    /// Replaces the handler; callable at any time, also from the handler. An empty handler makes firings no-ops.
    void setEventHandler(std::function<void()> handler);

    void resume();
    void suspend();
    void cancel();

    bool isSuspended() const;
    bool isCancelled() const;
    const std::shared_ptr<Clock>& clock() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
