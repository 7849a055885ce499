#include "KorvelKit/Daemon/DaemonClient.hpp"

#include <mutex>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelKit/Daemon/APIVersion.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"

namespace korvel {

namespace {

std::mutex sharedMutex;
std::shared_ptr<DaemonClient> sharedClient;

platform::ipc::Client makeClient(const std::string& identifier, std::optional<DaemonEndpoint> endpoint) {
    DaemonEndpoint resolved = endpoint ? std::move(*endpoint) : DaemonEndpoint::current();
    return platform::ipc::Client(identifier, resolved.directory, resolved.serverRequirement);
}

}  // namespace

DaemonClient::DaemonClient(std::string identifier, std::optional<DaemonEndpoint> endpoint)
    : identifier_(std::move(identifier)), client_(makeClient(identifier_, std::move(endpoint))) {
    brenlow::AppLogger::info("Daemon initialized with identifier: " + identifier_);
}

std::shared_ptr<DaemonClient> DaemonClient::shared() {
    std::lock_guard lock(sharedMutex);
    return sharedClient;
}

void DaemonClient::setShared(std::shared_ptr<DaemonClient> client) {
    std::lock_guard lock(sharedMutex);
    sharedClient = std::move(client);
}

std::shared_ptr<DaemonClient> DaemonClient::makeShared(std::string identifier) {
    auto client = std::make_shared<DaemonClient>(std::move(identifier));
    setShared(client);
    return client;
}

std::string DaemonClient::ping(std::stop_token stop) const {
    return client_.call(ipcRoute(Routes::ping()), std::string("Ping from app"), std::move(stop));
}

std::optional<std::int64_t> DaemonClient::apiVersion(std::stop_token stop) const {
    return apiVersionFromPingReply(ping(std::move(stop)));
}

bool DaemonClient::isCompatible(std::stop_token stop) const {
    return apiVersion(std::move(stop)) == Routes::apiVersion;
}

std::vector<bool> DaemonClient::deleteFiles(const std::vector<std::string>& paths,
                                            PrivilegedFileDeleteRequest::Reason reason, std::stop_token stop) const {
    return client_.call(ipcRoute(Routes::deleteFiles()), PrivilegedFileDeleteRequest{paths, reason},
                        std::move(stop));
}

std::vector<PrivilegedFileDeleteOutcome> DaemonClient::deleteFilesWithOutcomes(
    const std::vector<std::string>& paths, PrivilegedFileDeleteRequest::Reason reason, std::stop_token stop) const {
    try {
        return client_.call(ipcRoute(Routes::deleteFilesWithOutcomes()), PrivilegedFileDeleteRequest{paths, reason},
                            stop);
    } catch (const platform::ipc::IPCError& error) {
        // An older daemon has not deleted anything for this call: it does not know the route.
        if (error.code() != platform::ipc::IPCErrorCode::routeNotRegistered) throw;
    }
    std::vector<PrivilegedFileDeleteOutcome> outcomes;
    for (const bool deleted : deleteFiles(paths, reason, std::move(stop)))
        outcomes.push_back(deleted ? PrivilegedFileDeleteOutcome::deleted : PrivilegedFileDeleteOutcome::failed);
    return outcomes;
}

bool DaemonClient::toggleTrim(bool enabled, std::stop_token stop) const {
    return client_.call(ipcRoute(Routes::toggleTrim()), enabled, std::move(stop));
}

bool DaemonClient::getTrimStatus(std::stop_token stop) const {
    return client_.call(ipcRoute(Routes::getTrimStatus()), std::move(stop));
}

void DaemonClient::enableLaunchItem(const std::filesystem::path& url, std::stop_token stop) const {
    client_.call(ipcRoute(Routes::setLaunchItemEnabled()), LaunchItemMutationRequest{url, true}, std::move(stop));
}

void DaemonClient::disableLaunchItem(const std::filesystem::path& url, std::stop_token stop) const {
    client_.call(ipcRoute(Routes::setLaunchItemEnabled()), LaunchItemMutationRequest{url, false}, std::move(stop));
}

void DaemonClient::uninstallLegacyFiles(std::stop_token stop) const {
    client_.call(ipcRoute(Routes::uninstallLegacyFiles()), std::move(stop));
}

}  // namespace korvel
