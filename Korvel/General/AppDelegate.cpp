#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "Korvel/General/AppDelegate.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStyleFactory>
#include <QSysInfo>

#include "BrenlowAnalytics/TelemetryStartup.hpp"
#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowProduct/Updates/Updater.hpp"
#include "Korvel/General/FeedbackStartup.hpp"
#include "Korvel/General/Launch.hpp"
#include "Korvel/General/SaveFailureAlert.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/General/SingleInstance.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/URLExtensions.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/AppearanceManager.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Dashboard/DashboardDaemonStatsStore.hpp"
#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Korvel/New/FirstFrame.hpp"
#include "Korvel/New/UpdaterSetup.hpp"
#include "Korvel/New/Coordinator/AppCoordinator.hpp"
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"
#include "Korvel/New/MonitorBridge/MonitorCoordinator.hpp"
#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelFoundation/Telemetry/KorvelTelemetryConfiguration.hpp"
#include "KorvelKit/Daemon/DaemonManager.hpp"
#include "Platform/UI/LocaleFormatting/QLocaleFormattingBackend.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "Platform/UI/MainQueue/FontConfigurationPreload.hpp"
#include "Platform/UI/MainQueue/GuiProcess.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/Session/InstanceName.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/UI/MainQueue/TerminationSignal.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;
namespace L = LocalizedString;

namespace {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("?") : path.string();
}

// What would keep background work running after the loop: the live statistics' streams, the daemon's retries.
void endLongRunningWork() {
    LiveStatistics::shared().close();
    DiskBenchmark::cancelSharedRun();  // its clean-up still runs; the rest of its time budget does not
    if (auto manager = DaemonManager::shared()) manager->stopPausesForExit();  // quit at once, not after its retries
}

}  // namespace

