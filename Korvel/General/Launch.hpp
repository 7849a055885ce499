#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brenlow {
struct CommandLineHelp;
}

namespace korvel {

/// What the start-up decides before any window exists.
namespace Launch {

/// What `korvel --help` shows: the program, what it does and its one option.
brenlow::CommandLineHelp commandLine();

/// The flag our autostart entry passes.
inline constexpr const char* loginFlag = "--launched-at-login";

/// A start at login: our autostart entry's flag, or the session's autostart identifier.
bool launchedAtLogin(const std::vector<std::string>& arguments, const std::optional<std::string>& desktopAutostartId);

/// "Korvel 1.0 (1.0) launched from /usr/bin/korvel; minimumSystem=?; os=...; launchedAtLogin=false"; a missing
/// value reads "?".
std::string launchLogLine(const std::optional<std::string>& version, const std::optional<std::string>& build,
                          const std::optional<std::string>& minimumSystem, const std::string& path,
                          const std::string& os, bool launchedAtLogin);

/// The journal predicate with which feedback reports collect the product's lines.
std::string feedbackLogPredicate();

/// The launch sequence's steps, in order; tests replace them.
struct Steps {
    std::function<bool()> isOnDiskImage;
    std::function<void()> refuseDiskImage;  // warns, shows the alert; the program then ends
    std::function<void()> logLaunch;
    std::function<void()> startServices;
    std::function<void(bool launchedAtLogin)> startCoordinator;
};
/// Runs the steps; false when the program must end (a disk-image start).
bool run(const Steps& steps, bool launchedAtLogin);

}  // namespace Launch

}  // namespace korvel
