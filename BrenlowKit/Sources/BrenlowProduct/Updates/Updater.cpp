/*
 * Connects an update framework to published state and to two stored keys that carry a found update
 * over to the next launch. The constructor makes the delegate, gives it to the framework and then
 * restores what an earlier launch remembered. Reports that change state go from the framework
 * through the delegate to the main queue, where the published values and the stored keys change
 * together. The shared updater is built once, from dependencies that must be set before its first
 * use.
 */
#include "BrenlowProduct/Updates/Updater.hpp"

#include <ctime>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"
#include "BrenlowProduct/Updates/FeedUpdateFramework.hpp"
#include "BrenlowProduct/Updates/VersionComparison.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

namespace {

// A static inside a function is made on the first call, so setSharedDependencies works whatever
// order the program's other globals are made in.
std::optional<Updater::Dependencies>& sharedDependencies() {
    static std::optional<Updater::Dependencies> dependencies;
    return dependencies;
}
// Records that shared() has run, so the question can be asked without making the updater.
bool& sharedMade() {
    static bool made = false;
    return made;
}

// A key that holds something other than text counts as absent, so its kind is checked before it is
// read.
std::optional<std::string> storedText(const platform::UserDefaults& defaults, const char* key) {
    const auto value = defaults.object(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

/// A date as the log shows dates: "2026-12-27 08:42:15 +0000".
std::string timeText(platform::Clock::WallTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    // The time is split up in UTC, which is what makes the fixed "+0000" in the format correct.
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

}  // namespace

/// Moves each report of the framework onto the main queue before the updater's state changes; the updater may be
/// gone by then (the work then does nothing).
class Updater::DelegateImpl final : public UpdaterDelegate {
public:
    explicit DelegateImpl(Updater* owner) : owner_(owner) {}
    // The framework shares ownership of the delegate and may keep it longer than the updater
    // lives, so the plain owner pointer has to be cleared.
    void detach() { owner_ = nullptr; }
    Updater* owner() const { return owner_; }

    void didFindValidUpdate(const UpdateItem& item) override {
        // The item is captured by value because the work runs after this call has returned, when
        // the reference may no longer be valid.
        onMain([item](Updater& updater) {
            AppLogger::info("Update framework found an update: " + item.displayVersionString);
            updater.isUpdateAvailable = true;
            updater.availableVersion = item.displayVersionString;
            updater.defaults_->set(availableVersionKey, item.displayVersionString);
            updater.defaults_->set(availableBuildKey, item.versionString);
        });
    }
    void didNotFindUpdate() override {
        onMain([](Updater& updater) {
            AppLogger::debug("Update framework found no update");
            updater.forget();
        });
    }
    // Changes no state and so needs no trip to the main queue. An update that was already known
    // stays known after a failed check.
    void didAbortWithError(const UpdateError& error) override {
        AppLogger::warning(std::string("Update check failed: ") + error.what());
    }
    // The known update is forgotten when the package is about to be handed over, not when it has
    // been installed. A later check that finds it again sets it again.
    void willInstallUpdate(const UpdateItem& item) override {
        onMain([item](Updater& updater) {
            AppLogger::info("Update is about to be installed: " + item.displayVersionString);
            updater.forget();
        });
    }

private:
    // The owner is tested twice: now, because its delegate_ is read here, and again when the work
    // runs, because the updater may have been destroyed in between. The weak pointer keeps queued
    // work from prolonging the delegate's life.
    void onMain(std::function<void(Updater&)> change) {
        if (!owner_) return;
        std::weak_ptr<DelegateImpl> self = owner_->delegate_;
        platform::DispatchQueue::main().async([self, change = std::move(change)] {
            if (auto delegate = self.lock(); delegate && delegate->owner_) change(*delegate->owner_);
        });
    }

    Updater* owner_;
};

Updater::Updater(Dependencies dependencies)
    : defaults_(std::move(dependencies.defaults)), bundle_(dependencies.bundle.value_or(Bundle::main())) {
    if (!defaults_)
        defaults_ = platform::UserDefaults::shared(Bundle::main().bundleIdentifier().value_or("org.brenlow.Korvel"));
    AppLogger::debug("Initializing the update controller");
    // Must come before the framework is made: the framework receives this pointer, and onMain
    // reads it from the updater for each report.
    delegate_ = std::make_shared<DelegateImpl>(this);
    if (dependencies.makeFramework) {
        controller_ = dependencies.makeFramework(delegate_);
    } else {
        FeedUpdateFramework::Dependencies framework;
        framework.configuration = UpdateConfiguration::build();
        // A bundle without a version counts as "0", so a feed item such as "2.1.0" compares as
        // newer.
        framework.runningVersion = bundle_.textValue("CFBundleShortVersionString").value_or("0");
        framework.runningBuild = bundle_.textValue("CFBundleVersion").value_or("0");
        framework.defaults = defaults_;
        controller_ = std::make_shared<FeedUpdateFramework>(std::move(framework), delegate_);
    }
    AppLogger::debug("Update controller initialized");
    restoreKnownUpdate();
}

Updater::~Updater() { delegate_->detach(); }

UpdaterDelegate& Updater::delegate() { return *delegate_; }

void Updater::restoreKnownUpdate() {
    const auto version = storedText(*defaults_, availableVersionKey);
    if (!version) return;
    const auto build = storedText(*defaults_, availableBuildKey);
    if (!build) return;
    const std::string runningVersion = bundle_.textValue("CFBundleShortVersionString").value_or("0");
    const std::string runningBuild = bundle_.textValue("CFBundleVersion").value_or("0");
    if (isNewerVersion({*version, *build}, {runningVersion, runningBuild})) {
        isUpdateAvailable = true;
        availableVersion = *version;
        AppLogger::info("Restored available update: " + *version + " (" + *build + ") (current: " + runningVersion +
                        " (" + runningBuild + "))");
        return;
    }
    defaults_->remove(availableVersionKey);
    defaults_->remove(availableBuildKey);
    AppLogger::debug("Cleared update notification - already on version " + runningVersion + " (" + runningBuild +
                     ") (stored: " + *version + " (" + *build + "))");
}

// Clears the stored keys along with the published values; if they stayed, the next launch could
// restore the update.
void Updater::forget() {
    isUpdateAvailable = false;
    availableVersion = std::nullopt;
    defaults_->remove(availableVersionKey);
    defaults_->remove(availableBuildKey);
}

Updater& Updater::shared() {
    static Updater* updater = [] {
        // Set before the updater is constructed, so dependencies that arrive during or after
        // construction are refused rather than stored and never used.
        sharedMade() = true;
        auto dependencies = std::move(sharedDependencies());
        return new Updater(dependencies.value_or(Dependencies{}));  // lives until the process ends
    }();
    return *updater;
}

void Updater::setSharedDependencies(Dependencies dependencies) {
    if (sharedMade()) {
        AppLogger::warning("The updater is already made; its dependencies stay as they are");
        return;
    }
    // Until the first use a later call replaces an earlier one as a whole.
    sharedDependencies() = std::move(dependencies);
}

void Updater::start() { shared().startController(); }

void Updater::startController() {
    AppLogger::info("Starting the updater");
    controller_->startUpdater();
    AppLogger::info("Updater started");
    controller_->setAutomaticallyChecksForUpdates(true);
    controller_->setAutomaticallyDownloadsUpdates(false);
    controller_->setUpdateCheckInterval(checkInterval);
    // The log reads the settings back from the framework, so it shows what the framework holds,
    // not what was requested.
    AppLogger::debug(std::string("Automatic checks enabled: ") +
                     (controller_->automaticallyChecksForUpdates() ? "true" : "false"));
    AppLogger::debug(std::string("Automatic downloads enabled: ") +
                     (controller_->automaticallyDownloadsUpdates() ? "true" : "false"));
    AppLogger::debug("Update check interval: " + doubleDescription(controller_->updateCheckInterval()) + " seconds");
    // The last check date is read in later work on the main queue. As in onMain, the weak delegate
    // and its owner show whether the updater still exists by then.
    std::weak_ptr<DelegateImpl> self = delegate_;
    platform::DispatchQueue::main().async([self] {
        const auto delegate = self.lock();
        if (!delegate || !delegate->owner()) return;
        auto& updater = *delegate->owner();
        const auto last = updater.controller_->lastUpdateCheckDate();
        AppLogger::debug("Last update check date: " + (last ? timeText(*last) : std::string("never")));
        if (const auto stored = updater.defaults_->object(FeedUpdateFramework::lastCheckTimeKey))
            AppLogger::debug(std::string("Stored last update check time: ") + stored->dump());
    });
}

// Reading or changing this setting makes the shared updater if there is none yet, and
// setSharedDependencies has no effect from then on.
bool Updater::automaticChecksEnabled() { return shared().controller_->automaticallyChecksForUpdates(); }

void Updater::setAutomaticChecksEnabled(bool on) { shared().controller_->setAutomaticallyChecksForUpdates(on); }

void Updater::checkForUpdates() {
    AppLogger::info("Manual update check requested");
    controller_->checkForUpdates();
}

}  // namespace brenlow
