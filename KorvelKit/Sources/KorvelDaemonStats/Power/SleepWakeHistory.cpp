/*
 * Keeps the latest sleep and wake moments behind one mutex; each record replaces the one before,
 * and readers get a copy that later records cannot change.
 */
#include "KorvelDaemonStats/Power/SleepWakeHistory.hpp"

namespace korvel {

std::shared_ptr<SleepWakeHistory> SleepWakeHistory::shared() {
    // Built once on first use, even when threads race here.
    static const auto history = std::make_shared<SleepWakeHistory>();
    return history;
}

void SleepWakeHistory::recordSleep(Date moment) {
    const std::lock_guard lock(mutex_);
    lastSleep_ = moment;
}

void SleepWakeHistory::recordWake(Date moment) {
    const std::lock_guard lock(mutex_);
    lastWake_ = moment;
}

std::optional<Date> SleepWakeHistory::lastSleep() const {
    const std::lock_guard lock(mutex_);
    return lastSleep_;
}

std::optional<Date> SleepWakeHistory::lastWake() const {
    const std::lock_guard lock(mutex_);
    return lastWake_;
}

}  // namespace korvel
