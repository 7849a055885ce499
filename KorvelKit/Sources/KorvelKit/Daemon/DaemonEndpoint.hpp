#pragma once

#include <filesystem>
#include <optional>

#include "Platform/IPC/PeerRequirement.hpp"
#include "Platform/IPC/SocketDirectory.hpp"

namespace korvel {

/// Where the programs find the daemon's two services and what the daemon must be for them to talk to it.
///
/// - system: the root daemon of the system unit, with its sockets in /run/korvel; it must run as root (an
///   unprivileged client cannot look at a root process's executable, so the user is what can be checked).
/// - user session: the daemon run as our own child, with its sockets in $XDG_RUNTIME_DIR/korvel; it must run as
///   this user and be exactly the daemon executable we started.
struct DaemonEndpoint {
    platform::ipc::SocketDirectory directory;
    platform::ipc::PeerRequirement serverRequirement;

    static DaemonEndpoint system();
    static DaemonEndpoint userSession(const std::filesystem::path& daemonExecutable);
    /// The korvel-daemon of the running program's layout: `<prefix>/libexec/korvel/korvel-daemon` for an installed
    /// program, the one beside it in the build tree (platform::InstallLayout).
    static std::filesystem::path defaultDaemonExecutable();
    /// The endpoint of the backend the service manager uses for this build's daemon: the system daemon when its
    /// unit is installed, else the user-session daemon.
    static DaemonEndpoint standard();

    /// The endpoint that new clients use: the one set, else standard().
    static DaemonEndpoint current();
    /// Sets (or, with none, clears) the endpoint for clients made later.
    static void setCurrent(std::optional<DaemonEndpoint> endpoint);
};

}  // namespace korvel
