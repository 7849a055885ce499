/*
 * Breaks a wall time into calendar fields, in local time or at a fixed offset, and leaves the text
 * to the installed backend.
 */
#include "Platform/Core/Formatting/DateFormatter.hpp"

#include <ctime>

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace platform {

std::string DateFormatter::string(Clock::WallTime time) const {
    // Floor keeps times before 1970 in the right second: -0.5 s becomes -1, not 0.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    std::tm parts{};
    if (utcOffset) {
        // Shifting the time and reading it as UTC yields the offset's wall clock.
        const std::time_t shifted = static_cast<std::time_t>(seconds + utcOffset->count());
        gmtime_r(&shifted, &parts);
    } else {
        const std::time_t t = static_cast<std::time_t>(seconds);
        localtime_r(&t, &parts);
    }
    const FormattingBackend::CalendarTime calendar{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    return FormattingBackend::current()->formatDate(calendar, dateFormat);
}

}  // namespace platform
