#include "Korvel/Modules/Uninstall/Applications/UninstallLocations.hpp"

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace fs = std::filesystem;

UninstallLocations UninstallLocations::current() {
    const platform::KnownFolders folders;
    UninstallLocations locations;
    locations.home = folders.home();
    locations.config = folders.preferences();
    locations.data = folders.applicationSupport();
    locations.cache = folders.caches();
    locations.state = folders.logs().parent_path();
    locations.applicationFolders = desktopApplicationFolders();
    locations.userApplicationFolders = {folders.downloads(), locations.home / "Desktop", locations.home / "Documents",
                                        locations.home / "Applications", locations.home / ".local/bin", "/opt"};
    return locations;
}

UninstallLocations UninstallLocations::fixture(const fs::path& root, const fs::path& home) {
    UninstallLocations locations;
    locations.root = root;
    locations.home = home;
    locations.config = home / ".config";
    locations.data = home / ".local/share";
    locations.cache = home / ".cache";
    locations.state = home / ".local/state";
    locations.opt = root / "opt";
    locations.systemLogs = root / "var/log";
    locations.crashReports = root / "var/crash";
    locations.systemFlatpak = root / "var/lib/flatpak";
    locations.snapExports = root / "var/lib/snapd/desktop/applications";
    locations.packageInfo = root / "var/lib/dpkg/info";
    locations.applicationFolders = {locations.data / "applications", root / "usr/share/applications",
                                    locations.systemFlatpak / "exports/share/applications",
                                    locations.data / "flatpak/exports/share/applications", locations.snapExports};
    locations.userApplicationFolders = {home / "Downloads", home / "Desktop", home / "Documents", home / "Applications",
                                        home / ".local/bin", locations.opt};
    return locations;
}

}  // namespace korvel
