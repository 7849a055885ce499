#pragma once

#include <mutex>

#include "Platform/Core/Logging/LogSink.hpp"

namespace platform {

/// Writes each line, followed by a line feed, to a file descriptor (standard error for korvel-daemon --stderr).
/// The descriptor stays the caller's.
class StreamLogSink final : public LogSink {
public:
    explicit StreamLogSink(int fd = 2, LogMessageType minimumType = LogMessageType::debug)
        : fd_(fd), minimumType_(minimumType) {}

    bool accepts(std::string_view subsystem, std::string_view category, LogMessageType type) const override;
    void write(const LogRecord& record) noexcept override;

private:
    int fd_;
    LogMessageType minimumType_;
    std::mutex mutex_;  // keeps lines from different threads whole
};

}  // namespace platform
