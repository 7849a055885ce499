// korvel-monitor: the menu-bar program. Shows the panels composed in Korvel as status items (a tray icon each,
// or a strip at the top of the screen where no tray runs), follows Korvel's configuration-changed and quit
// notifications on the session bus, and keeps its own login item in step with the user's choice.
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QStyle>
#include <QTimer>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "BrenlowAnalytics/TelemetryStartup.hpp"
#include "BrenlowProduct/CommandLine/CommandLineHelp.hpp"
#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Utility/SystemPublisher.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "KorvelFoundation/Telemetry/KorvelTelemetryConfiguration.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelUI/Data/ApplicationIconLookup.hpp"
#include "MonitorAppDelegate.hpp"
#include "MonitorInstance.hpp"
#include "MonitorController/MonitorController.hpp"
#include "MonitorWidgetDataProvider.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/InstallLayout.hpp"
#include "Platform/Core/Logging/StreamLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/Tasks/Task.hpp"
#include "Platform/Services/LoginItem/AutostartLoginItem.hpp"
#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"
#include "MonitorAppearance.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"
#include "Platform/UI/MainQueue/GuiProcess.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"
#include "Platform/UI/MainQueue/TerminationSignal.hpp"
#include "Platform/UI/Session/InstanceName.hpp"
#include "Platform/UI/Session/SessionNotifications.hpp"
#include "Platform/UI/Session/StatusItemHost.hpp"

namespace {

// The monitor's name on the session bus. Each running monitor owns it with its display appended (one monitor per
// display), which `--quit` watches to tell when the monitor of its display has gone.
QString busName() {
    return QString::fromStdString(korvel::MonitorAppIdentity::monitorBundleIdentifier(
        korvel::MonitorAppIdentity::isDebugBuild()));
}

// Asks the running monitor to quit, as Korvel does, and waits until it has (at most 30 s).
int postQuit(QApplication& app) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "korvel-monitor: there is no session bus\n");
        return 1;
    }
    // The quit is heard only by the monitor of this session, so the name waited for is the one this display's
    // monitor owns: a monitor on another display of the same bus holds its own and stays.
    const QString running = QString::fromStdString(platform::session::instancename::busName(
        busName().toStdString(), platform::session::instancename::currentDisplay()));
    if (!bus.interface()->isServiceRegistered(running)) {
        std::fprintf(stderr, "korvel-monitor: KorvelMonitor is not running\n");
        return 0;
    }
    QDBusServiceWatcher watcher(running, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &app, [&app] { app.exit(0); });
    platform::session::DBusSessionNotificationCenter center;
    if (!center.post(std::string(korvel::MonitorNotifications::quit))) return 1;
    // The monitor checks who sent the request while this process is still connected.
    QTimer::singleShot(30000, &app, [&app] {
        std::fprintf(stderr, "korvel-monitor: KorvelMonitor did not quit\n");
        app.exit(1);
    });
    return app.exec();
}

// What would go on using the daemon's client on other threads once the loop has ended: the live data's
// subscription and the inventory request. Set while the loop runs, for the end also when Qt exits from inside it.
korvel::MonitorWidgetDataProvider* liveData = nullptr;
std::unique_ptr<platform::Task>* inventoryRequest = nullptr;

void endLongRunningWork() {
    if (inventoryRequest) inventoryRequest->reset();
    if (liveData) liveData->stopStatsSubscription();
}

