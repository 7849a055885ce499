#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Hardware/Firmware/FirmwareVariableStore.hpp"

namespace platform {

/// The TRIM switch of this system behind the firmware-variable interface. Linux has no firmware variable for
/// it: solid-state drives are trimmed by the periodic fstrim.timer of systemd, so the one variable served,
/// "EnableTRIM", is on (the single byte 0x01) while that timer is enabled and absent while it is not. Setting
/// it to 0x01 enables and starts the timer; any other value, or removing it, disables and stops it. Unlike a
/// firmware variable the change applies at once.
///
/// Reading asks `systemctl is-enabled`, which reads the unit files and works without a running manager.
/// Switching needs a running systemd (`<root>/run/systemd/system` exists); without one set() and remove() throw
/// FirmwareError(unavailable). Other variable names read as absent and cannot be set.
class TrimTimerVariableStore final : public FirmwareVariableStore {
public:
    struct Options {
        std::filesystem::path root{"/"};
        std::filesystem::path systemctl{"/usr/bin/systemctl"};
        std::chrono::milliseconds timeLimit{30000};
    };

    static constexpr const char* variableName = "EnableTRIM";
    static constexpr const char* timerUnit = "fstrim.timer";

    explicit TrimTimerVariableStore(Options options);
    TrimTimerVariableStore() : TrimTimerVariableStore(Options{}) {}

    std::optional<FirmwareValue> read(const std::string& name) const override;
    bool set(const std::string& name, const FirmwareValue& value) override;
    bool remove(const std::string& name) override;

    /// Whether a running systemd can switch the timer.
    bool canSwitch() const;

private:
    bool switchTimer(bool enable);

    Options options_;
};

}  // namespace platform
