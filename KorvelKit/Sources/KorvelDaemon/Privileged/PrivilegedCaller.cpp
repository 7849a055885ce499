#include "KorvelDaemon/Privileged/PrivilegedCaller.hpp"

#include <utility>

namespace korvel {

PrivilegedCaller::PrivilegedCaller(platform::ipc::PeerIdentity peer, std::optional<CallerAccount> account,
                                   std::shared_ptr<AdministratorAuthority> authority)
    : peer_(std::move(peer)), account_(std::move(account)), authority_(std::move(authority)) {}

bool PrivilegedCaller::isAdministrator(bool allowInteraction) {
    // A refusal without interaction may still become a yes once the user is asked.
    if (decision_ && (*decision_ || !allowInteraction)) return *decision_;
    decision_ = authority_ && authority_->isAdministrator(peer_, account_, allowInteraction);
    return *decision_;
}

}  // namespace korvel
