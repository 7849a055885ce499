#include "KorvelDaemon/Power/SystemPowerObserver.hpp"

#include <pthread.h>

#include <algorithm>
#include <future>
#include <string>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/Power/LogindPowerNotificationSource.hpp"

namespace korvel {

namespace {

// The kernel keeps 15 characters of a thread name: keep the distinctive end of ours.
void nameCurrentThread(std::string_view name) {
    const auto dot = name.rfind('.');
    std::string shortName(dot == std::string_view::npos ? name : name.substr(dot + 1));
    shortName.resize(std::min<std::size_t>(shortName.size(), 15));
    pthread_setname_np(pthread_self(), shortName.c_str());
}

}  // namespace

SystemPowerObserver::SystemPowerObserver(Handler handler, std::unique_ptr<PowerNotificationSource> source)
    : handler_(std::move(handler)),
      source_(source ? std::move(source) : std::make_unique<LogindPowerNotificationSource>()) {}

SystemPowerObserver::~SystemPowerObserver() { stop(); }

bool SystemPowerObserver::start() {
    if (thread_.joinable()) return true;

    std::promise<bool> registration;
    auto registered = registration.get_future();
    std::thread thread([this, &registration] {
        nameCurrentThread(threadName);
        const bool success = registerOnCurrentThread();
        registration.set_value(success);  // `registration` must not be touched after this
        if (success) source_->run();
    });
    const bool success = registered.get();
    if (!success) {
        thread.join();  // the thread ends right after a failed registration
        return false;
    }
    thread_ = std::move(thread);
    return true;
}

bool SystemPowerObserver::registerOnCurrentThread() {
    if (registered_) return true;
    const bool success = source_->registerForSystemPower(
        [this](std::uint32_t type, std::uint64_t argument) { handle(type, argument); });
    if (success) {
        registered_ = true;
        brenlow::AppLogger::infoWithCategory("Registered daemon power observer.", "lifecycle");
    } else {
        // Said once, with the reason and what the daemon goes without.
        const std::string reason = source_->registrationFailure();
        brenlow::AppLogger::warningWithCategory(
            "Failed to register daemon power observer." + (reason.empty() ? std::string() : " Reason: " + reason + ".") +
                " Sleep and wake are not handled: statistics are not paused before sleep nor refreshed after wake.",
            "lifecycle");
    }
    return success;
}

void SystemPowerObserver::handle(std::uint32_t messageType, std::uint64_t messageArgument) {
    switch (messageType) {
        case PowerMessage::systemHasPoweredOn:
            brenlow::AppLogger::infoWithCategory("System woke; refreshing daemon stats.", "power");
            if (handler_) handler_(Event::didWake);
            break;
        case PowerMessage::systemWillSleep:
            brenlow::AppLogger::infoWithCategory("System will sleep; suspending daemon stats.", "power");
            if (handler_) handler_(Event::willSleep);
            // The handler only enqueues the engine's suspension, so the sleep is not held up by it.
            if (registered_ && messageArgument != 0) source_->allowPowerChange(messageArgument);
            break;
        case PowerMessage::canSystemSleep:
            if (registered_ && messageArgument != 0) source_->allowPowerChange(messageArgument);
            break;
        default:
            break;
    }
}

void SystemPowerObserver::stop() {
    if (!thread_.joinable()) return;
    // run() returns once it has finished the message in hand, so no message is handled after the join.
    source_->stop();
    thread_.join();
    registered_ = false;
}

}  // namespace korvel
