#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// Durations as text from the allowed calendar units: "2 days, 3 hours, 4 minutes" (full) or "3h 4m"
/// (abbreviated). Zero units are left out; the smallest allowed unit cuts the rest off (toward zero); a zero
/// duration shows that unit with 0. Unit names are English on every backend.
class DateComponentsFormatter {
public:
    enum class UnitsStyle { positional = 0, abbreviated = 1, shortStyle = 2, full = 3, spellOut = 4, brief = 5 };
    /// Calendar unit bits, as the platform numbers them.
    enum Units : std::uint32_t { day = 1u << 4, hour = 1u << 5, minute = 1u << 6, second = 1u << 7 };

    std::uint32_t allowedUnits = day | hour | minute | second;
    UnitsStyle unitsStyle = UnitsStyle::positional;

    /// The text for `seconds`; none for a value that is not finite.
    std::optional<std::string> string(double seconds) const;
};

}  // namespace platform
