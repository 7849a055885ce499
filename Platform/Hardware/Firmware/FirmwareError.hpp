/*
 * Defines the firmware error codes, their text forms and the exception that carries a code beside
 * its message, with one table serving both directions of conversion.
 */
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class FirmwareErrorCode { unavailable };

// A new code needs a row here and a larger array size; without a row rawValue gives an empty text
// and the reverse lookup never finds it.
inline constexpr std::array<std::pair<FirmwareErrorCode, std::string_view>, 1> kFirmwareErrorCodeTable{{
    {FirmwareErrorCode::unavailable, "unavailable"},
}};

inline constexpr std::string_view rawValue(FirmwareErrorCode code) {
    for (const auto& [value, raw] : kFirmwareErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<FirmwareErrorCode> firmwareErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kFirmwareErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A firmware setting that this system has no way to change.
class FirmwareError : public std::runtime_error {
public:
    FirmwareError(FirmwareErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    FirmwareErrorCode code() const { return code_; }

private:
    FirmwareErrorCode code_;
};

}  // namespace platform
