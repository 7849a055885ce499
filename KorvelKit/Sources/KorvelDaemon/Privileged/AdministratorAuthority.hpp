#pragma once

#include <optional>
#include <string>

#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "Platform/IPC/PeerIdentity.hpp"

namespace korvel {

/// Decides whether a caller may make system-wide changes: system units, the TRIM switch, system log folders,
/// installs outside its home.
class AdministratorAuthority {
public:
    virtual ~AdministratorAuthority() = default;
    /// `allowInteraction`: the user may be asked for a password (for a change the user just asked for).
    virtual bool isAdministrator(const platform::ipc::PeerIdentity& peer, const std::optional<CallerAccount>& account,
                                 bool allowInteraction) = 0;
};

/// This machine's rule:
/// - a daemon that does not run as root has only its user's rights, so its (same-user) callers need no more;
/// - root is an administrator;
/// - where polkit runs, its answer to CheckAuthorization for the caller's process and the action
///   `actionID` (interactive when allowed, so the desktop's agent can ask for a password);
/// - where polkit does not run or cannot judge the action, membership of the "sudo" or "wheel" group.
class SystemAdministratorAuthority final : public AdministratorAuthority {
public:
    static constexpr const char* actionID = "org.brenlow.Korvel.Daemon.administer";

    bool isAdministrator(const platform::ipc::PeerIdentity& peer, const std::optional<CallerAccount>& account,
                         bool allowInteraction) override;

    /// Membership of "sudo" or "wheel" (by group id, from the group database).
    static bool isInAdministratorGroup(const CallerAccount& account);
};

}  // namespace korvel
