/*
 * Drives the separate monitor process through chains of asynchronous steps: a background look at
 * the running processes, then a reply that decides what comes next. A start ends copies that are
 * not this install's, launches the right one unless it already runs, and closes with a scan that
 * publishes the result. A stop escalates from a posted quit to SIGTERM to SIGKILL. Processes come
 * and go during the waits, so a start scans again before launching and before publishing. Replies
 * and timers hold a lifetime watch, so they leave the controller alone once it is gone.
 */
#include "Korvel/New/MonitorBridge/MonitorAppController.hpp"

#include <csignal>

#include <QProcess>
#include <QSocketNotifier>
#include <QString>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/General/SaveFailureAlert.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/MonitorBridge/MonitorConfigurationExporter.hpp"
#include "KorvelFoundation/Identity/MonitorNotifications.hpp"
#include "KorvelFoundation/Monitor/MonitorConfigurationStore.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"
#include "Platform/Core/InstallLayout.hpp"

namespace korvel {

namespace {

void info(const std::string& message) { brenlow::AppLogger::infoWithCategory(message, "monitor"); }

/// Asks a process to end; where the request cannot be sent, kills it.
void requestTermination(RunningMonitor& monitor) {
    // A monitor found without a handle cannot be signalled, so it is passed over here and in
    // killIfRunning.
    if (!monitor.handle) return;
    if (!monitor.handle->signal(SIGTERM)) monitor.handle->signal(SIGKILL);
}

// The last stage of both ending a stale copy and stopping. The handles were kept across a wait, so
// a process that left in the meantime is recognised and gets no signal.
void killIfRunning(RunningMonitor& monitor) {
    if (monitor.handle && !monitor.handle->hasExited()) monitor.handle->signal(SIGKILL);
}

}  // namespace

MonitorAppController::MonitorAppController(Environment environment, ShellScheduler scheduler)
    : environment_(std::move(environment)), scheduler_(std::move(scheduler)) {
    // isMonitorRunning stays at its initial false until this first scan replies.
    refreshRunningState();
}

MonitorAppController::Environment MonitorAppController::programEnvironment() {
    Environment environment;
    std::error_code error;
    const auto installed = platform::InstallLayout::current().programs / "korvel-monitor";
    // Symbolic links are resolved because the path is later compared with that of running
    // processes. The error_code form does not throw; on failure the unresolved path is used.
    auto canonical = std::filesystem::weakly_canonical(installed, error);
    environment.monitorExecutable = error ? installed : canonical;
    environment.runningMonitors = [] { return MonitorProcessTable::forCurrentUser().runningMonitors(); };
    // Started detached and without arguments, so the monitor is not a child whose life is tied to
    // Korvel's.
    environment.launch = [](const std::filesystem::path& executable) {
        return QProcess::startDetached(QString::fromStdString(executable.string()), {});
    };
    environment.postQuit = [] {
        MonitorConfigurationExporter::programNotifications().post(std::string(MonitorNotifications::quit));
    };
    // Loads the layout afresh from the defaults, so the export holds what was last stored; an edit
    // still waiting to be saved is not in it.
    environment.exportConfiguration = [](bool runAtLogin) {
        const auto loaded = MonitorSettingsStorage::loadFromDefaults(
            *appDefaults(), MonitorConfigurationStore::directoryURL(), MonitorDeviceCapabilities::detected());
        MonitorConfigurationExporter::exportConfiguration(*loaded.settings, runAtLogin);
    };
    environment.runAtLogin = [] { return appDefaults()->value(SettingsKeys::runMonitorAtLogin); };
    environment.storeRunAtLogin = [](bool on) {
        try {
            appDefaults()->set(SettingsKeys::runMonitorAtLogin, on);
        } catch (const std::exception& error) {
            showSaveFailureAlert(error.what());  // the choice still reaches the monitor through the export
        }
    };
    // The returned token owns the notifiers, so releasing it ends the watching. Monitors without a
    // handle or an exit descriptor are left out, and their end shows only at the next scan.
    environment.watchExits = [](const std::vector<RunningMonitor>& monitors,
                                std::function<void()> ended) -> std::shared_ptr<void> {
        struct Watch {
            // Declared before the notifiers and therefore destroyed after them: a notifier never
            // outlives the descriptor it watches.
            std::vector<std::shared_ptr<ProcessHandle>> handles;  // keep the pidfds open while watched
            std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
        };
        auto watch = std::make_shared<Watch>();
        for (const auto& monitor : monitors) {
            if (!monitor.handle || monitor.handle->exitDescriptor() < 0) continue;
            watch->handles.push_back(monitor.handle);
            auto notifier = std::make_unique<QSocketNotifier>(monitor.handle->exitDescriptor(), QSocketNotifier::Read);
            // The notifier is both sender and context of the queued call. If the watch is released
            // before that call is delivered, Qt drops it together with the notifier.
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                             [raw = notifier.get(), ended] {
                                 raw->setEnabled(false);  // readable for good once ended: tell once
                                 // Later, not inside the notifier's signal: the new scan replaces this watch.
                                 QMetaObject::invokeMethod(raw, ended, Qt::QueuedConnection);
                             });
            watch->notifiers.push_back(std::move(notifier));
        }
        return watch;
    };
    return environment;
}

