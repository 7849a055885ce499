/*
 * Removes a legacy install in a fixed order: administrator check, system units, running monitor,
 * login item, files. handleUninstallLegacyFiles drives it, taking names and paths from
 * LegacyInstall, processes from LegacyProcessTerminator and deletion from TreeRemover. The private
 * helpers turn the failures they catch into a log line or a false result, so a step that fails
 * this way does not hold back the next.
 */
#include "KorvelDaemon/Legacy/LegacyCleanup.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemon/Legacy/LegacyInstall.hpp"
#include "KorvelDaemon/Privileged/TreeRemover.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/ProcessError.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;
using platform::LaunchDomain;

LegacyCleanup::LegacyCleanup(Options options) : options_(std::move(options)) {}

// relative_path drops the leading slash, because joining an absolute path with operator/ would
// discard the root. With root /tmp/r, "/opt/Korvel" becomes "/tmp/r/opt/Korvel".
std::filesystem::path LegacyCleanup::onDisk(const std::string& path) const {
    return options_.root / std::filesystem::path(path).relative_path();
}

void LegacyCleanup::handleUninstallLegacyFiles(PrivilegedCaller& caller) const {
    const bool debug = options_.debugBuild;
    const std::string monitor = LegacyInstall::monitorName(debug);
    const auto paths = LegacyInstall::paths(debug);

    AppLogger::info("Uninstalling Legacy monitor...");
    if (!caller.isAdministrator(false)) {
        AppLogger::warning("Skipping the legacy clean-up: the caller is not an administrator");
        return;
    }
    // Both units are disabled before the check for remaining files, so this runs even when none of
    // the six paths exists.
    bootoutSystemService(MonitorAppIdentity::daemonBundleIdentifier(debug));
    bootoutSystemService(MonitorAppIdentity::legacyDaemonIdentifier(debug));

    const bool anyLeft = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
        struct stat info {};
        // lstat does not follow links, so a dangling symlink still counts as something to delete.
        return ::lstat(onDisk(path).c_str(), &info) == 0;
    });
    if (!anyLeft) {
        AppLogger::info("Nothing to uninstall \u2014 all target files are missing.");
        return;
    }

    // Index 0 is the monitor's install folder; this relies on the order in which
    // LegacyInstall::paths returns its entries.
    killApp(monitor, onDisk(paths[0]));

    if (const auto& account = caller.account()) {
        const std::string uid = std::to_string(account->uid);
        // The login item belongs to the caller's own manager, hence the user domain with the
        // account's ids. Either outcome leads on to the deletion.
        if (run(LaunchDomain::user(account->uid, account->gid), {"stop", LegacyInstall::monitorAutostartUnit(debug)}))
            AppLogger::info("Booted out LaunchAgent for uid " + uid);
        else
            AppLogger::warning("Failed to bootout LaunchAgent for uid " + uid);
    } else {
        AppLogger::warning("No console user found; skipping bootout");
    }

    // The result is ignored, so one path that cannot be removed does not keep the others.
    for (const std::string& path : paths) deleteLegacyItem(path);
}

void LegacyCleanup::bootoutSystemService(const std::string& label) const {
    if (run(LaunchDomain::system(), {"disable", "--now", label + ".service"}))
        AppLogger::info("Booted out legacy daemon service: " + label);
}

void LegacyCleanup::killApp(const std::string& name, const std::filesystem::path& folder) const {
    const LegacyProcessTerminator terminator(options_.processes);
    std::vector<pid_t> processes;
    try {
        processes = terminator.find(folder, name);
    } catch (const std::exception& error) {
        AppLogger::error("Failed to grep for " + name + ": " + error.what());
        return;
    }
    for (const pid_t pid : processes) {
        if (terminator.terminate(pid, folder, name))
            AppLogger::info("Killed " + name + " with pid " + std::to_string(pid));
        else
            AppLogger::error("Failed to end " + name + " with pid " + std::to_string(pid));
    }
}

// False stands for two cases: the tool ran without success, which is not logged here, or running
// it threw a ProcessError, which is.
bool LegacyCleanup::run(const LaunchDomain& domain, const std::vector<std::string>& arguments) const {
    try {
        return options_.control.run(domain, arguments).succeeded();
    } catch (const platform::ProcessError& error) {
        std::string joined;
        for (const std::string& argument : arguments) joined += " " + argument;
        AppLogger::error("Failed to run " + options_.control.options().systemctl.string() + joined + ": " + error.what());
        return false;
    }
}

bool LegacyCleanup::deleteLegacyItem(const std::string& path) const {
    try {
        // The path is passed without onDisk, since the remover is given the root itself.
        TreeRemover(options_.root).remove(path);
    } catch (const TreeRemovalError& error) {
        AppLogger::error("Failed to delete " + path + ": " + error.what());
        return false;
    }
    AppLogger::info("Deleted: " + path);
    return true;
}

}  // namespace korvel
