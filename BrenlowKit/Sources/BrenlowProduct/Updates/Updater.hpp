#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowProduct/Updates/UpdateFramework.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace platform {
class UserDefaults;
}

namespace brenlow {

/// Keeps Korvel up to date through the update framework: configures and starts it, runs the user's checks and
/// publishes whether a newer version is known, remembering a found one across launches until the running version
/// has caught up with it. GUI thread only; the framework's reports change state in work on the main queue.
class Updater {
public:
    struct Dependencies {
        /// Makes the framework around the updater's delegate; none: the feed framework with the build's settings
        /// and no windows of its own.
        std::function<std::shared_ptr<UpdateFramework>(std::shared_ptr<UpdaterDelegate>)> makeFramework;
        std::shared_ptr<platform::UserDefaults> defaults;  // none: the program's standard defaults
        std::optional<Bundle> bundle;                      // the running program; none: the main bundle
    };

    /// Where a found update is remembered (the standard defaults of the program).
    static constexpr const char* availableVersionKey = "Updater.availableVersion";
    static constexpr const char* availableBuildKey = "Updater.availableBuild";
    static constexpr double checkInterval = 10'800;  // 3 hours

    explicit Updater(Dependencies dependencies = {});
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    /// The one updater, made on first use with the dependencies given to setSharedDependencies.
    static Updater& shared();
    /// What the shared updater is made with; only before its first use (later calls are ignored and logged).
    static void setSharedDependencies(Dependencies dependencies);

    /// Configures and starts the shared updater's framework: automatic checks on, automatic downloads off, every
    /// three hours. Once per launch.
    static void start();
    /// The framework's automatic-check setting of the shared updater.
    static bool automaticChecksEnabled();
    static void setAutomaticChecksEnabled(bool on);

    /// A check the user asked for.
    void checkForUpdates();
    /// What start() does, on this updater.
    void startController();

    platform::Published<bool> isUpdateAvailable{false};
    platform::Published<std::optional<std::string>> availableVersion{std::nullopt};

    UpdateFramework& framework() { return *controller_; }
    /// The delegate the framework reports to (tests report through it).
    UpdaterDelegate& delegate();

private:
    class DelegateImpl;
    void restoreKnownUpdate();
    void forget();

    std::shared_ptr<platform::UserDefaults> defaults_;
    Bundle bundle_;
    std::shared_ptr<UpdateFramework> controller_;
    std::shared_ptr<DelegateImpl> delegate_;
};

}  // namespace brenlow
