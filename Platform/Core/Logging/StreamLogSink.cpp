/*
 * Writes each record's message and a line feed to a descriptor, dropping the line on failure;
 * subsystem, category and type are not printed.
 */
#include "Platform/Core/Logging/StreamLogSink.hpp"

#include <errno.h>
#include <unistd.h>

#include <string>

namespace platform {

bool StreamLogSink::accepts(std::string_view, std::string_view, LogMessageType type) const {
    return type >= minimumType_;
}

void StreamLogSink::write(const LogRecord& record) noexcept {
    try {
        std::string text = record.message;
        text.push_back('\n');
        // Held until the last byte is out, because one line may take several writes.
        std::lock_guard lock(mutex_);
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            // A short write advances data, and the loop sends the remainder.
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                return;  // a closed or full stream loses the line; logging never fails
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    } catch (...) {
    }
}

}  // namespace platform
