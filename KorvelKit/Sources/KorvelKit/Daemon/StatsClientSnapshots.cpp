// The catalogue requests of StatsClient.

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/CallSite.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

namespace AppLogger = brenlow::AppLogger;

// The default argument is evaluated anew at each call. The function name in the log is fixed,
// whichever function logs.
AppLogger::Location at(brenlow::CallSite site = brenlow::CallSite::current()) {
    return AppLogger::Location(site.file, "sendSnapshotRequest(_:)", site.line);
}

}  // namespace

HardwareCatalogSnapshot StatsClient::hardwareCatalog(std::stop_token stop) {
    return sendSnapshotRequest(ipcRoute(Routes::hardwareCatalog()), std::move(stop));
}

SystemInventorySnapshot StatsClient::systemInventory(std::stop_token stop) {
    return sendSnapshotRequest(ipcRoute(Routes::systemInventory()), std::move(stop));
}

DisplayCatalogSnapshot StatsClient::displayCatalog(std::stop_token stop) {
    return sendSnapshotRequest(ipcRoute(Routes::displayCatalog()), std::move(stop));
}

// Returns once `send` succeeds; otherwise it throws the last error or a cancellation. `send` may
// run several times, so it must bear being repeated.
void StatsClient::runSnapshotRequest(const std::function<void(const platform::ipc::Client&)>& send,
                                     std::stop_token stop) {
    int failures = 0;
    while (true) {
        waitForDaemonManager(stop);
        // Fetched on each pass, because a reset in the previous pass may have replaced the client;
        // the shared pointer keeps this one alive during `send`.
        const std::shared_ptr<const platform::ipc::Client> client = currentClient();
        std::exception_ptr error;
        try {
            send(*client);
            return;
        } catch (...) {
            // Kept as a pointer so that the failure can be classified and waited on outside the
            // handler, then rethrown unchanged.
            error = std::current_exception();
        }
        const StatsClientFailure failure = classifyStatsClientFailure(error);
        const std::string description = describeStatsClientFailure(error);
        if (failure == StatsClientFailure::cancellation && stop.stop_requested()) throw platform::CancellationError();
        if (failure != StatsClientFailure::cancellation && handleManagedDaemonFailure(error, stop)) {
            // A failure the daemon manager took over starts the count afresh and retries without a
            // backoff; the wait at the top of the loop comes first.
            failures = 0;
            continue;
        }
        if (failure == StatsClientFailure::transport) {
            // Reset before the count is checked, so that the transport is also reset when this
            // error is the one rethrown.
            resetTransport(description);
            // With a limit of 3, failures 1 to 3 are retried and the fourth is rethrown.
            if (++failures > maximumSnapshotFailures) std::rethrow_exception(error);
            AppLogger::warningWithCategory("Stats snapshot request reset XPC transport; retrying: " + description,
                                           "xpc", std::nullopt, at());
        } else {
            // A cancellation that we did not ask for is the transport's own doing: counted like any failure.
            if (++failures > maximumSnapshotFailures) std::rethrow_exception(error);
            AppLogger::warningWithCategory("Stats snapshot request failed; retrying: " + description, "xpc",
                                           std::nullopt, at());
        }
        if (!platform::Task::sleepFor(stop, snapshotBackoff(failures), clock_)) throw platform::CancellationError();
    }
}

}  // namespace korvel
