#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Which service manager a command goes to: the system's, or one user's own.
struct LaunchDomain {
    enum class Kind { system, user };

    Kind kind = Kind::system;
    uid_t uid = 0;  // for user
    gid_t gid = 0;  // for user
    /// For user: the user's configuration folder where it is not the default (its XDG_CONFIG_HOME, once the
    /// daemon has taken it as the user's own), given to the tool so that it looks for the user's units there.
    std::optional<std::string> configHome;

    static LaunchDomain system() { return {}; }
    static LaunchDomain user(uid_t uid, gid_t gid, std::optional<std::string> configHome = std::nullopt) {
        return {Kind::user, uid, gid, std::move(configHome)};
    }
    /// "system", or "user/<uid>".
    std::string text() const;

    bool operator==(const LaunchDomain&) const = default;
};

/// What one run of the tool gave.
struct LaunchControlResult {
    std::vector<std::string> command;  // systemctl's arguments as run, "--user" included
    std::optional<int> exitCode;       // none: ended by a signal or the time limit
    bool timedOut = false;
    std::string output;                // standard output, then standard error

    bool succeeded() const { return !timedOut && exitCode == 0; }
    bool operator==(const LaunchControlResult&) const = default;
};

/// The launch-control tool of this system: systemd's systemctl, run by absolute path with an argument list,
/// its output drained and a time limit applied.
///
/// A user domain's command goes to that user's own manager (`systemctl --user`). Run by that user, the tool gets
/// this process's environment (the session's runtime folder and bus, the XDG folders; the standard runtime folder
/// and bus of the user where they are missing), so it asks the manager this session has. When the daemon runs as
/// root for another user, the tool runs as that user (setpriv with the user's ids and groups) with the user's
/// standard runtime folder and session bus and nothing else of ours, so it can do nothing the user could not. A
/// domain's `configHome` is the tool's XDG_CONFIG_HOME in either case.
class LaunchControl {
public:
    struct Options {
        std::filesystem::path systemctl{"/usr/bin/systemctl"};
        std::filesystem::path setpriv{"/usr/bin/setpriv"};
        std::chrono::milliseconds timeLimit{30000};
        std::optional<uid_t> effectiveUser;  // none: this process's (tests pretend to be root or not)
    };

    explicit LaunchControl(Options options);
    LaunchControl() : LaunchControl(Options{}) {}

    /// Throws platform::ProcessError when the tool cannot be started; a tool that runs and fails is a result.
    LaunchControlResult run(const LaunchDomain& domain, const std::vector<std::string>& arguments) const;

    const Options& options() const { return options_; }

private:
    Options options_;
};

/// A name systemctl takes as one unit and never as an option: letters, digits and ":-_.\@", not beginning
/// with "-", at most 255 bytes, with a type suffix.
bool isValidUnitName(const std::string& name);

}  // namespace platform
