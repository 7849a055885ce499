/*
 * Simulates time with a monotonic value, a wall offset and a map of alarms sorted by deadline and
 * then id, which advance takes from the front.
 */
#include "Platform/Core/ManualClock.hpp"

namespace platform {

ManualClock::ManualClock(WallTime start)
    : monotonic_(MonotonicTime{} + std::chrono::hours(1)) {
    // Set in the body because wallOffset_ is declared, and so initialised, before monotonic_.
    wallOffset_ = start.time_since_epoch() - monotonic_.time_since_epoch();
}

Clock::WallTime ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return WallTime{std::chrono::duration_cast<WallTime::duration>(monotonic_.time_since_epoch() + wallOffset_)};
}

Clock::MonotonicTime ManualClock::monotonicNow() const {
    std::lock_guard lock(mutex_);
    return monotonic_;
}

Clock::AlarmID ManualClock::scheduleAlarm(MonotonicTime deadline, Duration, AlarmHandler handler) {
    std::lock_guard lock(mutex_);
    const AlarmID id = nextID_++;
    alarms_.emplace(Key{deadline, id}, std::move(handler));
    return id;
}

void ManualClock::cancelAlarm(AlarmID id) {
    std::lock_guard lock(mutex_);
    for (auto it = alarms_.begin(); it != alarms_.end(); ++it) {
        if (it->first.id == id) {
            alarms_.erase(it);
            return;
        }
    }
}

void ManualClock::advance(Duration duration) {
    if (duration < Duration::zero()) duration = Duration::zero();
    std::unique_lock lock(mutex_);
    const MonotonicTime target = monotonic_ + duration;
    // The front is read afresh each round, since a handler may schedule or cancel alarms. An alarm
    // that repeats every 10 s fires at 10 and 20 when advancing by 25.
    while (!alarms_.empty() && alarms_.begin()->first.deadline <= target) {
        auto node = alarms_.extract(alarms_.begin());
        // An alarm scheduled in the past fires without turning the clock back.
        if (node.key().deadline > monotonic_) monotonic_ = node.key().deadline;
        // Handlers may call the clock, which takes this same non-recursive mutex.
        lock.unlock();
        node.mapped()(AlarmDelivery::runToCompletion);
        // Destroys the handler and its captures while the mutex is still free.
        node = {};
        lock.lock();
    }
    monotonic_ = target;
}

void ManualClock::setWallTime(WallTime time) {
    std::lock_guard lock(mutex_);
    wallOffset_ = time.time_since_epoch() - monotonic_.time_since_epoch();
}

std::size_t ManualClock::pendingAlarmCount() const {
    std::lock_guard lock(mutex_);
    return alarms_.size();
}

}  // namespace platform
