#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "KorvelFoundation/Coding/Date.hpp"

namespace korvel::BatteryManufactureDate {

// The three ways a battery gives its manufacture date, each a local-midnight date or nothing.

// Smart-battery packed form: day in bits 0-4, month in bits 5-8, years after 1980 from bit 9.
std::optional<Date> packed(std::int64_t value);
// Six ASCII digits in the six low bytes, least significant first: two digits of year after 1992, of
// month and of day (the day one too high above 1).
std::optional<Date> digits(std::uint64_t value);
// Serial numbers beginning "D86": a year digit and a one- or two-digit week after the marks are removed.
std::optional<Date> fromSerialNumber(std::string_view serialNumber);

// Local midnight of a calendar day; nothing when the parts are out of range.
std::optional<Date> localDate(int year, int month, int day);
// Local midnight of the Monday of an ISO week of a week-based year; nothing for weeks outside 1 to 53.
std::optional<Date> localWeekDate(int weekBasedYear, int week);

}  // namespace korvel::BatteryManufactureDate
