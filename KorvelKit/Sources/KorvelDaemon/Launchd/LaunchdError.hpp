#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel::Launchd {

enum class ErrorCode { invalidURL, processFailed, missingConsoleUser, unchanged };

inline constexpr std::array<std::pair<ErrorCode, std::string_view>, 4> kErrorCodeTable{{
    {ErrorCode::invalidURL, "invalidURL"},
    {ErrorCode::processFailed, "processFailed"},
    {ErrorCode::missingConsoleUser, "missingConsoleUser"},
    {ErrorCode::unchanged, "unchanged"},
}};

inline constexpr std::string_view rawValue(ErrorCode code) {
    for (const auto& [value, raw] : kErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<ErrorCode> errorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A launch item that cannot be switched.
class Error : public std::runtime_error {
public:
    /// "Invalid launch item URL: <path>"
    static Error invalidURL(const std::string& path);
    /// "systemctl <arguments> failed with exit code <n>: <output>"
    static Error processFailed(std::vector<std::string> arguments, int exitCode, std::string output);
    /// "No active console user is available for this launch agent."
    static Error missingConsoleUser();
    /// "systemctl <description>": a switch the tool reported as made that the manager's state, read back, does not
    /// show ("disable x.service changed nothing: systemd lists x.service as static"). `arguments` are the reading's.
    static Error unchanged(std::vector<std::string> arguments, const std::string& description);

    ErrorCode code() const { return code_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }

private:
    Error(ErrorCode code, const std::string& description) : std::runtime_error(description), code_(code) {}

    ErrorCode code_;
    std::vector<std::string> arguments_;
    int exitCode_ = 0;
    std::string output_;
};

}  // namespace korvel::Launchd
