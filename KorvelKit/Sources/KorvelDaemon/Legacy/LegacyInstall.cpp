/*
 * Builds the names and paths of the legacy install from the identifiers of MonitorAppIdentity.
 * Callers pick entries by index, so the order in paths is part of its contract.
 */
#include "KorvelDaemon/Legacy/LegacyInstall.hpp"

#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"

namespace korvel::LegacyInstall {

namespace {

std::string suffix(bool debug) { return MonitorAppIdentity::debugSuffix(debug); }

}  // namespace

std::string monitorName(bool debug) { return "KorvelMonitor" + suffix(debug); }

std::array<std::string, 6> paths(bool debug) {
    const std::string folder = installFolder;
    return {
        folder + "/" + monitorName(debug) + ".app",
        "/etc/xdg/autostart/" + MonitorAppIdentity::monitorBundleIdentifier(debug) + ".desktop",
        folder + "/KorvelDaemon",
        "/etc/systemd/system/" + MonitorAppIdentity::daemonBundleIdentifier(debug) + ".service",
        "/usr/local/libexec/" + MonitorAppIdentity::legacyHelperIdentifier(debug),
        "/etc/systemd/system/" + MonitorAppIdentity::legacyHelperIdentifier(debug) + ".service",
    };
}

// Each row pairs a release path with its debug form. Entry 2 carries no suffix, so release[2] and
// debug[2] are equal and the debug daemon folder is spelled out instead.
std::vector<std::string> migrationPaths() {
    const auto release = paths(false);
    const auto debug = paths(true);
    return {
        release[0], debug[0],
        release[2], std::string(installFolder) + "/KorvelDaemon-debug",
        release[1], debug[1],
        release[3], debug[3],
        release[5], debug[5],
        release[4], debug[4],
    };
}

std::string monitorAutostartUnit(bool debug) {
    return "app-" + MonitorAppIdentity::monitorBundleIdentifier(debug) + "@autostart.service";
}

}  // namespace korvel::LegacyInstall
