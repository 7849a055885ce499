#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "KorvelDaemon/Power/PowerNotificationSource.hpp"

namespace korvel {

// Listens to the system's power messages on a thread of its own: before sleep it tells its handler and then
// acknowledges the sleep, after wake it tells its handler. The handler runs on the observer's thread and must
// only hand work on (the daemon enqueues on the statistics engine's queue).
class SystemPowerObserver {
public:
    enum class Event { willSleep, didWake };

    using Handler = std::function<void(Event)>;

    static constexpr std::string_view threadName = "org.brenlow.KorvelDaemon.PowerObserver";

    // Nothing starts until start(). Without a source, the system's own (logind) is used.
    explicit SystemPowerObserver(Handler handler, std::unique_ptr<PowerNotificationSource> source = nullptr);
    // Stops the thread and releases the registration.
    ~SystemPowerObserver();
    SystemPowerObserver(const SystemPowerObserver&) = delete;
    SystemPowerObserver& operator=(const SystemPowerObserver&) = delete;

    // Starts the thread and registers on it, waiting until the registration has been attempted. True when
    // registered or already running; on false no thread is left running.
    bool start();

    bool isRunning() const { return thread_.joinable(); }

private:
    bool registerOnCurrentThread();
    void handle(std::uint32_t messageType, std::uint64_t messageArgument);
    void stop();

    Handler handler_;
    std::unique_ptr<PowerNotificationSource> source_;
    std::atomic<bool> registered_{false};
    std::thread thread_;
};

}  // namespace korvel
