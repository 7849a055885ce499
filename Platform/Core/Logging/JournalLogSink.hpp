#pragma once

#include <string>

#include "Platform/Core/Logging/LogSink.hpp"

namespace platform {

/// Writes lines to the systemd journal with sd_journal_send. Fields: MESSAGE, PRIORITY (from the type),
/// SYSLOG_IDENTIFIER (the process name), KORVEL_SUBSYSTEM, KORVEL_CATEGORY and KORVEL_LEVEL (the type's raw value).
/// Without a journal (no journald socket) lines are dropped silently.
class JournalLogSink final : public LogSink {
public:
    /// `processName`: empty takes the name the program was started with (program_invocation_short_name).
    explicit JournalLogSink(std::string processName = {}, LogMessageType minimumType = LogMessageType::debug);

    const std::string& processName() const { return processName_; }

    bool accepts(std::string_view subsystem, std::string_view category, LogMessageType type) const override;
    void write(const LogRecord& record) noexcept override;

private:
    std::string processName_;
    LogMessageType minimumType_;
};

}  // namespace platform
