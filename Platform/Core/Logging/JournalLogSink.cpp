/*
 * Sends each record to the systemd journal as one entry with separate fields, of which
 * KORVEL_SUBSYSTEM and SYSLOG_IDENTIFIER are the ones LogTool selects by.
 */
#include "Platform/Core/Logging/JournalLogSink.hpp"

#include <errno.h>

// The code location of this sink says nothing about the line; leave it out of the entry.
#define SD_JOURNAL_SUPPRESS_LOCATION 1
#include <systemd/sd-journal.h>

namespace platform {

JournalLogSink::JournalLogSink(std::string processName, LogMessageType minimumType)
    : processName_(processName.empty() ? std::string(program_invocation_short_name) : std::move(processName)),
      minimumType_(minimumType) {}

bool JournalLogSink::accepts(std::string_view, std::string_view, LogMessageType type) const {
    return type >= minimumType_;
}

void JournalLogSink::write(const LogRecord& record) noexcept {
    // A string_view promises no terminating zero, which %s needs, hence the copy.
    const std::string level(rawValue(record.type));
    // The null pointer ends the variadic list. Passing the message through %s keeps percent signs
    // in it literal.
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%i", syslogPriority(record.type),
                    "SYSLOG_IDENTIFIER=%s", processName_.c_str(), "KORVEL_SUBSYSTEM=%s", record.subsystem.c_str(),
                    "KORVEL_CATEGORY=%s", record.category.c_str(), "KORVEL_LEVEL=%s", level.c_str(), nullptr);
}

}  // namespace platform
