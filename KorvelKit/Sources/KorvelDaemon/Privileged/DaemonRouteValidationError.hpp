/*
 * Defines the exception for refused privileged requests, which carries a code for programs and a
 * description for people. One table links each code to its text, and both conversion functions
 * search it, so the two directions cannot disagree.
 */
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace korvel {

enum class DaemonRouteValidationErrorCode { pathNotAllowed, notAuthorized };

// A new enumerator needs a row here and a larger array size; without the row, rawValue returns an
// empty view for it.
inline constexpr std::array<std::pair<DaemonRouteValidationErrorCode, std::string_view>, 2>
    kDaemonRouteValidationErrorCodeTable{{
        {DaemonRouteValidationErrorCode::pathNotAllowed, "pathNotAllowed"},
        {DaemonRouteValidationErrorCode::notAuthorized, "notAuthorized"},
    }};

inline constexpr std::string_view rawValue(DaemonRouteValidationErrorCode code) {
    for (const auto& [value, raw] : kDaemonRouteValidationErrorCodeTable)
        if (value == code) return raw;
    return {};
}

// The match is exact and case-sensitive: "notAuthorized" gives its code, "NotAuthorized" gives
// none.
inline constexpr std::optional<DaemonRouteValidationErrorCode> daemonRouteValidationErrorCodeFromRawValue(
    std::string_view raw) {
    for (const auto& [value, name] : kDaemonRouteValidationErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A privileged request for something the route may not touch, or may touch only for an administrator.
class DaemonRouteValidationError : public std::runtime_error {
public:
    // The path goes into what() unchanged.
    static DaemonRouteValidationError pathNotAllowed(const std::string& path) {
        return {DaemonRouteValidationErrorCode::pathNotAllowed,
                "Path is not allowed for this privileged operation: " + path};
    }
    /// `what`: the change that was refused, e.g. a path or "switching TRIM".
    static DaemonRouteValidationError notAuthorized(const std::string& what) {
        return {DaemonRouteValidationErrorCode::notAuthorized,
                "Administrator rights are required for this privileged operation: " + what};
    }

    DaemonRouteValidationErrorCode code() const { return code_; }

private:
    // Private, so errors are made through the two factories, which keep code and wording paired;
    // not explicit, because their braced returns rely on that.
    DaemonRouteValidationError(DaemonRouteValidationErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}

    DaemonRouteValidationErrorCode code_;
};

}  // namespace korvel
