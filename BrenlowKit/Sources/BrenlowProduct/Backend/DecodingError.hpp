#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace brenlow {

enum class DecodingErrorCode { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

inline constexpr std::array<std::pair<DecodingErrorCode, std::string_view>, 4> kDecodingErrorCodeTable{{
    {DecodingErrorCode::keyNotFound, "keyNotFound"},
    {DecodingErrorCode::valueNotFound, "valueNotFound"},
    {DecodingErrorCode::typeMismatch, "typeMismatch"},
    {DecodingErrorCode::dataCorrupted, "dataCorrupted"},
}};

inline constexpr std::string_view rawValue(DecodingErrorCode code) {
    for (const auto& [value, raw] : kDecodingErrorCodeTable)
        if (value == code) return raw;
    return {};
}

/// A JSON document that is not the record it should be: a required key absent or null, a value of the wrong type,
/// an unknown enumeration text, a date that cannot be read, or text that is not JSON at all.
class DecodingError : public std::runtime_error {
public:
    DecodingError(DecodingErrorCode code, std::string path, const std::string& description)
        : std::runtime_error(description), code_(code), path_(std::move(path)) {}
    DecodingErrorCode code() const { return code_; }
    /// Where in the document, as key names and indices joined by "." ("topics.3.status").
    const std::string& path() const { return path_; }

private:
    DecodingErrorCode code_;
    std::string path_;
};

}  // namespace brenlow
