#include "Platform/Services/ServiceManager/ServiceManager.hpp"

#include <system_error>
#include <utility>

#include "Platform/Services/ServiceManager/SystemdServiceRegistrar.hpp"

namespace platform {

const std::vector<std::filesystem::path>& ServiceManager::systemUnitFolders() {
    static const std::vector<std::filesystem::path> folders{"/etc/systemd/system", "/run/systemd/system",
                                                            "/usr/local/lib/systemd/system", "/lib/systemd/system",
                                                            "/usr/lib/systemd/system"};
    return folders;
}

bool ServiceManager::isSystemUnitInstalled(const std::string& serviceName,
                                           const std::vector<std::filesystem::path>& folders) {
    if (serviceName.empty() || serviceName.find('/') != std::string::npos) return false;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        if (std::filesystem::exists(folder / (serviceName + ".service"), error)) return true;
    }
    return false;
}

ServiceManager::Backend ServiceManager::backendFor(const std::string& serviceName,
                                                   const std::vector<std::filesystem::path>& folders) {
    return isSystemUnitInstalled(serviceName, folders) ? Backend::systemd : Backend::userSession;
}

std::shared_ptr<ServiceRegistrar> ServiceManager::daemonService(const std::string& serviceName,
                                                                UserSessionServiceRegistrar::Options userSession) {
    if (backendFor(serviceName) == Backend::systemd)
        return std::make_shared<SystemdServiceRegistrar>(serviceName + ".service");
    return std::make_shared<UserSessionServiceRegistrar>(std::move(userSession));
}

}  // namespace platform
