#include "KorvelDaemon/Launchd/LaunchItemRoute.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/Privileged/DaemonRouteValidationError.hpp"

namespace korvel {

void handleSetLaunchItemEnabled(const LaunchItemMutationRequest& request, PrivilegedCaller& caller,
                                const Launchd::Environment& environment) {
    const std::string path = request.url.string();
    const std::optional<Launchd::LaunchItem> item =
        Launchd::validatedLaunchItemURL(request.url, caller.account(), environment.root);
    if (!item) {
        brenlow::AppLogger::warning("Rejected launch item mutation outside allowlist: " + path);
        throw DaemonRouteValidationError::pathNotAllowed(path);
    }
    if (item->kind == Launchd::ItemKind::systemUnit && !caller.isAdministrator()) {
        brenlow::AppLogger::warning("Rejected launch item mutation without administrator rights: " + path);
        throw DaemonRouteValidationError::notAuthorized(path);
    }
    Launchd::setEnabled(request.enabled, *item, caller.account(), environment);
}

}  // namespace korvel
