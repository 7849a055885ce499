/*
 * Swaps the shared log sinks for a single in-memory one on construction and puts the earlier sinks
 * back on destruction, so a test can count what was logged in between.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel::testing_support {

// Captures the lines logged while it lives.
class LogCapture {
public:
    // The earlier sinks are read before setSinks replaces them; nested captures must end in
    // reverse order.
    LogCapture() : sink_(std::make_shared<platform::MemoryLogSink>()), previous_(platform::UnifiedLog::sinks()) {
        platform::UnifiedLog::setSinks({sink_});
    }
    ~LogCapture() { platform::UnifiedLog::setSinks(previous_); }

    // Counts matching records, not occurrences within a message.
    std::size_t count(const std::string& text) const {
        const auto records = sink_->records();
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const auto& record) {
            return record.message.find(text) != std::string::npos;
        }));
    }
    std::size_t lines() const { return sink_->records().size(); }

private:
    std::shared_ptr<platform::MemoryLogSink> sink_;
    platform::UnifiedLog::SinkList previous_;
};

}  // namespace korvel::testing_support
