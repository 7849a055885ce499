#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"
#include "Platform/Services/ServiceManager/UserSessionServiceRegistrar.hpp"

namespace platform {

/// Chooses the backend for a daemon service: systemd when its system unit is installed, otherwise the daemon run
/// as this program's child in the user's session.
class ServiceManager {
public:
    enum class Backend { systemd, userSession };

    /// The folders systemd loads system units from, most specific first.
    static const std::vector<std::filesystem::path>& systemUnitFolders();
    /// Whether "<serviceName>.service" lies in one of `folders`.
    static bool isSystemUnitInstalled(const std::string& serviceName,
                                      const std::vector<std::filesystem::path>& folders = systemUnitFolders());
    static Backend backendFor(const std::string& serviceName,
                              const std::vector<std::filesystem::path>& folders = systemUnitFolders());

    /// The registrar for the daemon named `serviceName`: the systemd unit "<serviceName>.service" when it is
    /// installed, else `userSession` (its executable and arguments).
    static std::shared_ptr<ServiceRegistrar> daemonService(const std::string& serviceName,
                                                           UserSessionServiceRegistrar::Options userSession);
};

}  // namespace platform
