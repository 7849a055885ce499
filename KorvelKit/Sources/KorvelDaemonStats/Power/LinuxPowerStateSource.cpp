#include "KorvelDaemonStats/Power/LinuxPowerStateSource.hpp"

#include <time.h>

#include <cstdlib>
#include <utility>

#include "Platform/Hardware/PowerSupply/BootTime.hpp"

namespace korvel {

LinuxPowerStateSource::LinuxPowerStateSource(std::shared_ptr<const SleepWakeHistory> history, std::filesystem::path root)
    : history_(std::move(history)), root_(std::move(root)) {}

namespace {

// The kernel's btime is the wall clock less the time since boot (sleep included), in whole seconds; asking
// the two clocks gives the same without formatting and reading /proc/stat.
std::optional<std::int64_t> bootTimeFromClocks() {
    timespec real{}, boot{};
    if (::clock_gettime(CLOCK_REALTIME, &real) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    const std::int64_t difference = (static_cast<std::int64_t>(real.tv_sec) - boot.tv_sec) * nanosecondsPerSecond +
                                    (static_cast<std::int64_t>(real.tv_nsec) - boot.tv_nsec);
    const std::int64_t seconds = difference / nanosecondsPerSecond;
    return difference % nanosecondsPerSecond < 0 ? seconds - 1 : seconds;
}

}  // namespace

std::optional<Date> LinuxPowerStateSource::bootTime() {
    const auto seconds = root_ == "/" ? bootTimeFromClocks() : platform::readBootTime(root_);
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
