/*
 * Runs a handler on a dispatch queue at the points of a time grid. schedule() and resume() arm a
 * single clock alarm; when it goes off, alarmFired() arms the next one and queues fire(), which
 * calls the handler. Alarms hold the shared State weakly and queued firings hold it strongly, so a
 * late alarm may find nothing while a queued firing can outlive the timer object. One mutex guards
 * the fields, and a second is held for the length of a handler call.
 */
#include "Platform/Core/DispatchTimer.hpp"

#include <mutex>
#include <stdexcept>

namespace platform {

struct DispatchTimer::State : std::enable_shared_from_this<DispatchTimer::State> {
    State(DispatchQueue::WeakReference target, std::shared_ptr<Clock> clock)
        : target(std::move(target)), clock(std::move(clock)) {}

    const DispatchQueue::WeakReference target;
    const std::shared_ptr<Clock> clock;

    std::mutex mutex;  // guards everything below
    std::optional<MonotonicTime> firstDeadline;
    std::optional<Duration> interval;
    Duration leeway{};
    bool suspended = true;
    bool cancelled = false;
    bool oneShotFired = false;
    bool firingQueued = false;  // a firing waits on the queue; later ones merge into it
    std::uint64_t generation = 0;  // bumped whenever the armed alarm stops being the right one
    Clock::AlarmID alarm = 0;
    // The grid point the latest alarm was set for, not the moment it went off, so the next step is
    // counted from the grid.
    MonotonicTime armedDeadline{};
    std::shared_ptr<const std::function<void()>> handler;

    // fire() takes this before mutex; cancel() must let go of mutex before waiting here, or the
    // two could deadlock.
    std::mutex handlerRunning;  // held while a firing runs, so cancel() can wait for it

    /// The first grid point not before `notBefore`.
    MonotonicTime gridPoint(MonotonicTime notBefore) const {
        // Rounds up to a whole number of intervals. With a first deadline of 100, an interval of
        // 30 and notBefore 145, steps is (45 + 29) / 30 = 2 and the result 160; notBefore 160 also
        // gives 160.
        if (!interval || notBefore <= *firstDeadline) return *firstDeadline;
        const auto elapsed = notBefore - *firstDeadline;
        const auto steps = (elapsed + *interval - Duration(1)) / *interval;
        return *firstDeadline + steps * *interval;
    }

    void disarm() {
        // Cancelling the alarm may come too late for a callback already waiting for mutex. The new
        // generation makes that callback return without firing.
        ++generation;
        if (alarm != 0) clock->cancelAlarm(alarm);
        alarm = 0;
    }

    // The caller holds mutex and has no alarm pending. A one-shot timer ignores notBefore, so a
    // deadline already past is armed as it stands.
    void arm(MonotonicTime notBefore) {
        if (!firstDeadline || suspended || cancelled) return;
        if (!interval && oneShotFired) return;
        armedDeadline = interval ? gridPoint(notBefore) : *firstDeadline;
        alarm = clock->scheduleAlarm(
            armedDeadline, leeway,
            [weak = weak_from_this(), generation = generation](AlarmDelivery delivery) {
                if (auto self = weak.lock()) self->alarmFired(generation, delivery);
            });
    }

    void alarmFired(std::uint64_t firedGeneration, AlarmDelivery delivery) {
        bool deliverNow = false;
        {
            std::lock_guard lock(mutex);
            if (firedGeneration != generation || cancelled || suspended) return;
            alarm = 0;
            if (interval) {
                // Moves on at least one interval even if the alarm came early, and skips missed
                // points if it came late. With grid 0, 10, 20..., an alarm armed for 20 and
                // handled at 47 arms 50 next.
                arm(std::max(armedDeadline + *interval, clock->monotonicNow()));
            } else {
                oneShotFired = true;
            }
            deliverNow = !firingQueued;
            firingQueued = true;
        }
        if (!deliverNow) return;
        // Called without mutex, because fire() locks it and would deadlock if the queue ran the
        // block at once.
        const bool delivered = target.deliver([self = shared_from_this()] { self->fire(); }, delivery);
        if (!delivered) {  // the queue is gone: nothing can ever run again
            std::lock_guard lock(mutex);
            cancelled = true;
            disarm();
            handler.reset();
        }
    }

    void fire() {
        std::lock_guard running(handlerRunning);
        std::shared_ptr<const std::function<void()>> current;
        {
            std::lock_guard lock(mutex);
            // Cleared before the handler runs, so an alarm during a slow handler can queue one
            // more firing.
            firingQueued = false;
            if (cancelled || suspended) return;
            // The copy keeps the function alive while it runs unlocked, even if the handler
            // replaces itself or cancels the timer.
            current = handler;
        }
        if (current && *current) (*current)();
    }
};

DispatchTimer::DispatchTimer(DispatchQueue& target, std::shared_ptr<Clock> clock)
    : state_(std::make_shared<State>(target.weakReference(), clock ? std::move(clock) : target.clock())) {}

DispatchTimer::~DispatchTimer() { cancel(); }

// A bad interval throws before anything changes. Clearing oneShotFired lets a one-shot timer that
// has already fired be used again.
void DispatchTimer::schedule(MonotonicTime firstDeadline, std::optional<Duration> repeatInterval, Duration leeway) {
    if (repeatInterval && *repeatInterval <= Duration::zero())
        throw std::invalid_argument("DispatchTimer: the repeat interval must be positive");
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return;
    state_->disarm();
    state_->firstDeadline = firstDeadline;
    state_->interval = repeatInterval;
    state_->leeway = std::max(leeway, Duration::zero());
    state_->oneShotFired = false;
    state_->arm(state_->clock->monotonicNow());
}

void DispatchTimer::scheduleAfter(Duration delay, std::optional<Duration> repeatInterval, Duration leeway) {
    schedule(state_->clock->monotonicNow() + delay, repeatInterval, leeway);
}

void DispatchTimer::setEventHandler(std::function<void()> handler) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(handler));
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return;
    state_->handler = std::move(shared);
}

void DispatchTimer::resume() {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled || !state_->suspended) return;
    state_->suspended = false;
    state_->disarm();
    state_->arm(state_->clock->monotonicNow());
}

// Does not wait for a handler that is already running. A queued firing that finds the timer still
// suspended is dropped in fire().
void DispatchTimer::suspend() {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled || state_->suspended) return;
    state_->suspended = true;
    state_->disarm();
}

void DispatchTimer::cancel() {
    std::shared_ptr<const std::function<void()>> released;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            state_->cancelled = true;
            state_->disarm();
            released = std::move(state_->handler);
        }
    }
    // A firing that already passed its checks may be running the handler on the target queue: wait for it, so
    // that nothing of the handler runs after we return. On the target queue itself nothing else can be running.
    if (!state_->target.isCurrent()) std::lock_guard wait(state_->handlerRunning);
    released.reset();  // the handler's captures die here, outside every lock
}

bool DispatchTimer::isSuspended() const {
    std::lock_guard lock(state_->mutex);
    return state_->suspended;
}

bool DispatchTimer::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

const std::shared_ptr<Clock>& DispatchTimer::clock() const { return state_->clock; }

}  // namespace platform
