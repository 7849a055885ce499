#include "Korvel/General/Launch.hpp"

#include <algorithm>
#include <sstream>

namespace korvel {

namespace fs = std::filesystem;

bool Launch::launchedAtLogin(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& desktopAutostartId) {
    if (desktopAutostartId && !desktopAutostartId->empty()) return true;
    return std::find(arguments.begin(), arguments.end(), loginFlag) != arguments.end();
}

std::string Launch::launchLogLine(const std::optional<std::string>& version, const std::optional<std::string>& build,
                                  const std::optional<std::string>& minimumSystem, const std::string& path,
                                  const std::string& os, bool launchedAtLogin) {
    return "Korvel " + version.value_or("?") + " (" + build.value_or("?") + ") launched from " + path + "; " +
           "minimumSystem=" + minimumSystem.value_or("?") + "; os=" + os + "; " +
           "launchedAtLogin=" + (launchedAtLogin ? "true" : "false");
}

std::string Launch::feedbackLogPredicate() {
    const char* clauses[] = {
        "subsystem BEGINSWITH \"org.brenlow.Korvel\"", "subsystem BEGINSWITH \"org.brenlow.KorvelMonitor\"",
        "subsystem BEGINSWITH \"org.brenlow.Korvel.Daemon\"", "process BEGINSWITH \"Korvel\"",
        "process BEGINSWITH \"KorvelMonitor\"", "process BEGINSWITH \"KorvelDaemon\""};
    std::string out;
    for (const char* clause : clauses) {
        if (!out.empty()) out += " OR ";
        out += std::string("(") + clause + ")";
    }
    return out;
}

bool Launch::run(const Steps& steps, bool launchedAtLogin) {
    if (steps.logLaunch) steps.logLaunch();
    if (steps.isOnDiskImage && steps.isOnDiskImage()) {
        if (steps.refuseDiskImage) steps.refuseDiskImage();
        return false;
    }
    if (steps.startServices) steps.startServices();
    if (steps.startCoordinator) steps.startCoordinator(launchedAtLogin);
    return true;
}

}  // namespace korvel
