#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Platform/Core/Clock.hpp"

namespace platform {

/// The real clock: system_clock for wall time, steady_clock for deadlines. Alarms are served by one thread
/// (started on the first alarm) that sleeps until the earliest deadline and hands each due alarm over with
/// AlarmDelivery::post. Leeway lets one wake-up serve several alarms: the thread may wait past the earliest
/// deadline, up to that alarm's leeway, when a later alarm falls due within it (never firing any alarm early).
/// Destroying the clock drops pending alarms and joins the thread.
class SystemClock final : public Clock {
public:
    SystemClock() = default;
    ~SystemClock() override;
    SystemClock(const SystemClock&) = delete;
    SystemClock& operator=(const SystemClock&) = delete;

    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
    AlarmID scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) override;
    void cancelAlarm(AlarmID id) override;

private:
    struct Alarm {
        AlarmID id;
        Duration leeway;
        AlarmHandler handler;
    };
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<MonotonicTime, Alarm> alarms_;
    AlarmID nextID_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
