#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Logging/LogMessageType.hpp"

namespace platform {

/// One line handed to the unified log.
struct LogRecord {
    std::string subsystem;
    std::string category;
    LogMessageType type = LogMessageType::standard;
    std::string message;

    bool operator==(const LogRecord&) const = default;
};

/// A destination of the unified log. Sinks are called from any thread, possibly concurrently, and must never
/// throw: logging cannot fail.
class LogSink {
public:
    virtual ~LogSink() = default;
    /// Whether a line of this type for (subsystem, category) would be kept; asked before the line is built.
    virtual bool accepts(std::string_view subsystem, std::string_view category, LogMessageType type) const = 0;
    virtual void write(const LogRecord& record) noexcept = 0;
};

}  // namespace platform
