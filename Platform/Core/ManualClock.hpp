#pragma once

#include <map>
#include <mutex>

#include "Platform/Core/Clock.hpp"

namespace platform {

/// A clock for tests that moves only when told to. Wall and monotonic time advance together.
///
/// advance(d) fires every alarm due up to now + d in deadline order (equal deadlines in the order they were
/// scheduled). Before each one the clock stands exactly on that alarm's deadline, and the alarm is delivered with
/// AlarmDelivery::runToCompletion, so its work (a timer handler, an asyncAfter block) has run on its queue before
/// the next alarm is considered; alarms scheduled meanwhile that fall due inside the window fire too (a repeating
/// timer may fire several times). advance returns after all of that, with the clock at now + d.
///
/// Drive it from a thread that is not blocked by the work it fires. Work aimed at the main queue runs inline when
/// advance is called on the main thread (or another thread that runs the main queue's executor).
class ManualClock final : public Clock {
public:
    /// Starts at the given wall time (default: 2001-01-01 00:00:00 UTC plus one day, so that "one day ago" is
    /// still after the reference date) and an arbitrary monotonic origin.
    explicit ManualClock(WallTime start = WallTime{} + std::chrono::seconds(kReferenceDateUnixSeconds + 86'400));

    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
    AlarmID scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) override;
    void cancelAlarm(AlarmID id) override;

    /// Moves time forward and fires what falls due (see above). Negative durations are treated as zero.
    void advance(Duration duration);
    /// Sets the wall time without moving monotonic time (a calendar jump); fires nothing.
    void setWallTime(WallTime time);
    /// How many alarms are waiting.
    std::size_t pendingAlarmCount() const;

private:
    struct Key {
        MonotonicTime deadline;
        AlarmID id;
        auto operator<=>(const Key&) const = default;
    };
    mutable std::mutex mutex_;
    std::chrono::nanoseconds wallOffset_;  // wall time minus monotonic time, since the epochs
    MonotonicTime monotonic_;
    std::map<Key, AlarmHandler> alarms_;
    AlarmID nextID_ = 1;
};

}  // namespace platform
