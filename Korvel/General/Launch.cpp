/*
 * Decides how a start proceeds from values handed in by the caller: arguments, an autostart
 * identifier and a set of callable steps. Nothing here reads the environment or opens a window
 * itself, so the sequence can run with replaced steps. The login decision is passed through to the
 * coordinator step unchanged.
 */
#include "Korvel/General/Launch.hpp"

#include <algorithm>
#include <sstream>

#include "BrenlowProduct/CommandLine/CommandLineHelp.hpp"

namespace korvel {

namespace fs = std::filesystem;

brenlow::CommandLineHelp Launch::commandLine() {
    // QCommandLineOption takes names without dashes, so the flag's first two characters are
    // skipped: "--launched-at-login" becomes "launched-at-login".
    return {"korvel",
            "Shows the computer's hardware with live statistics and offers maintenance tools: cleaner, "
            "uninstaller, optimizer, storage benchmark, disk health, TRIM and the system report.",
            {QCommandLineOption(QString::fromUtf8(loginFlag + 2),
                                QStringLiteral("Start as the login item does: without bringing the window forward."))}};
}

bool Launch::launchedAtLogin(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& desktopAutostartId) {
    // An identifier that is set but empty counts as none; the arguments then decide, by an exact
    // match.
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
        // The separator goes only between clauses: two clauses A and B give "(A) OR (B)".
        if (!out.empty()) out += " OR ";
        out += std::string("(") + clause + ")";
    }
    return out;
}

bool Launch::run(const Steps& steps, bool launchedAtLogin) {
    // Logging comes first, so a refused start leaves its line too. An unset step is skipped, as
    // calling an empty std::function throws; without a disk-image check the start goes on.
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
