#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// Why a child process could not be started or watched.
enum class ProcessErrorCode { relativeExecutable, invalidArgument, pipeFailed, spawnFailed, waitFailed };

inline constexpr std::array<std::pair<ProcessErrorCode, std::string_view>, 5> kProcessErrorCodeTable{{
    {ProcessErrorCode::relativeExecutable, "relativeExecutable"},
    {ProcessErrorCode::invalidArgument, "invalidArgument"},
    {ProcessErrorCode::pipeFailed, "pipeFailed"},
    {ProcessErrorCode::spawnFailed, "spawnFailed"},
    {ProcessErrorCode::waitFailed, "waitFailed"},
}};

inline constexpr std::string_view rawValue(ProcessErrorCode code) {
    for (const auto& [value, raw] : kProcessErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<ProcessErrorCode> processErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kProcessErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// The error of Subprocess and ProcessRunner: a code and a readable description naming the executable.
class ProcessError : public std::runtime_error {
public:
    ProcessError(ProcessErrorCode code, const std::string& description, int systemError = 0)
        : std::runtime_error(description), code_(code), systemError_(systemError) {}
    ProcessErrorCode code() const { return code_; }
    /// The errno behind the failure, or 0.
    int systemError() const { return systemError_; }

private:
    ProcessErrorCode code_;
    int systemError_;
};

}  // namespace platform
