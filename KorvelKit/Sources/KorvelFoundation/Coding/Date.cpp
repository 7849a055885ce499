/*
 * Converts Date to and from the system clock and JSON. Clock conversions pass through Unix time as
 * a double, while JSON carries the seconds since the reference date unchanged.
 */
#include "KorvelFoundation/Coding/Date.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "KorvelFoundation/Coding/DecodingError.hpp"

namespace korvel {

Date Date::fromTimePoint(std::chrono::system_clock::time_point timePoint) {
    const std::chrono::duration<double> sinceEpoch = timePoint.time_since_epoch();
    return fromUnixTime(sinceEpoch.count());
}

Date Date::now() { return fromTimePoint(std::chrono::system_clock::now()); }

std::chrono::system_clock::time_point Date::timePoint() const {
    const std::chrono::duration<double> sinceEpoch(unixTime());
    // The cast drops any fraction smaller than the clock's tick, rounding toward zero.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

void to_json(nlohmann::json& json, const Date& date) { json = date.secondsSinceReferenceDate; }

void from_json(const nlohmann::json& json, Date& date) {
    if (!json.is_number()) {
        // The path is left empty because the enclosing decoder adds its key with prefixed().
        throw DecodingError(
            DecodingError::Code::typeMismatch, "",
            std::string("Expected a date (a number of seconds) but found ") + json.type_name() + " instead.");
    }
    const double seconds = json.get<double>();
    if (!std::isfinite(seconds)) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "",
                            "A date must be a finite number of seconds.");
    }
    // Assigned only after both checks, so a failed decode leaves the date as it was.
    date.secondsSinceReferenceDate = seconds;
}

}  // namespace korvel
