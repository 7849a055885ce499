#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

/// The command line of korvel-daemon.
///
///   --user     run unprivileged as the calling user, with the sockets in $XDG_RUNTIME_DIR/korvel
///   --stderr   also write the log to standard error
///   --help     print the usage and exit
///
/// Test settings, accepted only with --user and left out of the usage:
///   --program-path NAME=PATH   accept PATH as the program NAME ("korvel" or "korvel-monitor") instead of the
///                              executable of that name beside korvel-daemon; PATH must lie in the build tree
///   --memory-limit-mb N        the memory watchdog's limit (default 500)
///   --memory-interval S        seconds between the watchdog's measurements (default 300)
struct DaemonOptions {
    bool userMode = false;
    bool logToStandardError = false;
    bool showHelp = false;
    std::map<std::string, std::filesystem::path> programPaths;
    std::optional<double> memoryLimitMB;
    std::optional<double> memoryInterval;

    bool operator==(const DaemonOptions&) const = default;

    /// Parses the arguments after the program name. Throws DaemonOptionsError.
    static DaemonOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

enum class DaemonOptionsErrorCode { unknownOption, missingValue, invalidValue, needsUserMode };

inline constexpr std::array<std::pair<DaemonOptionsErrorCode, std::string_view>, 4> kDaemonOptionsErrorCodeTable{{
    {DaemonOptionsErrorCode::unknownOption, "unknownOption"},
    {DaemonOptionsErrorCode::missingValue, "missingValue"},
    {DaemonOptionsErrorCode::invalidValue, "invalidValue"},
    {DaemonOptionsErrorCode::needsUserMode, "needsUserMode"},
}};

inline constexpr std::string_view rawValue(DaemonOptionsErrorCode code) {
    for (const auto& [value, raw] : kDaemonOptionsErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<DaemonOptionsErrorCode> daemonOptionsErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kDaemonOptionsErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A command line that korvel-daemon does not accept; what() names the option.
class DaemonOptionsError : public std::runtime_error {
public:
    DaemonOptionsError(DaemonOptionsErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    DaemonOptionsErrorCode code() const { return code_; }

private:
    DaemonOptionsErrorCode code_;
};

}  // namespace korvel
