#pragma once

#include <optional>

#include "BrenlowProduct/Updates/UpdateFeed.hpp"
#include "Platform/Core/Clock.hpp"

namespace brenlow {

/// What the update framework tells its host about checks and installs. The framework calls these on the GUI
/// thread; a host that changes state moves it to the main queue first all the same.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    /// A check found a package newer than the running program.
    virtual void didFindValidUpdate(const UpdateItem& item) = 0;
    /// A check completed and nothing newer applies to this machine.
    virtual void didNotFindUpdate() = 0;
    /// A check or a download failed (no connection, bad signature, malformed feed, package refused).
    virtual void didAbortWithError(const UpdateError& error) = 0;
    /// A verified package is about to go to the desktop's package installer.
    virtual void willInstallUpdate(const UpdateItem& item) = 0;
};

/// The update controller and its updater: schedules automatic checks, runs the user's checks, presents what it
/// finds and installs. GUI thread only.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    /// Begins the schedule of automatic checks (when they are on). Once; later calls do nothing.
    virtual void startUpdater() = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    /// Seconds between automatic checks.
    virtual double updateCheckInterval() const = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    /// When the last check began, from any launch; none before the first.
    virtual std::optional<platform::Clock::WallTime> lastUpdateCheckDate() const = 0;

    /// A check the user asked for: its outcome is always shown.
    virtual void checkForUpdates() = 0;
};

}  // namespace brenlow
