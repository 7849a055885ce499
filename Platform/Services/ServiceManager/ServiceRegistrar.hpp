#pragma once

#include <string>

#include "Platform/Services/ServiceManager/ServiceStatus.hpp"

namespace platform {

/// One background service as the service manager sees it: its status, and the requests to register (enable and
/// start) and unregister (stop and disable) it. The calls block until the manager has answered, which can take
/// as long as the user needs to answer an authorization prompt; call them off the main thread.
class ServiceRegistrar {
public:
    virtual ~ServiceRegistrar() = default;

    /// The service's name with the manager (a unit name, or the executable).
    virtual std::string serviceName() const = 0;
    /// The current status; never throws (a manager that cannot be asked reports notFound).
    virtual ServiceStatus status() = 0;
    /// Throws ServiceManagerError when the service could not be registered.
    virtual void registerService() = 0;
    /// Throws ServiceManagerError when the service could not be unregistered.
    virtual void unregisterService() = 0;
};

}  // namespace platform
