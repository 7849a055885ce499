#pragma once

#include <memory>

#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace korvel {

/// What the screens need of the daemon manager.
class DaemonManaging {
public:
    virtual ~DaemonManaging() = default;
    virtual DaemonStatus status() const = 0;
    /// The current status on subscription, then every assignment (also one that repeats the value).
    virtual platform::Publisher<DaemonStatus> statusPublisher() const = 0;
    /// Starts a reinstall, or gives the one running.
    virtual std::shared_ptr<DaemonInstallTask> reinstall() = 0;
    virtual void updateStatus() = 0;
    /// Throws the service manager's error when the daemon could not be unregistered.
    virtual void uninstall() = 0;
};

}  // namespace korvel
