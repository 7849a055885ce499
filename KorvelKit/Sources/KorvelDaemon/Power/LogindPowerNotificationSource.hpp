#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <systemd/sd-bus.h>

#include "KorvelDaemon/Power/PowerNotificationSource.hpp"
#include "Platform/Core/UniqueFd.hpp"


namespace korvel {

// logind's sleep notices on the system bus. A "delay" sleep inhibitor is held while the system is awake, so
// that logind waits for us before it suspends: PrepareForSleep(true) becomes systemWillSleep with an argument
// that names the held lock, and allowPowerChange with that argument releases it. PrepareForSleep(false)
// becomes systemHasPoweredOn, after the lock has been taken again for the next sleep.
class LogindPowerNotificationSource final : public PowerNotificationSource {
public:
    // Without an address: the system bus.
    explicit LogindPowerNotificationSource(std::optional<std::string> busAddress = std::nullopt);
    ~LogindPowerNotificationSource() override;
    LogindPowerNotificationSource(const LogindPowerNotificationSource&) = delete;
    LogindPowerNotificationSource& operator=(const LogindPowerNotificationSource&) = delete;

    bool registerForSystemPower(Callback callback) override;
    void run() override;
    void stop() override;
    void allowPowerChange(std::uint64_t messageArgument) override;
    std::string registrationFailure() const override { return failure_; }

private:
    static int onPrepareForSleep(sd_bus_message* message, void* userdata, sd_bus_error* error);
    bool openBus();
    bool takeInhibitor();
    void release();

    std::optional<std::string> busAddress_;
    Callback callback_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
    platform::UniqueFd inhibitor_;
    std::uint64_t lockGeneration_ = 0;  // names the lock now held, so a stale acknowledgement does nothing
    platform::UniqueFd wakeFd_;         // an eventfd that stop() writes to
    std::string failure_;
};

}  // namespace korvel
