/*
 * Splits a duration into the allowed units, from the largest down, and joins the non-zero counts
 * as text.
 */
#include "Platform/Core/Formatting/DateComponentsFormatter.hpp"

#include <array>
#include <cmath>
#include <string_view>

namespace platform {

namespace {
struct UnitName {
    std::uint32_t bit;
    std::int64_t seconds;
    std::string_view singular, plural, abbreviation;
};
// Must stay ordered from largest to smallest, since each unit divides what the one before left
// over.
constexpr std::array<UnitName, 4> kUnits{{
    {DateComponentsFormatter::day, 86'400, "day", "days", "d"},
    {DateComponentsFormatter::hour, 3'600, "hour", "hours", "h"},
    {DateComponentsFormatter::minute, 60, "minute", "minutes", "m"},
    {DateComponentsFormatter::second, 1, "second", "seconds", "s"},
}};
}  // namespace

std::optional<std::string> DateComponentsFormatter::string(double seconds) const {
    // The bound lies below 2^53, so whole seconds are exact in a double and fit the int64. Larger
    // values give no text either.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return std::nullopt;
    std::uint32_t allowed = allowedUnits & (day | hour | minute | second);
    // Falling back to all units also ensures that smallest is set by the loop.
    if (allowed == 0) allowed = day | hour | minute | second;
    const bool negative = seconds < 0;
    std::int64_t rest = static_cast<std::int64_t>(std::trunc(std::fabs(seconds)));

    std::string text;
    const UnitName* smallest = nullptr;
    for (const auto& unit : kUnits) {
        if (!(allowed & unit.bit)) continue;
        smallest = &unit;
        const std::int64_t count = rest / unit.seconds;
        // What a disallowed unit would have taken passes to the next allowed one: 3,725 seconds
        // with only hours and seconds give "1h 125s" when abbreviated.
        rest %= unit.seconds;
        if (count == 0) continue;
        if (!text.empty()) text += unitsStyle == UnitsStyle::full || unitsStyle == UnitsStyle::shortStyle ? ", " : " ";
        text += std::to_string(count);
        if (unitsStyle == UnitsStyle::full) text += " " + std::string(count == 1 ? unit.singular : unit.plural);
        else text += unit.abbreviation;
    }
    // Nothing reached a whole unit. The minus sign is left out here, so -0.5 gives a plain zero.
    if (text.empty()) {
        text = "0";
        text += unitsStyle == UnitsStyle::full ? " " + std::string(smallest->plural) : std::string(smallest->abbreviation);
    } else if (negative) {
        text.insert(0, "-");
    }
    return text;
}

}  // namespace platform