int runKorvel(int argc, char** argv) {
    platform::configureGuiProcess();
    // Read while the application object is made, before any widget measures text.
    platform::FontConfigurationPreload fonts;
    AppLogger::configure("org.brenlow.Korvel", "app");
    QApplication::setStyle(new brenlow::ControlStyle);
    QApplication app(argc, argv);
    QApplication::setApplicationName("korvel");
    QGuiApplication::setDesktopFileName("org.brenlow.Korvel");
    auto executor = platform::QtMainExecutor::install();
    // Settings are written (with their fsync) off the GUI thread; a save that fails is told over the active window.
    appDefaults()->saveInBackground([main = std::weak_ptr(executor)](const std::string& reason) {
        if (auto executor = main.lock()) executor->post([reason] { showSaveFailureAlert(reason); });
    });
    // A logout's SIGTERM quits like the menu's Quit: what is pending is saved and the status is 0.
    platform::TerminationSignal termination;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { saveWhatIsPending(); });
    platform::FormattingBackend::install(std::make_shared<platform::QLocaleFormattingBackend>());

    std::vector<std::string> arguments(argv, argv + argc);
    const bool atLogin = Launch::launchedAtLogin(arguments, env("DESKTOP_AUTOSTART_ID"));

    // A second start on the same display only brings the first one's window forward.
    platform::session::SingleInstance instance(
        MonitorAppIdentity::mainAppBundleIdentifier(MonitorAppIdentity::isDebugBuild()),
        platform::session::instancename::currentDisplay(), kMainAppInstanceEndpoint, [] {
            AppLogger::infoWithCategory("Activation requested by another start", "lifecycle");
            AppCoordinator::shared().reopen(AppCoordinator::mainCoordinator().windowController().isVisible());
            AppCoordinator::mainCoordinator().windowController().showWindow();
        });
    if (instance.claim() == platform::session::SingleInstance::Outcome::askedOther) {
        if (const auto& failure = instance.askFailure())
            AppLogger::warningWithCategory("Activating the running instance failed: " + *failure, "lifecycle");
        AppLogger::infoWithCategory("Korvel already runs; activated it", "lifecycle");
        return 0;
    }

    // The dashboard's live figures are asked for now, while the window is made: the daemon's first reading of them
    // (30-100 ms, most of it its first look at every process) then runs beside the window's making and first
    // frame instead of after them. Not from a disk image, whose start must not touch the daemon, nor at login,
    // where no window shows; the dashboard finds the stream open, and the hold goes with the first frame.
    const auto& bundle = brenlow::Bundle::main();
    const std::string exe = executablePath();
    std::optional<bool> onDiskImage;  // looked up once
    const auto isOnDiskImage = [&] {
        if (!onDiskImage) {
            url::SystemRoots roots;
            if (env("APPIMAGE") && env("APPDIR")) roots.ownImageMount = *env("APPDIR");
            onDiskImage = url::isOnDiskImage(exe, roots);
        }
        return *onDiskImage;
    };
    auto figuresAhead = std::make_shared<platform::AnyCancellable>();
    if (!atLogin && !isOnDiskImage()) {
        DaemonManager::start();
        *figuresAhead = LiveStatistics::shared().attachAhead(DashboardDaemonStatsStore::liveRequest());
    }

    // Before launching finishes: the theme is applied before any window exists.
    KorvelThemeManager::shared();
    configureUpdater();
    AppLogger::info("Appearance Manager initialized");

    Launch::Steps steps;
    steps.logLaunch = [&] {
        AppLogger::infoWithCategory(
            Launch::launchLogLine(bundle.textValue("CFBundleShortVersionString"), bundle.textValue("CFBundleVersion"),
                                  bundle.textValue("LSMinimumSystemVersion"), exe,
                                  QSysInfo::prettyProductName().toStdString() + " " +
                                      QSysInfo::kernelVersion().toStdString(),
                                  atLogin),
            "lifecycle");
    };
    steps.isOnDiskImage = isOnDiskImage;
    steps.refuseDiskImage = [] {
        AppLogger::warningWithCategory("Korvel launched from disk image; terminating before daemon setup.",
                                       "lifecycle");
        // Before any window and the event loop: nothing else runs yet and the program ends once it is closed,
        // so the box alone is waited on here.
        QEventLoop closed;
        brenlow::dialogs::inform(nullptr, QMessageBox::Critical, QString::fromStdString(L::generalMoveToApplications()),
                                 QString::fromStdString(L::generalMoveToApplicationsMessage()), {},
                                 [&closed] { closed.quit(); });
        closed.exec();
    };
    steps.startServices = [] {
        // Screen state is made on the GUI thread; only file and daemon work leaves it.
        AppearanceManager::shared();
        AppLogger::info("Appearance Manager initialized");
        AppLogger::infoWithCategory("Finished service setup", "lifecycle");
    };
    steps.startCoordinator = [&fonts, figuresAhead](bool login) {
        // Made already when the dashboard's figures were asked for ahead of the window.
        if (!DaemonManager::shared()) DaemonManager::start();
        // The window's widgets measure text: the configuration is in by now, or nearly.
        fonts.wait();
        auto& coordinator = AppCoordinator::shared();
        QWidget* window = &AppCoordinator::mainCoordinator().windowController();
        AppMenu::installShortcuts(window);
        coordinator.start(login);
        // The window shows neither, so both wait for its first frame and for what that frame queued (the page
        // built from the figures and catalogues heard meanwhile, and drawn). Made on the GUI thread: the
        // coordinator exports the monitor's configuration before the monitor starts.
        afterFirstFrame(window, [figuresAhead] { figuresAhead->cancel(); });
        afterFirstFrameAndWhatItQueued(window, [] {
            MonitorCoordinator::shared();
            AppLogger::info("Monitor Coordinator initialized");
            MonitorAppController::shared().startMonitorAtLaunch();
        });
    };
    if (!Launch::run(steps, atLogin)) return 0;

    // Crash reporting and analytics start after the window's first frame, and after the page it shows is filled.
    afterFirstFrameAndWhatItQueued(&AppCoordinator::mainCoordinator().windowController(), [] {
        // Held for the program's life: the Privacy switch stops a running crash reporter at once.
        static std::shared_ptr<void> sharingWatch;
        sharingWatch = brenlow::TelemetryStartup::start(
            {.crashReportingDSN = std::string(KorvelTelemetryConfiguration::crashReportingDSN),
             .analyticsKey = std::string(KorvelTelemetryConfiguration::analyticsAPIKey),
             .analyticsServerUrl = std::string(KorvelTelemetryConfiguration::analyticsServerURL),
             .sharingAllowed = [defaults = appDefaults()] { return defaults->value(SettingsKeys::shareUsageAnalytics); },
             .watchSharing = KorvelTelemetryConfiguration::sharingWatch(appDefaults())});
        FeedbackStartup::start(*appDefaults());
        // The last step of the start: automatic update checks begin.
        brenlow::Updater::start();
    });

    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) AppCoordinator::shared().didBecomeActive();
    });
    finishKorvelOnExit();
    const int code = QApplication::exec();
    finishKorvel();
    return code;
}

void saveWhatIsPending() {
    if (auto* coordinator = MonitorCoordinator::sharedIfMade()) coordinator->savePendingChanges();
    platform::UserDefaults::flushAll();
}

void finishKorvelOnExit() {
    // Qt's exit() skips aboutToQuit: what it would have saved is saved here, before the work ends.
    platform::finishBackgroundWorkOnExit([] {
        saveWhatIsPending();
        endLongRunningWork();
    });
}

void finishKorvel() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    endLongRunningWork();
    platform::finishBackgroundWork();
}

}  // namespace korvel
