#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"

namespace platform {

enum class PropertyListErrorCode { invalidData, unsupportedValue };

inline constexpr std::array<std::pair<PropertyListErrorCode, std::string_view>, 2> kPropertyListErrorCodeTable{{
    {PropertyListErrorCode::invalidData, "invalidData"},
    {PropertyListErrorCode::unsupportedValue, "unsupportedValue"},
}};

inline constexpr std::string_view rawValue(PropertyListErrorCode code) {
    for (const auto& [value, raw] : kPropertyListErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<PropertyListErrorCode> propertyListErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kPropertyListErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

class PropertyListError : public std::runtime_error {
public:
    PropertyListError(PropertyListErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    PropertyListErrorCode code() const { return code_; }

private:
    PropertyListErrorCode code_;
};

/// Property-list encoding and decoding over libplist. Reads XML and binary property lists (the encoding is
/// detected from the bytes); writes XML, version 1.0.
///
/// Limits of the backing library: integers are 64-bit signed (an unsigned value above 2^63-1 reads back
/// negative); dates are kept within 68 years of the 2001 reference date (the
/// library's 32-bit seconds), to the second in XML; the old text encoding of property lists is not read.
struct PropertyListSerialization {
    /// Throws PropertyListError(invalidData) when the bytes are not a property list (empty input included).
    static PropertyListValue parse(std::string_view bytes);
    /// The XML encoding. Throws PropertyListError(unsupportedValue) for a text or key that is not valid UTF-8
    /// or contains a NUL (it could not be read back as written), and for a date outside the range above.
    static std::string xmlData(const PropertyListValue& value);
    /// The binary encoding (for fixtures and tests; the programs write XML). Same errors as xmlData.
    static std::string binaryData(const PropertyListValue& value);
};

}  // namespace platform
