#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Core/Logging/LogSink.hpp"

namespace platform {

/// The process-wide unified log: a set of sinks that every line goes to.
///
/// Until a program installs its own set, the only sink is the system journal (JournalLogSink), so nothing is
/// printed to the standard streams unless a StreamLogSink is installed on purpose (korvel-daemon --stderr). Tests
/// install a MemoryLogSink. Callable from any thread; a line goes to the sinks installed when it is written.
class UnifiedLog {
public:
    using SinkList = std::vector<std::shared_ptr<LogSink>>;

    /// Replaces all sinks (an empty list silences the log).
    static void setSinks(SinkList sinks);
    /// Adds one sink to the current set.
    static void addSink(std::shared_ptr<LogSink> sink);
    /// The current set.
    static SinkList sinks();

    /// True when at least one sink accepts this type for (subsystem, category).
    static bool isEnabled(std::string_view subsystem, std::string_view category, LogMessageType type);
    /// Hands the record to every sink that accepts it.
    static void write(const LogRecord& record) noexcept;
};

}  // namespace platform
