#include "KorvelFoundation/Timers/MemoryWatchdog.hpp"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {
namespace {

constexpr double kBytesPerMB = 1.0 / 1048576.0;

std::string oneDecimalUsage(double usedMB) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f MB used", usedMB);
    return buffer;
}

platform::Clock::Duration seconds(double value) {
    return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(value));
}

}  // namespace

std::string MemoryWatchdog::MemoryUsage::description() const { return oneDecimalUsage(usedMB); }

MemoryWatchdog::MemoryError::MemoryError()
    : std::runtime_error("Failed to read system memory"), code_(MemoryErrorCode::failedToRead) {}

MemoryWatchdog::MemoryError::MemoryError(MemoryUsage usage)
    : std::runtime_error("Exceeded memory limit: " + usage.description()),
      code_(MemoryErrorCode::exceededMemoryLimit),
      usage_(usage) {}

std::string MemoryWatchdog::MemoryError::errorDescription() const {
    if (code_ == MemoryErrorCode::failedToRead) return "failedToRead";
    return "exceededMemoryLimit(" + (usage_ ? usage_->description() : std::string()) + ")";
}

MemoryWatchdog::MemoryWatchdog(double limitInMB, double interval, Callback onMemoryLimitExceeded,
                               Environment environment)
    : limitInMB_(limitInMB), interval_(interval), environment_(std::move(environment)) {
    shared_->callback = std::move(onMemoryLimitExceeded);
    if (!environment_.residentSize) environment_.residentSize = &MemoryWatchdog::readResidentSize;
}

MemoryWatchdog::~MemoryWatchdog() {
    if (timer_) {
        timer_->setEventHandler({});
        timer_->cancel();
        // Never released suspended; ours ignores the resume after the cancel.
        if (state_ == State::suspended) timer_->resume();
    }
    timer_.reset();
    // Blocks already posted hold the shared part weakly; dropping ours leaves them nothing to call.
    shared_.reset();
    queue_.reset();
}

MemoryWatchdog::Callback MemoryWatchdog::onMemoryLimitExceeded() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->callback;
}

void MemoryWatchdog::setOnMemoryLimitExceeded(Callback callback) {
    std::lock_guard lock(shared_->mutex);
    shared_->callback = std::move(callback);
}

platform::DispatchQueue& MemoryWatchdog::queue() {
    if (!queue_)
        queue_ = std::make_shared<platform::DispatchQueue>("Memory Watchdog", platform::QualityOfService::background,
                                                           environment_.clock);
    return *queue_;
}

platform::DispatchTimer& MemoryWatchdog::timer() {
    if (!timer_) timer_ = std::make_unique<platform::DispatchTimer>(queue(), environment_.clock);
    return *timer_;
}

void MemoryWatchdog::start() {
    if (state_ != State::suspended) return;
    auto& source = timer();
    const auto every = seconds(interval_);
    source.scheduleAfter(every, every, platform::Clock::Duration::zero());
    // The tick is only ever run while the timer lives, and the timer dies with the watchdog.
    source.setEventHandler([this] { timerUpdate(); });
    state_ = State::running;
    source.resume();
}

void MemoryWatchdog::stop() {
    if (state_ != State::running) return;
    state_ = State::suspended;
    timer().suspend();
}

void MemoryWatchdog::timerUpdate() {
    const auto bytes = environment_.residentSize ? environment_.residentSize() : std::nullopt;
    if (!bytes) {
        brenlow::AppLogger::logError(MemoryError(), {__FILE__, "timerUpdate()", __LINE__});
        return;
    }
    const double usedMB = static_cast<double>(*bytes) * kBytesPerMB;
    if (usedMB > limitInMB_) {
        auto deliver = [weak = std::weak_ptr<Shared>(shared_), usedMB] {
            const auto shared = weak.lock();
            if (!shared) return;
            Callback callback;
            {
                std::lock_guard lock(shared->mutex);
                callback = shared->callback;
            }
            if (callback) callback(MemoryUsage{usedMB});
        };
        if (environment_.deliveryQueue) environment_.deliveryQueue->async(std::move(deliver));
        else platform::DispatchQueue::main().async(std::move(deliver));
    }
    brenlow::AppLogger::debug("MemoryWatchdog: " + brenlow::doubleDescription(usedMB) + " MB used, limit " +
                                  brenlow::doubleDescription(limitInMB_) + " MB",
                              {__FILE__, "timerUpdate()", __LINE__});
}

std::optional<std::uint64_t> MemoryWatchdog::readResidentSize() {
    std::ifstream file("/proc/self/statm");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    return residentSizeFromStatm(text.str(), static_cast<std::uint64_t>(pageSize));
}

std::optional<std::uint64_t> MemoryWatchdog::residentSizeFromStatm(std::string_view text, std::uint64_t pageSize) {
    // Fields: size resident shared text lib data dt, all in pages.
    std::uint64_t values[2];
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    for (auto& value : values) {
        while (position < end && *position == ' ') ++position;
        const auto [next, ec] = std::from_chars(position, end, value);
        if (ec != std::errc() || (next < end && *next != ' ' && *next != '\n')) return std::nullopt;
        position = next;
    }
    if (pageSize != 0 && values[1] > UINT64_MAX / pageSize) return std::nullopt;
    return values[1] * pageSize;
}

}  // namespace korvel
