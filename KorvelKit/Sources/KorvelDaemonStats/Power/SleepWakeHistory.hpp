#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "KorvelFoundation/Coding/Date.hpp"

namespace korvel {

// The moments of the last system sleep and the last wake since the daemon started. Linux keeps no such
// record, so the daemon's power observer writes them as its sleep and wake notices arrive; the power
// collector reads them. The history outlives the collectors, which the engine drops around every sleep.
// Safe to use from any thread.
class SleepWakeHistory {
public:
    // The daemon's own history.
    static std::shared_ptr<SleepWakeHistory> shared();

    void recordSleep(Date moment);
    void recordWake(Date moment);

    std::optional<Date> lastSleep() const;
    std::optional<Date> lastWake() const;

private:
    mutable std::mutex mutex_;
    std::optional<Date> lastSleep_;
    std::optional<Date> lastWake_;
};

}  // namespace korvel
