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
/// Destroying the clock drops pending alarms and joins the thread. A handler may own the last reference to the
/// clock, so the clock may also be destroyed on its own thread; the thread then ends by itself.
class SystemClock final : public Clock {
public:
    SystemClock();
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
    // What the alarm thread works on; the thread holds it too, so that it outlives a clock destroyed by one of
    // the thread's own handlers.
    struct Schedule {
        std::mutex mutex;
        std::condition_variable changed;
        std::multimap<MonotonicTime, Alarm> alarms;
        AlarmID nextID = 1;
        bool stopping = false;
    };
    static void serve(const std::shared_ptr<Schedule>& schedule);

    const std::shared_ptr<Schedule> schedule_;
    std::thread thread_;
};

}  // namespace platform
