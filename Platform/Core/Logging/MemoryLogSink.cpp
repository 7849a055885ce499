#include "Platform/Core/Logging/MemoryLogSink.hpp"

namespace platform {

bool MemoryLogSink::accepts(std::string_view, std::string_view, LogMessageType type) const {
    return type >= minimumType_;
}

void MemoryLogSink::write(const LogRecord& record) noexcept {
    try {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
    } catch (...) {
        // Out of memory: the line is lost, logging still cannot fail.
    }
}

std::vector<LogRecord> MemoryLogSink::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace platform