MonitorAppController& MonitorAppController::shared() {
    static auto* controller = new MonitorAppController(programEnvironment(), ShellScheduler::program());
    return *controller;
}

void MonitorAppController::startMonitorAtLaunch(std::function<void()> done) {
    environment_.exportConfiguration(environment_.runAtLogin());
    startMonitor(std::move(done));
}

void MonitorAppController::setRunMonitorAtLogin(bool enabled, std::function<void()> done) {
    environment_.storeRunAtLogin(enabled);
    environment_.exportConfiguration(enabled);
    // Also when switched off: the monitor reads the new configuration and removes its login item itself.
    startMonitor(std::move(done));
}

// The background half captures copies of the functions and the path, not the controller, so it may
// finish after the controller is gone. The reply checks the lifetime before calling `next`, which
// is why callers may capture `this` in it without a check of their own.
void MonitorAppController::scan(std::function<void(Scan)> next) {
    auto found = std::make_shared<Scan>();
    const platform::Lifetime::Watch life = lifetime_.watch();
    scheduler_.background(
        [found, list = environment_.runningMonitors, identify = environment_.identify,
         executable = environment_.monitorExecutable] {
            found->monitors = list();
            found->expected = identify(executable);
        },
        [life, found, next = std::move(next)] {
            if (life.alive()) next(std::move(*found));
        });
}

// A reason means the monitor is not the current one. It is logged here, so one stale process can
// be reported by the terminating scan and again by the launching scan if it is still there.
bool MonitorAppController::isCurrent(const RunningMonitor& monitor, const std::optional<FileIdentity>& expected) const {
    auto reason = invalidMonitorReason(monitor, environment_.monitorExecutable, expected);
    if (reason) info(*reason);
    return !reason;
}

void MonitorAppController::showRunning(const Monitors& monitors) {
    // Any copy found counts as running, also one that is not this install's.
    isMonitorRunning.set(!monitors.empty());
    if (!environment_.watchExits) return;
    // Numbers the watches so that a late callback can be told apart: if watch 4 reports after a
    // new scan has made watch 5, the numbers differ and the report is dropped. Storing the new
    // token also releases the old watch.
    const auto generation = ++exitWatchGeneration_;
    const platform::Lifetime::Watch life = lifetime_.watch();
    // The page shows "Running" no longer than the process runs: its end reads the state again at once.
    exitWatch_ = environment_.watchExits(monitors, [this, life, generation] {
        if (!life.alive() || generation != exitWatchGeneration_) return;
        // During a start or stop, processes are expected to end, and finishChange reads the state
        // afterwards anyway.
        if (!isChangingMonitorRuntime.get()) refreshRunningState();
    });
}

void MonitorAppController::refreshRunningState(std::function<void()> done) {
    scan([this, done = std::move(done)](Scan found) {
        showRunning(found.monitors);
        if (done) done();
    });
}

void MonitorAppController::startMonitor(std::function<void()> done) {
    // A refused start still calls its `done`, at once and without waiting for the start under way.
    if (launching_) {
        info("Monitor launch already in progress, skipping duplicate launch request.");
        if (done) done();
        return;
    }
    // Two flags with different reach: launching_ turns away a second start, while the published
    // one also turns away a stop and quiets the exit watch. launching_ falls first; the published
    // flag stays up until the closing scan has replied.
    launching_ = true;
    isChangingMonitorRuntime.set(true);
    scan([this, done = std::move(done)](Scan found) mutable {
        terminateInvalid(std::move(found), [this, done = std::move(done)]() mutable {
            launchUnlessValid([this, done = std::move(done)]() mutable {
                launching_ = false;
                finishChange(std::move(done));
            });
        });
    });
}

