/*
 * Stores records under a mutex, so that tests can read back what was logged from any thread.
 */
#pragma once

#include <mutex>
#include <vector>

#include "Platform/Core/Logging/LogSink.hpp"

namespace platform {

/// Keeps every accepted line in memory, for tests.
class MemoryLogSink final : public LogSink {
public:
    explicit MemoryLogSink(LogMessageType minimumType = LogMessageType::debug) : minimumType_(minimumType) {}

    bool accepts(std::string_view subsystem, std::string_view category, LogMessageType type) const override;
    void write(const LogRecord& record) noexcept override;

    // Returns a copy made under the lock, which later writes do not change.
    std::vector<LogRecord> records() const;
    void clear();

private:
    LogMessageType minimumType_;
    // Mutable so that the const records() can lock it.
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

}  // namespace platform
