#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korvel {

// The system's power messages as the power observer receives them. The values are those of the power
// management interface the observer was designed against, so a message that is none of these stays
// recognisable as "other" and is ignored.
namespace PowerMessage {
inline constexpr std::uint32_t canSystemSleep = 0xE0000270;      // idle-sleep query
inline constexpr std::uint32_t systemWillSleep = 0xE0000280;     // sleep is coming; acknowledge it
inline constexpr std::uint32_t systemHasPoweredOn = 0xE0000300;  // back from sleep
inline constexpr std::uint32_t systemWillPowerOn = 0xE0000320;   // early wake notice, unused
}  // namespace PowerMessage

// Where the system's power messages come from: logind on Linux, a fake in tests. One observer thread calls
// registerForSystemPower, then run, which delivers each message to the callback on that same thread until
// stop is called. A message's argument identifies the power change; passing it to allowPowerChange lets that
// change go ahead (0 means there is nothing to acknowledge).
class PowerNotificationSource {
public:
    using Callback = std::function<void(std::uint32_t messageType, std::uint64_t messageArgument)>;

    virtual ~PowerNotificationSource() = default;

    // On the observer thread. False when the system's power notifications cannot be had; the source then
    // holds nothing.
    virtual bool registerForSystemPower(Callback callback) = 0;
    // On the observer thread, after a successful registration: delivers messages until stop.
    virtual void run() = 0;
    // From any thread: makes run return (at once when it has not started yet).
    virtual void stop() = 0;
    // On the observer thread, from within the callback or after it.
    virtual void allowPowerChange(std::uint64_t messageArgument) = 0;
    // After a failed registration: why, in a few words ("no system bus: ..."); empty when unknown.
    virtual std::string registrationFailure() const { return {}; }
};

}  // namespace korvel
