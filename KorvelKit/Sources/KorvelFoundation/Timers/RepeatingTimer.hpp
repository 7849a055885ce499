#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/DispatchTimer.hpp"

namespace korvel {

/// A repeating timer that calls one handler every `timeInterval` seconds and can be resumed and suspended any
/// number of times. The grid of deadlines is fixed when the timer source is made (at the first resume): it starts
/// `timeInterval` after that moment, and a later resume never reschedules it.
///
/// resume, suspend and state are meant for one owning thread; eventHandler may be set from any thread.
class RepeatingTimer {
public:
    enum class State { suspended, resumed };
    using Handler = std::function<void()>;
    using Duration = platform::Clock::Duration;

    /// `queue`: where the handler runs; none: a process-wide default queue. `clock`: none takes the queue's clock.
    explicit RepeatingTimer(double timeInterval, std::shared_ptr<platform::DispatchQueue> queue = nullptr,
                            Duration leeway = Duration::zero(), std::shared_ptr<platform::Clock> clock = nullptr);
    /// Stops the ticks: no handler call starts once this begins, and a running one is waited for.
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    double timeInterval() const { return timeInterval_; }
    Duration leeway() const { return leeway_; }
    State state() const { return state_; }

    Handler eventHandler() const;
    void setEventHandler(Handler handler);

    void resume();
    void suspend();

    /// The queue that runs handlers of timers made without one.
    static const std::shared_ptr<platform::DispatchQueue>& defaultQueue();

private:
    struct Shared {
        std::mutex mutex;
        std::shared_ptr<const Handler> handler;  // swapped whole, so a tick only copies a pointer
    };
    platform::DispatchTimer& timer();

    double timeInterval_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    Duration leeway_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<platform::DispatchTimer> timer_;
    State state_ = State::suspended;
};

}  // namespace korvel
