#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/InstallLayout.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

namespace platform {
class ServiceRegistrar;
namespace session {
class SessionNotificationCenter;
}
}  // namespace platform

namespace korvel {

// What the program's start-up builds once and then hands every new layout.
class MonitorStatusController {
public:
    using TrackingUpdater = std::function<void(const MonitorSettings&)>;
    virtual ~MonitorStatusController() = default;
    virtual void updateModel(std::shared_ptr<MonitorSettings> settings, bool enabled) = 0;
    virtual const TrackingUpdater& trackingUpdater() const = 0;
    /// Shows the monitor to a user who started it again: the panel of its first status item, under the item.
    virtual void showFirstPanel() = 0;
};

// Reads the two files Korvel writes for the monitor; writes nothing (an unreadable file stays as it is).
namespace MonitorConfigurationReader {
// The settings for the device: the file as stored (brought to the current version with these capabilities),
// or the defaults for them when it is missing or cannot be read.
std::shared_ptr<MonitorSettings> loadSettings(const std::filesystem::path& file,
                                              const MonitorDeviceCapabilities& capabilities);
// Makes the login item match the snapshot: registered when running at login is wanted (also without any
// snapshot), removed when it is not. An unreadable snapshot leaves it alone, so a damaged or newer file does not
// override the user's choice. Failures are logged; the caller goes on.
void synchronizeLoginItem(platform::ServiceRegistrar& loginItem, const MonitorConfigurationLoadResult& snapshot);
// The login item to keep in step, or none for a program that does not run from an installed location (a build
// tree): its login item would start that copy at every login. Says so once in the log.
platform::ServiceRegistrar* installedLoginItem(platform::ServiceRegistrar& loginItem,
                                               const platform::InstallLayout& layout,
                                               const std::filesystem::path& executable);
}  // namespace MonitorConfigurationReader

// The program's start-up and lifecycle: the configuration, the login item, the device capabilities that choose
// the default panels, and Korvel's configuration-changed and quit notifications. Main thread.
class MonitorAppDelegate {
public:
    using CapabilitiesCallback = std::function<void(std::optional<MonitorDeviceCapabilities>)>;
    struct Environment {
        std::filesystem::path snapshotFile;
        std::filesystem::path settingsFile;
        platform::ServiceRegistrar* loginItem = nullptr;
        platform::session::SessionNotificationCenter* notifications = nullptr;
        // Asks the daemon for the system inventory away from the main thread and calls back on it with the
        // capabilities it shows (none when the daemon could not answer; the error is logged there).
        std::function<void(CapabilitiesCallback)> fetchCapabilities;
        // Builds the controller: it applies the settings and calls the updater once.
        std::function<std::unique_ptr<MonitorStatusController>(std::shared_ptr<MonitorSettings>,
                                                               MonitorStatusController::TrackingUpdater)>
            makeController;
        std::function<void(const std::set<WidgetStatistic>&)> updateTrackedStatistics;
        std::function<void()> terminate;
        // Where the system reports the device (battery, chassis) until the daemon's inventory answers.
        std::filesystem::path systemRoot = "/";
    };

    explicit MonitorAppDelegate(Environment environment);
    ~MonitorAppDelegate();

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void configurationChanged();
    void quitFromMainApp();
    /// Another start on this display asked the running monitor to show itself.
    void reopen();

    MonitorStatusController* monitorController() const { return controller_.get(); }
    // The capabilities the last inventory showed; what the system reports until one arrived.
    const MonitorDeviceCapabilities& capabilities() const { return capabilities_; }

private:
    void synchronizeLoginItemRegistration();
    void refreshDeviceCapabilities();
    void apply(const MonitorDeviceCapabilities& capabilities);

    Environment environment_;
    std::unique_ptr<MonitorStatusController> controller_;
    MonitorDeviceCapabilities capabilities_;
    std::vector<platform::AnyCancellable> observers_;
    platform::Lifetime lifetime_;
};

}  // namespace korvel
