#pragma once

#include <string>
#include <string_view>

#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"

namespace platform {

/// A system unit of systemd, reached over the system bus (org.freedesktop.systemd1).
///
/// - status: the unit file state. "enabled" (and its runtime, linked and alias forms, and units without an
///   install section) is enabled; "disabled" is requiresApproval, since the unit is installed and waits for
///   someone allowed to enable it; "masked" is notRegistered (switched off on purpose); a missing unit file, or a
///   bus that cannot be reached, is notFound.
/// - register: EnableUnitFiles, Reload, StartUnit; unregister: StopUnit, DisableUnitFiles, Reload. The calls
///   allow interactive authorization, so polkit asks the user when the caller is not allowed by itself.
class SystemdServiceRegistrar final : public ServiceRegistrar {
public:
    /// `unitName` with its suffix, e.g. "org.brenlow.Korvel.Daemon.service".
    explicit SystemdServiceRegistrar(std::string unitName);

    std::string serviceName() const override { return unitName_; }
    ServiceStatus status() override;
    void registerService() override;
    void unregisterService() override;

private:
    std::string unitName_;
};

/// The status that a unit file state of systemd stands for (see SystemdServiceRegistrar).
ServiceStatus serviceStatusForUnitFileState(std::string_view state);

}  // namespace platform
