#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Platform/Core/Clock.hpp"

namespace platform {

/// Wall times as text with a fixed date format ("yyyy-MM-dd HH:mm"), in the local time zone or at a fixed offset
/// from UTC.
class DateFormatter {
public:
    std::string dateFormat;
    std::optional<std::chrono::seconds> utcOffset;  // none: the local time zone

    std::string string(Clock::WallTime time) const;
};

}  // namespace platform
