/*
 * Turns three battery encodings of a manufacture date, a packed integer, six ASCII digits and a
 * marked serial number, into local-midnight dates. Each decoder pulls out its numbers, rejects
 * those outside its ranges, and hands them to localDate or, for a year and week, to localWeekDate.
 * Both of these build a std::tm and let mktime apply the local time zone, so the same input gives
 * a different instant in another zone.
 */
#include "KorvelDaemonStats/Battery/BatteryManufactureDate.hpp"

#include <ctime>
#include <string>

namespace korvel::BatteryManufactureDate {

std::optional<Date> localDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, while the callers pass calendar numbers;
    // the hour stays 0, which makes the result midnight.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_isdst = -1;  // whatever the local rules say for that day
    const std::time_t time = std::mktime(&parts);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return Date::fromUnixTime(static_cast<double>(time));
}

std::optional<Date> localWeekDate(int weekBasedYear, int week) {
    if (week < 1 || week > 53 || weekBasedYear < 1 || weekBasedYear > 9999) return std::nullopt;
    // ISO weeks: week 1 holds 4 January; weeks begin on Monday.
    std::tm january4{};
    january4.tm_year = weekBasedYear - 1900;
    january4.tm_mday = 4;
    // Noon keeps a daylight-saving shift from moving this probe to another day, as the weekday
    // mktime fills in is all that is wanted from it.
    january4.tm_hour = 12;
    january4.tm_isdst = -1;
    if (std::mktime(&january4) == static_cast<std::time_t>(-1)) return std::nullopt;
    // tm_wday counts from Sunday as 0; this makes Monday 0 and Sunday 6.
    const int daysSinceMonday = (january4.tm_wday + 6) % 7;

    std::tm monday{};
    monday.tm_year = weekBasedYear - 1900;
    // For week 1 of 2020, 4 January is a Saturday, so the day is 4 - 5 + 0 = -1, which mktime
    // turns into 30 December 2019.
    monday.tm_mday = 4 - daysSinceMonday + (week - 1) * 7;  // mktime carries the day into the right month
    monday.tm_isdst = -1;
    const std::time_t time = std::mktime(&monday);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return Date::fromUnixTime(static_cast<double>(time));
}

std::optional<Date> packed(std::int64_t value) {
    if (value <= 0 || value > 65535) return std::nullopt;
    // 20591 gives day 15, month 3 and year offset 40, so 15 March 2020.
    const int day = static_cast<int>(value & 31);
    const int month = static_cast<int>((value >> 5) & 15);
    const int yearOffset = static_cast<int>(value >> 9);
    if (day == 0 || yearOffset > 120 || month < 1 || month > 12) return std::nullopt;
    return localDate(1980 + yearOffset, month, day);
}

std::optional<Date> digits(std::uint64_t value) {
    if (value == 0) return std::nullopt;
    const std::uint64_t s = value + 0xffffcfcfcfcfcfd0ULL;  // takes '0' off each of the six low bytes
    // m takes the tens digits and n the ones, in lanes 16 bits apart, so one multiplication joins
    // all three pairs without a carry between them. The text "260316" gives 26 + 1992 = 2018,
    // month 3 and day 16, which becomes 15 below.
    const std::uint64_t m = s & 0xff00ff00ffULL;
    const std::uint64_t n = (s >> 8) & 0xff00ff00ffULL;
    const std::uint64_t r = 10 * m + n + 1992;
    const int year = static_cast<int>(r & 0xFFFF);
    const int month = static_cast<int>((r >> 16) & 0xFF);
    int day = static_cast<int>((r >> 32) & 0xFF);
    if (day > 1) --day;
    if (year < 1980 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return localDate(year, month, day);
}

std::optional<Date> fromSerialNumber(std::string_view serialNumber) {
    constexpr std::string_view mark = "D86";
    if (!serialNumber.starts_with(mark)) return std::nullopt;
    std::string rest;
    // Marks are dropped wherever they occur, not just at the start, before the digits are read by
    // position.
    for (std::size_t i = 0; i < serialNumber.size();) {
        if (serialNumber.substr(i, mark.size()) == mark) {
            i += mark.size();
            continue;
        }
        rest.push_back(serialNumber[i++]);
    }
    if (rest.empty() || rest[0] < '0' || rest[0] > '9') return std::nullopt;
    const int yearDigit = rest[0] - '0';
    // At most two characters are taken, so "D8657" is year digit 5 and week 7, while "D86512" is
    // week 12.
    const std::string weekText = rest.substr(1, 2);
    if (weekText.empty()) return std::nullopt;
    int week = 0;
    for (const char c : weekText) {
        if (c < '0' || c > '9') return std::nullopt;
        week = week * 10 + (c - '0');
    }
    // One digit covers ten years: 4 to 9 mean 2014 to 2019, and 0 to 3 mean 2020 to 2023.
    const int year = yearDigit > 3 ? 2010 + yearDigit : 2020 + yearDigit;
    return localWeekDate(year, week);
}

}  // namespace korvel::BatteryManufactureDate
