#include "Platform/Core/SystemClock.hpp"

#include <pthread.h>

#include <vector>

namespace platform {

SystemClock::~SystemClock() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        alarms_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

Clock::WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

Clock::MonotonicTime SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

Clock::AlarmID SystemClock::scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) {
    std::lock_guard lock(mutex_);
    const AlarmID id = nextID_++;
    if (stopping_) return id;
    if (leeway < Duration::zero()) leeway = Duration::zero();
    alarms_.emplace(deadline, Alarm{id, leeway, std::move(handler)});
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    changed_.notify_all();
    return id;
}

void SystemClock::cancelAlarm(AlarmID id) {
    std::lock_guard lock(mutex_);
    for (auto it = alarms_.begin(); it != alarms_.end(); ++it) {
        if (it->second.id == id) {
            alarms_.erase(it);
            return;
        }
    }
}

void SystemClock::serve() {
    pthread_setname_np(pthread_self(), "clock-alarms");
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (alarms_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Wake at the earliest deadline, or later while that still serves the next alarms within everybody's
        // leeway so far: one wake-up for alarms that are close together, and no alarm early.
        auto it = alarms_.begin();
        MonotonicTime wake = it->first;
        MonotonicTime latest = it->first + it->second.leeway;
        for (++it; it != alarms_.end() && it->first <= latest; ++it) {
            wake = it->first;
            latest = std::min(latest, it->first + it->second.leeway);
        }
        if (std::chrono::steady_clock::now() < wake) {
            changed_.wait_until(lock, wake);
            continue;  // the set may have changed; recompute
        }
        std::vector<AlarmHandler> due;
        while (!alarms_.empty() && alarms_.begin()->first <= wake) {
            due.push_back(std::move(alarms_.begin()->second.handler));
            alarms_.erase(alarms_.begin());
        }
        lock.unlock();
        for (auto& handler : due) handler(AlarmDelivery::post);
        due.clear();  // release captured state outside the lock
        lock.lock();
    }
}

}  // namespace platform
