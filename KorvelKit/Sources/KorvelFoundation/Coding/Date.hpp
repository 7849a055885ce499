#pragma once

#include <chrono>
#include <compare>
#include <nlohmann/json_fwd.hpp>

namespace korvel {

// A point in time as the records carry it: seconds (with fraction) since 2001-01-01 00:00:00 UTC, the
// reference date of the encoded form. Comparison is by instant.
struct Date {
    // 2001-01-01T00:00:00Z in Unix time.
    static constexpr double unixTimeOfReferenceDate = 978307200.0;

    double secondsSinceReferenceDate = 0;

    static constexpr Date fromUnixTime(double unixSeconds) {
        return Date{unixSeconds - unixTimeOfReferenceDate};
    }
    static Date fromTimePoint(std::chrono::system_clock::time_point timePoint);
    // The wall clock. Code that must be testable takes a Date (or a clock) from its caller instead.
    static Date now();

    constexpr double unixTime() const { return secondsSinceReferenceDate + unixTimeOfReferenceDate; }
    std::chrono::system_clock::time_point timePoint() const;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Encoded as one number; integers are accepted, NaN and infinities (possible in CBOR) are not.
void to_json(nlohmann::json& json, const Date& date);
void from_json(const nlohmann::json& json, Date& date);

}  // namespace korvel
