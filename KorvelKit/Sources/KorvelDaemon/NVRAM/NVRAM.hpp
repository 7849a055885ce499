#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Hardware/Firmware/FirmwareVariableStore.hpp"

namespace korvel {

/// Reads, writes and removes firmware variables through this system's store (on Linux the TRIM switch is the
/// only one; see TrimTimerVariableStore).
class NVRAM {
public:
    using Value = platform::FirmwareValue;

    /// The name of the TRIM switch; it is on when it holds exactly the one byte 0x01.
    static constexpr const char* trimVariable = "EnableTRIM";

    explicit NVRAM(std::shared_ptr<platform::FirmwareVariableStore> store);

    std::optional<Value> read(const std::string& name) const;
    /// Whether the change was made. Throws platform::FirmwareError when this system cannot make it at all.
    bool set(const std::string& name, const Value& value);
    bool remove(const std::string& name);

private:
    std::shared_ptr<platform::FirmwareVariableStore> store_;
};

/// "toggleTrim": switches TRIM on (the variable set to 0x01) or off (the variable removed); the reply is whether
/// the change was made, not the resulting state. Throws platform::FirmwareError where TRIM cannot be switched.
bool handleToggleTrim(NVRAM& nvram, bool enable);
/// "getTrimStatus": true only when the variable holds exactly the byte 0x01.
bool handleGetTrimStatus(const NVRAM& nvram);

}  // namespace korvel
