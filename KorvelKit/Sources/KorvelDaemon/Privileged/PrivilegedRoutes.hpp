#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "KorvelDaemon/Legacy/LegacyProcessTerminator.hpp"
#include "KorvelDaemon/Privileged/AdministratorAuthority.hpp"
#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "KorvelDaemon/Privileged/TreeRemover.hpp"
#include "Platform/Hardware/Firmware/FirmwareVariableStore.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/Services/LaunchControl/LaunchControl.hpp"

namespace korvel {

class DaemonServer;

/// What the privileged routes work with; every part has this machine's default.
struct PrivilegedRoutesOptions {
    std::filesystem::path root{"/"};
    std::shared_ptr<AdministratorAuthority> authority;                   // none: SystemAdministratorAuthority
    std::function<std::optional<CallerAccount>(uid_t)> accounts;        // none: the user database
    /// The caller's XDG_CONFIG_HOME, by peer. None: the calling process's own (CallerAccount::configHomeOf) with
    /// the user database's accounts; nothing with accounts given here.
    std::function<std::optional<std::string>(const platform::ipc::PeerIdentity&)> configHomes;
    bool actAsCaller = true;                                             // the caller's rights in its home
    platform::LaunchControl::Options launchControl;
    std::shared_ptr<platform::FirmwareVariableStore> firmware;           // none: TrimTimerVariableStore
    LegacyProcessTerminator::Options processes;
    std::optional<bool> debugBuild;                                      // none: this build's
    TreeRemover::FolderHook deletionFolderHook;                          // tests
};

/// Registers "deleteFiles", "deleteFilesWithOutcomes", "toggleTrim", "getTrimStatus", "setLaunchItemEnabled" and
/// "uninstallLegacyFiles" (the privileged service's ping is the daemon's own). Each call acts for the connection's
/// peer: its uid, as the kernel reports it, is the user whose home rules apply and whose rights are checked.
void registerPrivilegedRoutes(platform::ipc::Server& server, PrivilegedRoutesOptions options = {});

/// Adds those routes to the daemon's privileged service, and a shutdown step that stops the deletions at work
/// before their next file, so that their callers get an answer before the daemon exits.
void installPrivilegedRoutes(DaemonServer& daemon, PrivilegedRoutesOptions options = {});

}  // namespace korvel
