#pragma once

#include <optional>

#include "KorvelDaemonStats/GPU/RegistryValue.hpp"
#include "KorvelFoundation/Coding/Date.hpp"

namespace korvel {

// Where the power collector reads the system's power state. Used from the engine's queue only.
class PowerStateSource {
public:
    virtual ~PowerStateSource() = default;
    // The moments of the last boot, sleep and wake; absent when the system cannot say.
    virtual std::optional<Date> bootTime() = 0;
    virtual std::optional<Date> sleepTime() = 0;
    virtual std::optional<Date> wakeTime() = 0;
    // The power manager's properties: "Last Sleep Reason" and "Wake Reason" as text. Empty when unreadable.
    virtual RegistryDictionary rootDomainProperties() = 0;
    // Fills up to `count` load averages (1, 5 and 15 minutes) and returns how many, below 1 on failure.
    virtual int loadAverage(double* values, int count) = 0;
};

}  // namespace korvel
