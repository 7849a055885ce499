/*
 * Turns reads and writes of one named variable into systemctl runs on the TRIM timer. read maps
 * the reported unit state to a value or to absent, while set and remove both end in switchTimer,
 * which checks for a running systemd before it starts the tool. No state is cached here, so a read
 * of the variable asks the system again.
 */
#include "Platform/Hardware/Firmware/TrimTimerVariableStore.hpp"

#include <sys/stat.h>

#include <utility>

#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/Hardware/Firmware/FirmwareError.hpp"

namespace platform {

namespace {

// A bool true or a longer byte list does not equal this, so set treats either as a request to
// switch off.
const FirmwareValue kOn = std::vector<std::uint8_t>{0x01};

std::string firstLine(const std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

TrimTimerVariableStore::TrimTimerVariableStore(Options options) : options_(std::move(options)) {}

bool TrimTimerVariableStore::canSwitch() const {
    struct stat info {};
    // lstat does not follow a link, so a symbolic link at this path does not count as a running
    // systemd.
    const std::filesystem::path marker = options_.root / "run/systemd/system";
    return ::lstat(marker.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<FirmwareValue> TrimTimerVariableStore::read(const std::string& name) const {
    if (name != variableName) return std::nullopt;
    ProcessRequest request;
    request.executable = options_.systemctl.string();
    request.arguments = {"is-enabled", timerUnit};
    request.standardError = ProcessRequest::StandardError::discard;
    request.timeLimit = options_.timeLimit;
    try {
        const ProcessResult result = ProcessRunner::run(request);
        // "enabled" exits 0; "disabled", "masked" and a missing unit exit non-zero.
        if (!result.succeeded()) return std::nullopt;
        // The output ends in a line feed, which would defeat the comparisons below.
        const std::string state = firstLine(result.standardOutput);
        if (state == "enabled" || state == "enabled-runtime") return kOn;
    } catch (const ProcessError&) {
        // No tool: nothing can be read.
    }
    return std::nullopt;
}

bool TrimTimerVariableStore::set(const std::string& name, const FirmwareValue& value) {
    if (name != variableName) return false;
    return switchTimer(value == kOn);
}

bool TrimTimerVariableStore::remove(const std::string& name) {
    if (name != variableName) return false;
    return switchTimer(false);
}

bool TrimTimerVariableStore::switchTimer(bool enable) {
    // This throw sits outside the try block, so callers can tell it from false, which means the
    // command failed or could not be run.
    if (!canSwitch())
        throw FirmwareError(FirmwareErrorCode::unavailable,
                            "TRIM cannot be switched on this system: systemd is not running, so fstrim.timer "
                            "cannot be enabled or disabled.");
    ProcessRequest request;
    request.executable = options_.systemctl.string();
    request.arguments = {enable ? "enable" : "disable", "--now", timerUnit};
    request.timeLimit = options_.timeLimit;
    try {
        return ProcessRunner::run(request).succeeded();
    } catch (const ProcessError&) {
        return false;
    }
}

}  // namespace platform
