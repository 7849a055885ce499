/*
 * Names the ways writing an image can fail and carries one of them in an exception beside its
 * message. A single constexpr table pairs codes with names, and both lookups scan it, so the two
 * directions agree.
 */
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brenlow {

enum class ImageErrorCode { encodingFailed, writeFailed };

inline constexpr std::array<std::pair<ImageErrorCode, std::string_view>, 2> kImageErrorCodeTable{{
    {ImageErrorCode::encodingFailed, "encodingFailed"},
    {ImageErrorCode::writeFailed, "writeFailed"},
}};

inline constexpr std::string_view rawValue(ImageErrorCode code) {
    for (const auto& [value, raw] : kImageErrorCodeTable)
        if (value == code) return raw;
    // A code without a row in the table gives an empty view.
    return {};
}

// The name must match exactly, including case: "writeFailed" is found, "WriteFailed" gives none.
inline constexpr std::optional<ImageErrorCode> imageErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kImageErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// Writing an image failed: it could not be encoded, or the file could not be written.
class ImageError : public std::runtime_error {
public:
    ImageError(ImageErrorCode code, const std::string& description) : std::runtime_error(description), code_(code) {}
    ImageErrorCode code() const { return code_; }

private:
    ImageErrorCode code_;
};

}  // namespace brenlow
