#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "KorvelDaemon/Privileged/AdministratorAuthority.hpp"
#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "Platform/IPC/PeerIdentity.hpp"

namespace korvel {

/// Who made one privileged call: the connection's peer and its user account. Whether it is an administrator is
/// asked once, when first needed, and kept for the rest of the call.
class PrivilegedCaller {
public:
    PrivilegedCaller(platform::ipc::PeerIdentity peer, std::optional<CallerAccount> account,
                     std::shared_ptr<AdministratorAuthority> authority);

    const platform::ipc::PeerIdentity& peer() const { return peer_; }
    const std::optional<CallerAccount>& account() const { return account_; }
    /// Asks the authority (at most once per call with interaction, once without).
    bool isAdministrator(bool allowInteraction = true);

private:
    platform::ipc::PeerIdentity peer_;
    std::optional<CallerAccount> account_;
    std::shared_ptr<AdministratorAuthority> authority_;
    std::optional<bool> decision_;
};

}  // namespace korvel
