/*
 * Handles a client's request to switch a launch item: the path must first validate as an item,
 * then the caller's rights are checked against the item's kind, and only then does
 * Launchd::setEnabled act. Each refusal is logged before it is thrown.
 */
#include "KorvelDaemon/Launchd/LaunchItemRoute.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/LogText.hpp"
#include "KorvelDaemon/Privileged/DaemonRouteValidationError.hpp"

namespace korvel {

void handleSetLaunchItemEnabled(const LaunchItemMutationRequest& request, PrivilegedCaller& caller,
                                const Launchd::Environment& environment) {
    const std::string path = request.url.string();
    // The path comes from the client: escaped in the log, so that it cannot forge or break up a line.
    const std::optional<Launchd::LaunchItem> item =
        Launchd::validatedLaunchItemURL(request.url, caller.account(), environment.root);
    if (!item) {
        brenlow::AppLogger::warning("Rejected launch item mutation outside allowlist: " +
                                    brenlow::AppLogger::escaped(path));
        throw DaemonRouteValidationError::pathNotAllowed(path);
    }
    // Only system units need an administrator: the other kinds are switched for the caller alone,
    // through its own service manager or its own autostart folder.
    if (item->kind == Launchd::ItemKind::systemUnit && !caller.isAdministrator()) {
        brenlow::AppLogger::warning("Rejected launch item mutation without administrator rights: " +
                                    brenlow::AppLogger::escaped(path));
        throw DaemonRouteValidationError::notAuthorized(path);
    }
    Launchd::setEnabled(request.enabled, *item, caller.account(), environment);
}

}  // namespace korvel
