/*
 * Expands a date pattern in one pass from left to right: quoted text is copied, and each run of
 * one repeated letter becomes a field of the given time, with the run's length as its minimum
 * width.
 */
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

#include <cstdio>

namespace platform {

namespace {
// The width counts digits without the sign, so -5 at width 2 is "-05"; longer numbers are never
// cut.
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}
}  // namespace

std::string PlainFormattingBackend::formatDate(const CalendarTime& time, std::string_view pattern) const {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        if (letter == '\'') {  // quoted literal; '' is a quote
            std::size_t end = i + 1;
            if (end < pattern.size() && pattern[end] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            while (end < pattern.size() && pattern[end] != '\'') out += pattern[end++];
            // Steps past the closing quote. Without one, the literal runs to the end of the
            // pattern and the loop stops.
            i = end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
        switch (letter) {
        // Only "yy" shortens the year (2000 gives "00"); other lengths just pad it.
        case 'y': out += run == 2 ? padded(time.year % 100, 2) : padded(time.year, run); break;
        case 'M': out += padded(time.month, run); break;
        case 'd': out += padded(time.day, run); break;
        case 'H': out += padded(time.hour, run); break;
        // Hours 0 and 12 both show as 12, and 23 as 11.
        case 'h': out += padded(time.hour % 12 == 0 ? 12 : time.hour % 12, run); break;
        case 'm': out += padded(time.minute, run); break;
        case 's': out += padded(time.second, run); break;
        case 'a': out += time.hour < 12 ? "AM" : "PM"; break;
        // Separators and letters without a case here are copied as they stand.
        default: out.append(run, letter); break;
        }
        i += run;
    }
    return out;
}

}  // namespace platform
