#include "KorvelDaemonStats/Power/LinuxPowerStateSource.hpp"

#include <cstdlib>
#include <utility>

#include "Platform/Hardware/PowerSupply/BootTime.hpp"

namespace korvel {

LinuxPowerStateSource::LinuxPowerStateSource(std::shared_ptr<const SleepWakeHistory> history, std::filesystem::path root)
    : history_(std::move(history)), root_(std::move(root)) {}

std::optional<Date> LinuxPowerStateSource::bootTime() {
    const auto seconds = platform::readBootTime(root_);
    if (!seconds) return std::nullopt;
    return Date::fromUnixTime(static_cast<double>(*seconds));
}

std::optional<Date> LinuxPowerStateSource::sleepTime() { return history_ ? history_->lastSleep() : std::nullopt; }

std::optional<Date> LinuxPowerStateSource::wakeTime() { return history_ ? history_->lastWake() : std::nullopt; }

RegistryDictionary LinuxPowerStateSource::rootDomainProperties() {
    return RegistryDictionary{{"Last Sleep Reason", std::string()}, {"Wake Reason", std::string()}};
}

int LinuxPowerStateSource::loadAverage(double* values, int count) { return ::getloadavg(values, count); }

}  // namespace korvel