void MonitorAppController::terminateInvalid(Scan found, std::function<void()> next) {
    // Without the installed program there is nothing to compare with: leave what runs alone.
    if (!found.expected) return next();
    auto invalid = std::make_shared<Monitors>();
    // Only the stale monitors are moved out and signalled. With none of them, the wait is skipped
    // and the chain goes on at once.
    for (auto& monitor : found.monitors)
        if (!isCurrent(monitor, found.expected)) invalid->push_back(std::move(monitor));
    if (invalid->empty()) return next();
    for (auto& monitor : *invalid) requestTermination(monitor);
    const platform::Lifetime::Watch life = lifetime_.watch();
    // SIGTERM went out at 0 s, and whatever is left gets SIGKILL at 0.5 s. The kill comes before
    // the lifetime check because the closure owns the handles: a process asked to end is dealt
    // with even when the controller has gone.
    scheduler_.after(terminationWait, [life, invalid, next = std::move(next)] {
        for (auto& monitor : *invalid) killIfRunning(monitor);
        if (life.alive()) next();
    });
}

// Scans again instead of reusing the first result, since ending stale copies may have taken half a
// second.
void MonitorAppController::launchUnlessValid(std::function<void()> next) {
    scan([this, next = std::move(next)](Scan found) mutable {
        const bool anyRunning = !found.monitors.empty();
        bool valid = false;
        // With no installed file to compare with, any running monitor is accepted, in line with
        // terminateInvalid leaving it alone. With none running either, there is nothing to launch
        // and the chain just continues.
        if (!found.expected) {
            valid = anyRunning;
        } else {
            // Stops judging at the first current monitor, so the ones after it are neither checked
            // nor logged.
            for (const auto& monitor : found.monitors) valid = valid || isCurrent(monitor, found.expected);
        }
        if (valid) return next();
        if (!found.expected) {
            info("Monitor is not installed at " + environment_.monitorExecutable.string() + "; nothing to launch.");
            return next();
        }
        auto launched = std::make_shared<bool>(false);
        const platform::Lifetime::Watch life = lifetime_.watch();
        scheduler_.background(
            [launched, launch = environment_.launch, executable = environment_.monitorExecutable] {
                *launched = launch(executable);
            },
            [this, life, launched, next = std::move(next)] {
                if (!life.alive()) return;
                // A failed launch is only logged. `next` runs in both cases, as otherwise the
                // change flags would stay set and block later requests.
                if (*launched) {
                    info("Launched Monitor at " + environment_.monitorExecutable.string());
                } else {
                    brenlow::AppLogger::errorWithCategory(
                        "Could not launch Monitor at " + environment_.monitorExecutable.string(), "monitor");
                }
                next();
            });
    });
}

// The running flag is set before the change flag falls, so whoever reacts to the end of a change
// already reads the new state.
void MonitorAppController::finishChange(std::function<void()> done) {
    scan([this, done = std::move(done)](Scan found) {
        showRunning(found.monitors);
        isChangingMonitorRuntime.set(false);
        if (done) done();
    });
}

void MonitorAppController::stopMonitor(std::function<void()> done) {
    // Also true while a start is under way. The refused stop calls `done` immediately.
    if (isChangingMonitorRuntime.get()) {
        if (done) done();
        return;
    }
    isChangingMonitorRuntime.set(true);
    scan([this, done = std::move(done)](Scan found) mutable {
        if (found.monitors.empty()) {
            showRunning({});
            isChangingMonitorRuntime.set(false);
            if (done) done();
            return;
        }
        // The same handles serve all stages without a new scan, so a monitor started after this
        // point is not signalled.
        auto monitors = std::make_shared<Monitors>(std::move(found.monitors));
        environment_.postQuit();
        const platform::Lifetime::Watch life = lifetime_.watch();
        // Measured from the posted quit: SIGTERM at 0.5 s, SIGKILL at 1 s, each only for those
        // still running.
        scheduler_.after(terminationWait, [this, life, monitors, done = std::move(done)]() mutable {
            // Without the controller there is no scheduler_ for a second wait, so the SIGTERM
            // stage is skipped and the rest is killed now.
            if (!life.alive()) {
                for (auto& monitor : *monitors) killIfRunning(monitor);
                return;
            }
            for (auto& monitor : *monitors)
                if (monitor.handle && !monitor.handle->hasExited()) requestTermination(monitor);
            scheduler_.after(terminationWait, [this, life, monitors, done = std::move(done)]() mutable {
                for (auto& monitor : *monitors) killIfRunning(monitor);
                if (life.alive()) finishChange(std::move(done));
            });
        });
    });
}

}  // namespace korvel
