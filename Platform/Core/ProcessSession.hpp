#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

/// Where a process runs for the user: its login session (logind's), and the display and runtime folder it was
/// given, which tell sessions apart where there is no logind.
struct ProcessSession {
    std::optional<std::string> loginSession;
    std::optional<std::string> display;         // DISPLAY, without a ".screen" suffix
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
    std::optional<std::string> runtimeDirectory;  // XDG_RUNTIME_DIR
    bool environmentKnown = false;  // false: the process's environment could not be read
    bool operator==(const ProcessSession&) const = default;

    /// The logind session of a process; none without logind or outside a session.
    using LoginSessionLookup = std::function<std::optional<std::string>(pid_t)>;
    static std::optional<std::string> logindSessionOf(pid_t pid);

    /// This process: its logind session and its environment as it is now.
    static ProcessSession current(const LoginSessionLookup& lookup = logindSessionOf);
    /// Another process from a /proc tree: its logind session and its environment as it was started
    /// (/proc/PID/environ, readable for the same user only).
    static ProcessSession of(pid_t pid, const std::filesystem::path& procRoot = "/proc",
                             const LoginSessionLookup& lookup = logindSessionOf);

    /// Whether `other` runs in this session: the same logind session when both have one; otherwise (no logind,
    /// or one of them outside any logind session) the same display (X11 and Wayland; none is the same as none,
    /// as for programs drawing offscreen) and the same runtime folder. A process whose environment cannot be
    /// read is never in it.
    bool contains(const ProcessSession& other) const;
};

}  // namespace platform
