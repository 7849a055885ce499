#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/DispatchTimer.hpp"

namespace korvel {

/// Measures the resident memory of its own process every `interval` seconds and calls its owner back, on the
/// delivery queue (the main queue unless told otherwise), whenever a measurement is strictly above the limit.
/// It never stops anything itself and keeps no latch: while the process stays above the limit, every tick posts
/// another callback. Each measurement is also logged at debug level; a failed read is logged as an error.
///
/// start, stop and state are meant for one owning thread; the callback may be replaced from any thread.
class MemoryWatchdog {
public:
    enum class State { suspended, running };

    struct MemoryUsage {
        double usedMB = 0;  // 1 MB = 1,048,576 bytes
        /// "523.5 MB used": one decimal.
        std::string description() const;
        bool operator==(const MemoryUsage&) const = default;
    };

    enum class MemoryErrorCode { exceededMemoryLimit, failedToRead };

    class MemoryError : public std::runtime_error, public brenlow::AppLogger::DescribedError {
    public:
        /// failedToRead: "Failed to read system memory".
        MemoryError();
        /// exceededMemoryLimit: "Exceeded memory limit: " + the usage's description.
        explicit MemoryError(MemoryUsage usage);
        MemoryErrorCode code() const { return code_; }
        /// The case: "failedToRead", or "exceededMemoryLimit(523.5 MB used)".
        std::string errorDescription() const override;
        const std::optional<MemoryUsage>& usage() const { return usage_; }

    private:
        MemoryErrorCode code_;
        std::optional<MemoryUsage> usage_;
    };

    using Callback = std::function<void(MemoryUsage)>;
    /// The resident size of the process in bytes, or none when it cannot be read.
    using ResidentSizeReader = std::function<std::optional<std::uint64_t>()>;

    /// What a watchdog runs on; tests replace each part.
    struct Environment {
        std::shared_ptr<platform::Clock> clock;                  // none: the system clock
        std::shared_ptr<platform::DispatchQueue> deliveryQueue;  // none: the main queue
        ResidentSizeReader residentSize;                         // none: readResidentSize()
    };

    MemoryWatchdog(double limitInMB, double interval, Callback onMemoryLimitExceeded = {}, Environment environment = {});
    /// Cancels the timer; a callback posted before and not yet run finds no watchdog and does nothing.
    ~MemoryWatchdog();
    MemoryWatchdog(const MemoryWatchdog&) = delete;
    MemoryWatchdog& operator=(const MemoryWatchdog&) = delete;

    double limitInMB() const { return limitInMB_; }
    double interval() const { return interval_; }
    State state() const { return state_; }

    Callback onMemoryLimitExceeded() const;
    void setOnMemoryLimitExceeded(Callback callback);

    /// When suspended: schedules the next measurement one interval from now, repeating, and resumes.
    void start();
    /// When running: suspends; intervals that pass while stopped are not made up.
    void stop();
    /// One measurement (the timer calls it on the watchdog's queue, "Memory Watchdog").
    void timerUpdate();

    /// The resident size from /proc/self/statm (resident pages times the page size).
    static std::optional<std::uint64_t> readResidentSize();
    /// The resident bytes in the text of a statm file ("size resident shared ..."), or none when malformed.
    static std::optional<std::uint64_t> residentSizeFromStatm(std::string_view text, std::uint64_t pageSize);

private:
    struct Shared {
        std::mutex mutex;
        Callback callback;
    };
    platform::DispatchQueue& queue();
    platform::DispatchTimer& timer();

    double limitInMB_;
    double interval_;
    Environment environment_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::unique_ptr<platform::DispatchTimer> timer_;
    State state_ = State::suspended;
};

}  // namespace korvel
