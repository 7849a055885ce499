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

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isUnder(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

bool Launch::isOnDiskImage(const fs::path& path, const std::string& mountInfo, const std::optional<fs::path>& appDir) {
    if (path.empty() || !path.is_absolute()) return false;
    std::istringstream lines(mountInfo);
    std::string line;
    std::size_t bestLength = 0;
    std::string bestType, bestSource;
    fs::path bestMount;
    while (std::getline(lines, line)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) parts.push_back(part);
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        if (parts.size() < 5 || dash == parts.end() || std::distance(dash, parts.end()) < 3) continue;
        const fs::path mount = unescape(parts[4]);
        const std::size_t length = mount.native().size();
        if (isUnder(path, mount) && length >= bestLength) {
            bestLength = length;
            bestMount = mount;
            bestType = *(dash + 1);
            bestSource = unescape(*(dash + 2));
        }
    }
    if (bestMount.empty()) return false;
    if (appDir && !appDir->empty() && fs::path(bestMount) == fs::path(*appDir).lexically_normal()) return false;
    const bool loop = bestSource.rfind("/dev/loop", 0) == 0;
    const bool imageType = bestType == "iso9660" || bestType == "udf" || bestType == "squashfs";
    return loop || imageType;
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
