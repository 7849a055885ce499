#include "KorvelFoundation/Timers/RepeatingTimer.hpp"

#include <chrono>

namespace korvel {
namespace {

platform::Clock::Duration seconds(double value) {
    return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(value));
}

}  // namespace

RepeatingTimer::RepeatingTimer(double timeInterval, std::shared_ptr<platform::DispatchQueue> queue, Duration leeway,
                               std::shared_ptr<platform::Clock> clock)
    : timeInterval_(timeInterval),
      queue_(queue ? std::move(queue) : defaultQueue()),
      leeway_(leeway),
      clock_(std::move(clock)) {}

RepeatingTimer::~RepeatingTimer() {
    if (timer_) {
        timer_->setEventHandler({});
        timer_->cancel();  // waits for a handler that is running right now
        // A source is never left suspended when it goes; ours ignores the resume after the cancel.
        if (state_ == State::suspended) {
            timer_->resume();
            state_ = State::resumed;
        }
    }
    setEventHandler({});
}

const std::shared_ptr<platform::DispatchQueue>& RepeatingTimer::defaultQueue() {
    static const auto queue = std::make_shared<platform::DispatchQueue>("org.brenlow.timers.default",
                                                                        platform::QualityOfService::standard);
    return queue;
}

RepeatingTimer::Handler RepeatingTimer::eventHandler() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->handler ? *shared_->handler : Handler{};
}

void RepeatingTimer::setEventHandler(Handler handler) {
    auto replacement = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    std::lock_guard lock(shared_->mutex);
    shared_->handler = std::move(replacement);
}

platform::DispatchTimer& RepeatingTimer::timer() {
    if (!timer_) {
        timer_ = std::make_unique<platform::DispatchTimer>(*queue_, clock_);
        const auto interval = seconds(timeInterval_);
        timer_->scheduleAfter(interval, interval, leeway_);
        // The tick holds the shared part weakly and never the timer itself.
        timer_->setEventHandler([weak = std::weak_ptr<Shared>(shared_)] {
            const auto shared = weak.lock();
            if (!shared) return;
            std::shared_ptr<const Handler> handler;
            {
                std::lock_guard lock(shared->mutex);
                handler = shared->handler;
            }
            if (handler && *handler) (*handler)();
        });
    }
    return *timer_;
}

void RepeatingTimer::resume() {
    if (state_ == State::resumed) return;
    state_ = State::resumed;
    timer().resume();
}

void RepeatingTimer::suspend() {
    if (state_ == State::suspended) return;
    state_ = State::suspended;
    timer().suspend();
}

}  // namespace korvel
