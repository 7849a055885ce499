#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Korvel/New/Coordinator/ShellScheduler.hpp"
#include "Korvel/New/MonitorBridge/MonitorProcesses.hpp"
#include "Platform/Core/Lifetime.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// Korvel's side of the link to KorvelMonitor: makes sure the korvel-monitor of this install runs, and no other
/// copy of it, stops it, and carries the run-at-login switch (KorvelMonitor registers its login item itself from
/// the exported configuration, so this only exports and starts it).
///
/// Candidates are this user's processes whose executable file is a korvel-monitor; one is current when it runs
/// the very file of this install (same path, same device and inode, not deleted). Others are asked to quit and
/// then killed, always through a pidfd, so a pid reused meanwhile is never hit. /proc is read off the GUI
/// thread; the flags change on the GUI thread, which is also the only thread that calls in.
class MonitorAppController : public platform::ObservableObject {
public:
    struct Environment {
        std::filesystem::path monitorExecutable;  // korvel-monitor of this install
        std::function<std::vector<RunningMonitor>()> runningMonitors;
        std::function<std::optional<FileIdentity>(const std::filesystem::path&)> identify = fileIdentity;
        /// Starts the program detached; false when it could not be started. Runs off the GUI thread.
        std::function<bool(const std::filesystem::path&)> launch;
        /// Posts "org.brenlow.KorvelMonitor.quit" to our programs.
        std::function<void()> postQuit;
        /// Exports the stored layout with this run-at-login choice.
        std::function<void(bool runAtLogin)> exportConfiguration;
        std::function<bool()> runAtLogin;
        std::function<void(bool)> storeRunAtLogin;
        /// Calls `ended` on the GUI thread as soon as one of `monitors` has ended, while the returned token
        /// lives; none: the state is read again only when asked.
        std::function<std::shared_ptr<void>(const std::vector<RunningMonitor>& monitors, std::function<void()> ended)>
            watchExits;
    };

    static constexpr double terminationWait = 0.5;

    MonitorAppController(Environment environment, ShellScheduler scheduler);
    /// The program's controller; made on first use on the GUI thread, never destroyed.
    static MonitorAppController& shared();
    static Environment programEnvironment();

    platform::Published<bool> isMonitorRunning{false, &objectWillChange()};
    platform::Published<bool> isChangingMonitorRuntime{false, &objectWillChange()};
    bool isLaunchingMonitor() const { return launching_; }

    /// Exports the stored layout with the stored run-at-login choice, then starts the monitor.
    void startMonitorAtLaunch(std::function<void()> done = {});
    /// Stores the choice, exports with it and starts the monitor, which then registers or removes its login item.
    void setRunMonitorAtLogin(bool enabled, std::function<void()> done = {});
    /// Ends every monitor that is not the current one and starts the current one unless it runs. A second start
    /// while one runs is refused.
    void startMonitor(std::function<void()> done = {});
    /// Asks every monitor to quit, then terminates and finally kills what is left, 0.5 s apart. Ignored while a
    /// start or stop is under way.
    void stopMonitor(std::function<void()> done = {});
    /// Reads whether a monitor runs into `isMonitorRunning`.
    void refreshRunningState(std::function<void()> done = {});

private:
    using Monitors = std::vector<RunningMonitor>;
    struct Scan {
        Monitors monitors;
        std::optional<FileIdentity> expected;
    };
    void scan(std::function<void(Scan)> next);
    void terminateInvalid(Scan found, std::function<void()> next);
    void launchUnlessValid(std::function<void()> next);
    void finishChange(std::function<void()> done);
    bool isCurrent(const RunningMonitor& monitor, const std::optional<FileIdentity>& expected) const;
    /// Sets the running flag from a scan and follows the end of the monitors it found.
    void showRunning(const Monitors& monitors);

    Environment environment_;
    ShellScheduler scheduler_;
    bool launching_ = false;
    std::shared_ptr<void> exitWatch_;
    std::uint64_t exitWatchGeneration_ = 0;
    platform::Lifetime lifetime_;  // last: late callbacks see the owner gone before anything else goes
};

}  // namespace korvel