brenlow::CommandLineHelp commandLine() {
    return {"korvel-monitor",
            "Shows Korvel's monitor in the system tray of the desktop's panel (or in a strip at the top of the screen "
            "where there is no tray), with a panel under each item.",
            {QCommandLineOption(QStringLiteral("quit"), QStringLiteral("Ask the running KorvelMonitor to quit.")),
             QCommandLineOption(QStringLiteral("appearance"),
                                QStringLiteral("Draw in this appearance instead of the desktop's: light or dark."),
                                QStringLiteral("appearance"))}};
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display, so they are answered before the application is made.
    if (const auto status = brenlow::answerHelpOrVersion(argc, argv, commandLine())) return *status;
    platform::configureGuiProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel-monitor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvel Monitor"));
    QApplication::setDesktopFileName(QStringLiteral("org.brenlow.KorvelMonitor"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    brenlow::addCommandLineOptions(parser, commandLine());
    parser.process(app);
    if (parser.isSet(QStringLiteral("quit"))) return postQuit(app);

    brenlow::AppLogger::configure(
        korvel::MonitorAppIdentity::monitorBundleIdentifier(korvel::MonitorAppIdentity::isDebugBuild()),
        std::string("monitor"), std::nullopt);
    // Korvel starts the monitor without arguments, so a copy of the log for tests and bug reports is asked for
    // through the environment: KORVEL_MONITOR_LOG_FILE names a file that receives every line from info up.
    if (const char* logFile = std::getenv("KORVEL_MONITOR_LOG_FILE"); logFile && *logFile) {
        const int fd = ::open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0)
            platform::UnifiedLog::addSink(std::make_shared<platform::StreamLogSink>(fd, platform::LogMessageType::info));
        else
            std::fprintf(stderr, "korvel-monitor: cannot write the log to %s\n", logFile);
    }
    auto executor = platform::QtMainExecutor::install();
    // One monitor per display: a second start asks the running one to show itself and ends, so that two strips
    // (or two sets of tray icons) never share a screen.
    korvel::MonitorAppDelegate* running = nullptr;
    platform::session::SingleInstance instance(
        busName().toStdString(), platform::session::instancename::currentDisplay(), korvel::kMonitorInstanceEndpoint,
        [&running] {
            brenlow::AppLogger::infoWithCategory("Another start asked KorvelMonitor to show itself.", "monitor");
            if (running) running->reopen();
        });
    if (instance.claim() == platform::session::SingleInstance::Outcome::askedOther) {
        if (const auto& failure = instance.askFailure())
            brenlow::AppLogger::warningWithCategory(
                "Asking the running KorvelMonitor to show itself failed: " + *failure, "monitor");
        brenlow::AppLogger::infoWithCategory("KorvelMonitor already runs on this display; it was asked to show itself.",
                                             "monitor");
        return 0;
    }
    // A logout's SIGTERM ends the loop like the quit notification does: status 0, the delegate's end runs.
    platform::TerminationSignal termination;
    // The same style as Korvel's, whatever the desktop's theme.
    QApplication::setStyle(new brenlow::ControlStyle);
    // Korvel's settings: the user's theme and sharing choice.
    std::shared_ptr<platform::UserDefaults> korvelDefaults;
    try {
        korvelDefaults = platform::UserDefaults::shared(
            korvel::MonitorAppIdentity::mainAppBundleIdentifier(korvel::MonitorAppIdentity::isDebugBuild()));
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error);
    }
    std::unique_ptr<korvel::MonitorAppearance> appearance;
    if (parser.isSet(QStringLiteral("appearance"))) {
        const bool dark = parser.value(QStringLiteral("appearance")) == QStringLiteral("dark");
        auto source = std::make_unique<platform::FixedAppearanceSource>();
        source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    } else {
        // The desktop's appearance, unless the user chose light or dark in Korvel: one appearance for both.
        auto source = std::make_unique<platform::ThemedAppearanceSource>(std::make_unique<platform::PortalAppearanceSource>());
        auto* themed = source.get();
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
        appearance = std::make_unique<korvel::MonitorAppearance>(*themed, korvel::MonitorAppearance::reader(korvelDefaults));
        appearance->follow();
    }
    // The same palette as Korvel's, light or dark as the appearance service decides.
    platform::followAppearanceWithPalette();

    korvel::StatsClient::install(std::nullopt);
    auto provider = std::make_shared<korvel::MonitorWidgetDataProvider>(
        std::make_shared<korvel::StatsClientSource>(), korvel::WidgetDataProvider::Scheduler{},
        korvel::ApplicationIconLookup::make());

    const auto layout = platform::InstallLayout::current();
    platform::AutostartLoginItem loginItem({layout.programs / "korvel-monitor", {}, "org.brenlow.KorvelMonitor.desktop",
                                            "Korvel Monitor", "org.brenlow.KorvelMonitor", {}});
    // Another session's Korvel shares the user's bus: its quit is not for this session's monitor.
    platform::session::DBusSessionNotificationCenter::Options busOptions;
    busOptions.sessionBound = {std::string(korvel::MonitorNotifications::quit)};
    platform::session::DBusSessionNotificationCenter notifications(std::move(busOptions));
    if (notifications.isConnected()) QDBusConnection::sessionBus().registerService(busName());
    platform::AnyCancellable themeChanges;
    if (appearance)
        themeChanges = notifications.observe(std::string(korvel::MonitorNotifications::appearanceChanged),
                                             [&appearance] { appearance->follow(); });

    // The inventory request retries for a while when the daemon is slow to come; it never runs on this thread.
    std::unique_ptr<platform::Task> inventoryTask;

    korvel::MonitorAppDelegate::Environment environment;
    environment.snapshotFile = korvel::MonitorConfigurationStore::snapshotFileURL();
    environment.settingsFile = korvel::MonitorConfigurationStore::settingsFileURL();
    environment.loginItem =
        korvel::MonitorConfigurationReader::installedLoginItem(loginItem, layout, layout.programs / "korvel-monitor");
    environment.notifications = &notifications;
    environment.fetchCapabilities = [&inventoryTask](korvel::MonitorAppDelegate::CapabilitiesCallback done) {
        inventoryTask = std::make_unique<platform::Task>([done = std::move(done)](std::stop_token stop) {
            std::optional<korvel::MonitorDeviceCapabilities> capabilities;
            try {
                auto inventory = korvel::StatsClient::shared()->systemInventory(stop);
                capabilities = korvel::MonitorDeviceCapabilities::from(inventory, korvel::SystemBatteryEvidence::read());
            } catch (const platform::CancellationError&) {
                return;
            } catch (const std::exception& error) {
                brenlow::AppLogger::logError(error);
            }
            platform::DispatchQueue::main().async([done, capabilities] { done(capabilities); });
        });
    };
    environment.makeController = [&provider](std::shared_ptr<korvel::MonitorSettings> settings,
                                             korvel::MonitorStatusController::TrackingUpdater updater) {
        korvel::MonitorController::Options options;
        options.dataChanged = provider->batchApplied();
        return std::make_unique<korvel::MonitorController>(std::move(settings), true, provider, std::move(updater),
                                                           platform::session::makeStatusItemHost(), options);
    };
    environment.updateTrackedStatistics = [&provider](const std::set<korvel::WidgetStatistic>& statistics) {
        provider->updateTrackedStatistics(statistics);
    };
    environment.terminate = [] { QApplication::quit(); };

    korvel::MonitorAppDelegate delegate(std::move(environment));
    running = &delegate;
    auto wake = brenlow::SystemPublisher::didWake().sink([&provider](platform::Void) { provider->handleWake(); });
    delegate.applicationDidFinishLaunching();
    // Crash reporting and analytics, with the user's choice read from Korvel's settings, once the loop runs.
    std::shared_ptr<void> sharingWatch;  // the user's turning sharing off in Korvel stops the crash reporter
    QTimer::singleShot(0, &app, [korvelDefaults, &sharingWatch] {
        sharingWatch = brenlow::TelemetryStartup::start(
            {.crashReportingDSN = std::string(korvel::KorvelTelemetryConfiguration::crashReportingDSN),
             .analyticsKey = std::string(korvel::KorvelTelemetryConfiguration::analyticsAPIKey),
             .analyticsServerUrl = std::string(korvel::KorvelTelemetryConfiguration::analyticsServerURL),
             // Without Korvel's settings nothing is shared.
             .sharingAllowed = [korvelDefaults] {
                 return korvelDefaults && korvelDefaults->value(korvel::KorvelTelemetryConfiguration::shareUsageAnalytics);
             },
             .watchSharing = korvel::KorvelTelemetryConfiguration::sharingWatch(korvelDefaults)});
    });
    liveData = provider.get();
    inventoryRequest = &inventoryTask;
    // Qt ends the program with exit() from inside the loop when the display goes away: the work ends first then too.
    platform::finishBackgroundWorkOnExit(endLongRunningWork);
    const int status = app.exec();
    running = nullptr;
    delegate.applicationWillTerminate();
    endLongRunningWork();
    // Background jobs end while what they use is still there.
    platform::finishBackgroundWork();
    liveData = nullptr;
    inventoryRequest = nullptr;
    return status;
}
