/*
 * Binds the privileged routes to one shared service object that holds their options, authority,
 * account lookup and workers. A route that acts for a user first builds a caller from the
 * connection's peer, then hands it to the worker or checks its rights on the spot. The handlers
 * hold the service by shared pointer, so it lives as long as any of them. When installed in a
 * daemon, the same object is also held by a shutdown step, which stops its deletions.
 */
#include "KorvelDaemon/Privileged/PrivilegedRoutes.hpp"

#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelDaemon/Launchd/LaunchItemRoute.hpp"
#include "KorvelDaemon/Legacy/LegacyCleanup.hpp"
#include "KorvelDaemon/NVRAM/NVRAM.hpp"
#include "KorvelDaemon/Privileged/DaemonRouteValidationError.hpp"
#include "KorvelDaemon/Privileged/FileDeletion.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Hardware/Firmware/TrimTimerVariableStore.hpp"

namespace korvel {

namespace {

using platform::ipc::CallContext;

using ConfigHomes = std::function<std::optional<std::string>(const platform::ipc::PeerIdentity&)>;

// A given function wins. With only an account lookup given, the result is empty, so accounts that
// did not come from this machine's user database are not paired with the environment of a real
// process.
ConfigHomes configHomesOf(const PrivilegedRoutesOptions& options) {
    if (options.configHomes) return options.configHomes;
    if (options.accounts) return nullptr;
    return [](const platform::ipc::PeerIdentity& peer) { return CallerAccount::configHomeOf(peer.pid, peer.uid); };
}

// Everything the handlers share; they only read it, so connections may run them at once.
struct PrivilegedService {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // ones below read their settings from it.
    PrivilegedRoutesOptions options;
    std::shared_ptr<AdministratorAuthority> authority;
    std::function<std::optional<CallerAccount>(uid_t)> accounts;
    ConfigHomes configHomes;
    // Holds the stop state, so there has to be one per service: a stop on another instance would
    // not reach the requests at work here.
    FileDeletion deletion;
    Launchd::Environment launchd;
    LegacyCleanup legacy;
    std::shared_ptr<NVRAM> nvram;

    // Each part left out of the options gets its default here. The same root goes to deletion,
    // launchd, legacy cleanup and the default firmware store, so a fixture tree redirects all four
    // together.
    explicit PrivilegedService(PrivilegedRoutesOptions given)
        : options(std::move(given)),
          authority(options.authority ? options.authority : std::make_shared<SystemAdministratorAuthority>()),
          accounts(options.accounts ? options.accounts : CallerAccount::lookup),
          configHomes(configHomesOf(options)),
          deletion({options.root, options.actAsCaller, options.deletionFolderHook}),
          launchd{options.root, platform::LaunchControl(options.launchControl), options.actAsCaller},
          legacy({options.root, platform::LaunchControl(options.launchControl), options.processes,
                  options.debugBuild.value_or(MonitorAppIdentity::isDebugBuild())}),
          nvram(std::make_shared<NVRAM>(options.firmware
                                            ? options.firmware
                                            : std::make_shared<platform::TrimTimerVariableStore>(
                                                  platform::TrimTimerVariableStore::Options{options.root}))) {}

    // Built anew for each call, so an administrator's yes given for one call does not carry over
    // to the next. The uid comes from the connection and not from the request.
    PrivilegedCaller caller(const CallContext& context) const {
        std::optional<CallerAccount> account = accounts(context.peer.uid);
        // Without an account there is nothing to attach the folder to; the caller is then passed
        // on without one.
        if (account && configHomes) account->configHome = configHomes(context.peer);
        return PrivilegedCaller(context.peer, std::move(account), authority);
    }
};

// Each lambda copies the shared pointer, which keeps the service alive for as long as the server
// keeps the handler.
void registerRoutes(platform::ipc::Server& server, const std::shared_ptr<PrivilegedService>& service) {
    server.route(ipcRoute(Routes::deleteFiles()),
                 [service](const PrivilegedFileDeleteRequest& request, const CallContext& context) {
                     PrivilegedCaller caller = service->caller(context);
                     return service->deletion.handleDeleteFiles(request, caller);
                 });
    server.route(ipcRoute(Routes::deleteFilesWithOutcomes()),
                 [service](const PrivilegedFileDeleteRequest& request, const CallContext& context) {
                     PrivilegedCaller caller = service->caller(context);
                     // Shares the deletion code with the route above, but tells the client why a
                     // path stayed instead of only that it did.
                     return service->deletion.deleteFiles(request, caller);
                 });
    server.route(ipcRoute(Routes::toggleTrim()), [service](bool enable, const CallContext& context) {
        PrivilegedCaller caller = service->caller(context);
        // Checked before the firmware store is touched. The refusal is thrown, as this route has
        // no outcome value for it.
        if (!caller.isAdministrator()) {
            brenlow::AppLogger::warning("Rejected TRIM switch without administrator rights");
            throw DaemonRouteValidationError::notAuthorized("switching TRIM");
        }
        return handleToggleTrim(*service->nvram, enable);
    });
    // Builds no caller, so asking for the status does not bring up an administrator check here.
    server.route(ipcRoute(Routes::getTrimStatus()), [service] { return handleGetTrimStatus(*service->nvram); });
    server.route(ipcRoute(Routes::setLaunchItemEnabled()),
                 [service](const LaunchItemMutationRequest& request, const CallContext& context) {
                     PrivilegedCaller caller = service->caller(context);
                     // Nothing is decided here: the handler receives the caller along with the
                     // request.
                     handleSetLaunchItemEnabled(request, caller, service->launchd);
                 });
    server.route(ipcRoute(Routes::uninstallLegacyFiles()), [service](const CallContext& context) {
        PrivilegedCaller caller = service->caller(context);
        service->legacy.handleUninstallLegacyFiles(caller);
    });
}

}  // namespace

void registerPrivilegedRoutes(platform::ipc::Server& server, PrivilegedRoutesOptions options) {
    // The service is owned by the handlers alone here, so nothing on this path calls stop on its
    // deletions.
    registerRoutes(server, std::make_shared<PrivilegedService>(std::move(options)));
}

void installPrivilegedRoutes(DaemonServer& daemon, PrivilegedRoutesOptions options) {
    // Created once, outside both lambdas, so that the shutdown step stops the very object that the
    // routes delete with.
    auto service = std::make_shared<PrivilegedService>(std::move(options));
    daemon.addPrivilegedRoutes(
        [service](platform::ipc::Server& server, DaemonServer&) { registerRoutes(server, service); });
    // A deletion of 200,000 files would keep the daemon long past the service manager's stop timeout, and its
    // caller would never learn what was deleted.
    daemon.addShutdownStep([service] { service->deletion.stop(); });
}

}  // namespace korvel
