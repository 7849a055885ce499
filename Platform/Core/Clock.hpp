#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

/// How a clock hands a due alarm to its handler.
///  - post: the handler is called on the clock's own alarm thread and must only enqueue work (it must not block);
///  - runToCompletion: the handler must return only after the work it stands for has run (a test clock uses this
///    so that ManualClock::advance returns with every due handler done).
enum class AlarmDelivery { post, runToCompletion };

/// The source of time for queues, timers and records, injectable so that tests never wait for real time.
///
/// Wall time is the calendar (it can jump); monotonic time only moves forward and is what deadlines, delays and
/// timers are measured in. Records store wall time as seconds since the reference date 2001-01-01 00:00:00 UTC.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using MonotonicTime = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::nanoseconds;
    using AlarmID = std::uint64_t;
    using AlarmHandler = std::function<void(AlarmDelivery)>;

    /// Seconds from the Unix epoch to the reference date 2001-01-01 00:00:00 UTC.
    static constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;

    virtual ~Clock() = default;

    /// The current wall-clock time.
    virtual WallTime now() const = 0;
    /// The current monotonic time.
    virtual MonotonicTime monotonicNow() const = 0;

    /// The current wall time as seconds since the reference date.
    double referenceSeconds() const { return toReferenceSeconds(now()); }

    /// Calls `handler` once, no earlier than `deadline` (monotonic). `leeway` says how late the call may come so
    /// that wake-ups can be shared; it never makes a call early. Returns an id for cancelAlarm; never 0.
    virtual AlarmID scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) = 0;
    /// Forgets a pending alarm. After it returns the handler will not be started; a handler already started may
    /// still be finishing (callers keep their own "cancelled" flag for that). Unknown ids are ignored.
    virtual void cancelAlarm(AlarmID id) = 0;

    /// Seconds since the reference date for a wall time (fractions kept, negative before 2001).
    static double toReferenceSeconds(WallTime time);
    /// The wall time for seconds since the reference date, to the nearest microsecond. Values outside what a
    /// time_point can hold (or NaN) give the reference date itself.
    static WallTime fromReferenceSeconds(double seconds);

    /// The process-wide system clock (steady_clock and system_clock, alarms on one shared thread).
    static std::shared_ptr<Clock> system();
};

}  // namespace platform
