#pragma once

#include "KorvelDaemon/Launchd/Launchd.hpp"
#include "KorvelDaemon/Privileged/PrivilegedCaller.hpp"
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"

namespace korvel {

/// The "setLaunchItemEnabled" route: switches one launch item for the caller. A path outside the launch-item
/// folders throws DaemonRouteValidationError::pathNotAllowed; a system unit needs an administrator
/// (notAuthorized otherwise); the switch's own errors pass through to the client.
void handleSetLaunchItemEnabled(const LaunchItemMutationRequest& request, PrivilegedCaller& caller,
                                const Launchd::Environment& environment);

}  // namespace korvel
