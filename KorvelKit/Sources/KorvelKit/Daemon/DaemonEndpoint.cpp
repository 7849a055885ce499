#include "KorvelKit/Daemon/DaemonEndpoint.hpp"

#include <unistd.h>

#include <mutex>
#include <string>

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/InstallLayout.hpp"
#include "Platform/IPC/IPCError.hpp"
#include "Platform/Services/ServiceManager/ServiceManager.hpp"

namespace korvel {

namespace {

using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;

std::mutex currentMutex;
std::optional<DaemonEndpoint> currentEndpoint;

SocketDirectory userDirectory() {
    try {
        return SocketDirectory::user();
    } catch (const platform::ipc::IPCError&) {
        // Without XDG_RUNTIME_DIR, the folder the login manager would have given this user.
        return SocketDirectory(std::filesystem::path("/run/user") / std::to_string(::geteuid()) / "korvel",
                               SocketDirectory::Scope::user);
    }
}

}  // namespace

DaemonEndpoint DaemonEndpoint::system() { return {SocketDirectory::system(), PeerRequirement::user(0)}; }

DaemonEndpoint DaemonEndpoint::userSession(const std::filesystem::path& daemonExecutable) {
    return {userDirectory(), PeerRequirement::user(::geteuid()) && PeerRequirement::executable(daemonExecutable)};
}

std::filesystem::path DaemonEndpoint::defaultDaemonExecutable() {
    return platform::InstallLayout::current().daemon / "korvel-daemon";
}

DaemonEndpoint DaemonEndpoint::standard() {
    if (platform::ServiceManager::backendFor(MonitorAppIdentity::daemonMachServiceName()) ==
        platform::ServiceManager::Backend::systemd)
        return system();
    return userSession(defaultDaemonExecutable());
}

DaemonEndpoint DaemonEndpoint::current() {
    {
        std::lock_guard lock(currentMutex);
        if (currentEndpoint) return *currentEndpoint;
    }
    return standard();
}

void DaemonEndpoint::setCurrent(std::optional<DaemonEndpoint> endpoint) {
    std::lock_guard lock(currentMutex);
    currentEndpoint = std::move(endpoint);
}

}  // namespace korvel
