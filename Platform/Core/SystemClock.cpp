#include "Platform/Core/SystemClock.hpp"

#include <pthread.h>

#include <vector>

namespace platform {

SystemClock::SystemClock() : schedule_(std::make_shared<Schedule>()) {}

SystemClock::~SystemClock() {
    std::multimap<MonotonicTime, Alarm> dropped;
    {
        std::lock_guard lock(schedule_->mutex);
        schedule_->stopping = true;
        dropped.swap(schedule_->alarms);
    }
    schedule_->changed.notify_all();
    dropped.clear();  // outside the lock: what the handlers own may call back into the clock
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // released by one of its own handlers: the thread sees `stopping` and ends
    } else {
        thread_.join();
    }
}

Clock::WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

Clock::MonotonicTime SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

Clock::AlarmID SystemClock::scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) {
    std::lock_guard lock(schedule_->mutex);
    const AlarmID id = schedule_->nextID++;
    if (schedule_->stopping) return id;
    if (leeway < Duration::zero()) leeway = Duration::zero();
    schedule_->alarms.emplace(deadline, Alarm{id, leeway, std::move(handler)});
    if (!thread_.joinable()) thread_ = std::thread([schedule = schedule_] { serve(schedule); });
    schedule_->changed.notify_all();
    return id;
}

void SystemClock::cancelAlarm(AlarmID id) {
    std::lock_guard lock(schedule_->mutex);
    auto& alarms = schedule_->alarms;
    for (auto it = alarms.begin(); it != alarms.end(); ++it) {
        if (it->second.id == id) {
            alarms.erase(it);
            return;
        }
    }
}

void SystemClock::serve(const std::shared_ptr<Schedule>& schedule) {
    pthread_setname_np(pthread_self(), "clock-alarms");
    auto& alarms = schedule->alarms;
    std::unique_lock lock(schedule->mutex);
    while (!schedule->stopping) {
        if (alarms.empty()) {
            schedule->changed.wait(lock);
            continue;
        }
        // Wake at the earliest deadline, or later while that still serves the next alarms within everybody's
        // leeway so far: one wake-up for alarms that are close together, and no alarm early.
        auto it = alarms.begin();
        MonotonicTime wake = it->first;
        MonotonicTime latest = it->first + it->second.leeway;
        for (++it; it != alarms.end() && it->first <= latest; ++it) {
            wake = it->first;
            latest = std::min(latest, it->first + it->second.leeway);
        }
        if (std::chrono::steady_clock::now() < wake) {
            schedule->changed.wait_until(lock, wake);
            continue;  // the set may have changed; recompute
        }
        std::vector<AlarmHandler> due;
        while (!alarms.empty() && alarms.begin()->first <= wake) {
            due.push_back(std::move(alarms.begin()->second.handler));
            alarms.erase(alarms.begin());
        }
        lock.unlock();
        for (auto& handler : due) handler(AlarmDelivery::post);
        due.clear();  // release captured state outside the lock (it may hold the last reference to the clock)
        lock.lock();
    }
}

}  // namespace platform
