/*
 * Starts the monitor and keeps it in step with two files: the settings file gives the layout, the
 * snapshot file decides on the login item. Launch synchronizes the login item, loads the settings,
 * builds the controller, asks for the device capabilities and then subscribes to two
 * notifications. A capability answer or a configuration change later goes through apply(), which
 * reads the settings again and passes them to the controller and its tracking updater. Hooks left
 * empty in the environment are skipped.
 */
#include "MonitorAppDelegate.hpp"

#include <exception>
#include <fstream>
#include <sstream>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "MonitorController/StatusItemPlan.hpp"
#include "Platform/Services/ServiceManager/ServiceRegistrar.hpp"
#include "Platform/Services/ServiceManager/ServiceStatus.hpp"
#include "Platform/UI/Session/SessionNotifications.hpp"

namespace korvel {

namespace MonitorConfigurationReader {

std::shared_ptr<MonitorSettings> loadSettings(const std::filesystem::path& file,
                                              const MonitorDeviceCapabilities& capabilities) {
    std::error_code error;
    // The error_code overload reports a missing file without throwing, so a first start without
    // settings goes quietly to the defaults.
    const auto size = std::filesystem::file_size(file, error);
    if (error) return MonitorSettings::make(capabilities);
    // Checked before reading, so that an oversized file is not loaded into memory. A file of
    // exactly the maximum size is still accepted.
    if (size > MonitorSettingsStorage::maximumFileSize) {
        brenlow::AppLogger::warning("Ignoring the monitor settings " + file.string() + ": " + std::to_string(size) +
                                    " bytes is more than the " +
                                    std::to_string(MonitorSettingsStorage::maximumFileSize) +
                                    " a layout may have; showing the defaults");
        return MonitorSettings::make(capabilities);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return MonitorSettings::make(capabilities);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return MonitorSettings::make(capabilities);
    auto result = MonitorSettingsStorage::decodeText(text.str(), capabilities);
    auto settings = result.settings ? result.settings : MonitorSettings::make(capabilities);
    // Any differing version is migrated, not just an older one. The change stays in memory; the
    // file is not rewritten.
    if (settings->version() != MonitorSettings::currentVersion)
        settings->migrate(MonitorSettings::currentVersion, capabilities);
    return settings;
}

void synchronizeLoginItem(platform::ServiceRegistrar& loginItem, const MonitorConfigurationLoadResult& snapshot) {
    using Status = MonitorConfigurationLoadResult::Status;
    if (snapshot.status == Status::unreadable) return;
    // The order of the tests matters: runAtLogin is read only once a snapshot is known to exist.
    // With no snapshot, running at login counts as wanted.
    const bool runAtLogin = snapshot.status == Status::missing || !snapshot.snapshot || snapshot.snapshot->runAtLogin;
    // Every status other than enabled counts as not enabled, so such an item is registered when
    // wanted and left alone when not.
    const bool enabled = loginItem.status() == platform::ServiceStatus::enabled;
    try {
        // Acts only on a difference, which lets launch, configuration changes and quitting all
        // call this without registering an enabled item again.
        if (runAtLogin && !enabled)
            loginItem.registerService();
        else if (!runAtLogin && enabled)
            loginItem.unregisterService();
    } catch (const std::exception& failure) {
        brenlow::AppLogger::logError(failure);
    }
}

platform::ServiceRegistrar* installedLoginItem(platform::ServiceRegistrar& loginItem,
                                               const platform::InstallLayout& layout,
                                               const std::filesystem::path& executable) {
    // The result may be null. Stored as the environment's loginItem, null turns
    // synchronizeLoginItemRegistration() into a no-op.
    if (layout.isInstalled()) return &loginItem;
    brenlow::AppLogger::infoWithCategory("Not registering a login item: " + executable.string() +
                                             " does not run from an installed location.",
                                         "lifecycle");
    return nullptr;
}

}  // namespace MonitorConfigurationReader

// The capabilities are detected from the member environment_, not from the moved-from parameter.
// This relies on environment_ being declared before capabilities_ in the class.
MonitorAppDelegate::MonitorAppDelegate(Environment environment)
    : environment_(std::move(environment)),
      capabilities_(MonitorDeviceCapabilities::detected(environment_.systemRoot)) {}

// Ends the lifetime while the members still exist; a capability answer that comes later sees this
// through its watch and leaves the delegate alone.
MonitorAppDelegate::~MonitorAppDelegate() { lifetime_.end(); }

void MonitorAppDelegate::synchronizeLoginItemRegistration() {
    if (!environment_.loginItem) return;
    MonitorConfigurationReader::synchronizeLoginItem(*environment_.loginItem,
                                                     MonitorConfigurationStore::loadFromFile(environment_.snapshotFile));
}

void MonitorAppDelegate::applicationDidFinishLaunching() {
    brenlow::AppLogger::infoWithCategory("KorvelMonitor launched.", "lifecycle");
    synchronizeLoginItemRegistration();
    auto settings = MonitorConfigurationReader::loadSettings(environment_.settingsFile, capabilities_);
    // Captures a copy of the tracking hook instead of the delegate, so the controller can keep the
    // updater without depending on the delegate's lifetime.
    auto updater = [track = environment_.updateTrackedStatistics](const MonitorSettings& settings) {
        if (track) track(monitoredStatistics(*settings.panelStore()));
    };
    if (environment_.makeController) controller_ = environment_.makeController(settings, updater);
    // Has to follow the controller's creation: apply() returns early without one, so an answer
    // delivered at once would not reach the panels.
    refreshDeviceCapabilities();
    if (environment_.notifications) {
        observers_.push_back(environment_.notifications->observe(
            std::string(MonitorNotifications::configurationChanged), [this] { configurationChanged(); }));
        observers_.push_back(environment_.notifications->observe(std::string(MonitorNotifications::quit),
                                                                 [this] { quitFromMainApp(); }));
    }
}

void MonitorAppDelegate::refreshDeviceCapabilities() {
    if (!environment_.fetchCapabilities) return;
    const platform::Lifetime::Watch alive = lifetime_.watch();
    environment_.fetchCapabilities([this, alive](std::optional<MonitorDeviceCapabilities> capabilities) {
        if (!alive.alive() || !capabilities) return;  // unreachable daemon: the settings shown stay
        // Stored before applying, so that later configuration changes load the settings for this
        // device too.
        capabilities_ = *capabilities;
        apply(capabilities_);
    });
}

void MonitorAppDelegate::apply(const MonitorDeviceCapabilities& capabilities) {
    if (!controller_) return;
    // Loaded afresh instead of adjusting the current settings, because the capabilities shape both
    // the defaults and the migration.
    auto settings = MonitorConfigurationReader::loadSettings(environment_.settingsFile, capabilities);
    controller_->updateModel(settings, true);
    // A new layout may show other statistics, so the tracked set is renewed after the model.
    if (const auto& updater = controller_->trackingUpdater()) updater(*settings);
}

void MonitorAppDelegate::configurationChanged() {
    brenlow::AppLogger::infoWithCategory("Configuration changed; reading the monitor's files again.", "monitor");
    synchronizeLoginItemRegistration();
    // The device is the one the inventory showed: a change while the file is missing keeps its defaults.
    apply(capabilities_);
}

void MonitorAppDelegate::quitFromMainApp() {
    // Runs before terminating, so a run-at-login choice saved just before quitting still reaches
    // the login item.
    synchronizeLoginItemRegistration();
    if (environment_.terminate) environment_.terminate();
}

void MonitorAppDelegate::reopen() {
    if (controller_) controller_->showFirstPanel();
}

void MonitorAppDelegate::applicationWillTerminate() { observers_.clear(); }

}  // namespace korvel
