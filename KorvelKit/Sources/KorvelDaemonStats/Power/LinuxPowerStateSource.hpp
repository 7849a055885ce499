#pragma once

#include <filesystem>
#include <memory>

#include "KorvelDaemonStats/Power/PowerStateSource.hpp"
#include "KorvelDaemonStats/Power/SleepWakeHistory.hpp"

namespace korvel {

// Boot time from the btime line of <root>/proc/stat, sleep and wake moments from the daemon's history, load
// averages from getloadavg. Linux records no sleep or wake reason, so both reasons are empty texts, which
// read "Unknown".
class LinuxPowerStateSource final : public PowerStateSource {
public:
    explicit LinuxPowerStateSource(std::shared_ptr<const SleepWakeHistory> history = SleepWakeHistory::shared(),
                                   std::filesystem::path root = "/");

    std::optional<Date> bootTime() override;
    std::optional<Date> sleepTime() override;
    std::optional<Date> wakeTime() override;
    RegistryDictionary rootDomainProperties() override;
    int loadAverage(double* values, int count) override;

private:
    std::shared_ptr<const SleepWakeHistory> history_;
    std::filesystem::path root_;
};

}  // namespace korvel
