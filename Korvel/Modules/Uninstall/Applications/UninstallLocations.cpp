/*
 * Fills the folder table, either for the calling user or below given fixture folders, and decides
 * which paths are the user's own. Two tests do the latter: isUsersOwn compares normalized text
 * with the list that usersOwnPaths builds, while liesInUserFolder resolves links on disk before
 * comparing. Both work from the folder fields at each call and cache nothing, so the fields must
 * be filled before either is asked.
 */
#include "Korvel/Modules/Uninstall/Applications/UninstallLocations.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Hardware/Storage/MountTable.hpp"

namespace korvel {

namespace fs = std::filesystem;

UninstallLocations UninstallLocations::current(const platform::KnownFolders& folders) {
    UninstallLocations locations;
    locations.home = folders.home();
    locations.config = folders.preferences();
    locations.data = folders.applicationSupport();
    locations.cache = folders.caches();
    // The state folder is taken as the parent of the logs folder, so this depends on logs lying
    // directly below it.
    locations.state = folders.logs().parent_path();
    locations.applicationFolders = desktopApplicationFolders();
    locations.userFolders = folders.userDirectories();
    // An absent user folder (one set to the home, say) is not searched.
    for (const auto& folder : {folders.downloads(), folders.desktop(), folders.userDirectory("DOCUMENTS")})
        if (folder) locations.userApplicationFolders.push_back(*folder);
    for (const auto& folder : {locations.home / "Applications", locations.home / ".local/bin", fs::path("/opt")})
        locations.userApplicationFolders.push_back(folder);
    locations.installFolders = {locations.home / "Applications", locations.opt};
    locations.administrator = DeletionOffer::callerIsAdministrator();
    for (const platform::MountEntry& mount : platform::readMountTable("/")) locations.mountPoints.push_back(mount.mountPoint);
    return locations;
}

// Reads nothing from the machine. The mount points stay empty, so a test that needs some has to
// add them itself.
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
    for (const char* name : {"Desktop", "Downloads", "Templates", "Public", "Documents", "Music", "Pictures", "Videos"})
        locations.userFolders.push_back(home / name);
    locations.installFolders = {home / "Applications", locations.opt};
    locations.administrator = true;
    return locations;
}

std::vector<UninstallLocations::OwnPath> UninstallLocations::usersOwnPaths() const {
    // The user's own settings and session files in the home, by name.
    static constexpr std::array<std::string_view, 40> kHomeFiles{
        ".profile",      ".bashrc",       ".bash_profile", ".bash_login",   ".bash_logout", ".bash_history",
        ".bash_aliases", ".zshrc",        ".zshenv",       ".zprofile",     ".zlogin",      ".zlogout",
        ".zsh_history",  ".cshrc",        ".tcshrc",       ".login",        ".logout",      ".kshrc",
        ".mkshrc",       ".inputrc",      ".xprofile",     ".xinitrc",      ".xsession",    ".xsessionrc",
        ".Xresources",   ".Xdefaults",    ".Xauthority",   ".ICEauthority", ".pam_environment", ".selected_editor",
        ".gitconfig",    ".netrc",        ".face",         ".face.icon",    ".dmrc",        ".fonts",
        ".fonts.conf",   ".themes",       ".icons",        ".local"};
    // The desktop's shared folders and files in the XDG base folders.
    static constexpr std::array<std::string_view, 16> kConfigEntries{
        "autostart", "systemd",  "environment.d", "user-dirs.dirs", "user-dirs.locale", "mimeapps.list",
        "dconf",     "gtk-3.0",  "gtk-4.0",       "fontconfig",     "pulse",            "menus",
        "fish",      "git",      "gtk-2.0",       "Trolltech.conf"};
    static constexpr std::array<std::string_view, 11> kDataEntries{
        "applications", "icons", "mime", "Trash", "fonts", "themes", "desktop-directories", "sounds",
        "recently-used.xbel", "flatpak", "systemd"};
    // Keys and keyrings: never touched, nor anything inside them.
    static constexpr std::array<std::string_view, 4> kSecrets{".ssh", ".gnupg", ".pki", ".password-store"};

    std::vector<OwnPath> paths;
    // Unset folders are skipped. The rest are normalized because isUsersOwn compares them as text
    // with a normalized path.
    auto add = [&](const std::filesystem::path& path, bool inside) {
        if (!path.empty()) paths.push_back({path.lexically_normal().string(), inside});
    };
    add(home, false);
    // These are protected as whole folders only: ~/.config itself is the user's, but ~/.config/foo
    // may still be an application's.
    for (const auto& folder : {config, data, cache, state, home / ".local/bin", home / ".var", home / "snap"})
        add(folder, false);
    for (const auto& folder : userFolders) add(folder, false);
    // What lies inside the shared folders is the desktop's too (the file manager's gtk-3.0/bookmarks); ~/.local
    // holds the applications' data.
    for (auto name : kHomeFiles) add(home / name, name != ".local");
    for (auto name : kConfigEntries) add(config / name, true);
    for (auto name : kDataEntries) add(data / name, true);
    for (auto name : kSecrets) add(home / name, true);
    // Added by itself because the data folder is not protected inside; this covers each keyring
    // file below it too.
    add(data / "keyrings", true);
    return paths;
}

std::vector<fs::path> UninstallLocations::loginItemFolders() const {
    return {(config / "autostart").lexically_normal(), (config / "systemd/user").lexically_normal()};
}

namespace {

// Whether `folder` holds `inner` strictly below it (both lexically normal).
bool holds(const std::string& folder, const std::string& inner) {
    // The root needs its own case: it already ends in a slash, so the test below would look for a
    // second one and find the "o" of /opt.
    if (folder == "/") return inner.size() > 1 && inner.front() == '/';
    // The character after the prefix must be a slash: /opt/foo holds /opt/foo/bin but not
    // /opt/foobar.
    return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 && inner[folder.size()] == '/';
}

}  // namespace

// An error gives an empty path instead of an exception, so callers have to check for it.
fs::path UninstallLocations::realLocation(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    return error ? fs::path() : real;
}

// For example, ~/.local is the user's because it would take ~/.local/bin along, and
// ~/.config/gtk-3.0/bookmarks because it lies inside a shared folder. The path need not exist, and
// links are not followed.
bool UninstallLocations::isUsersOwn(const std::string& path) const {
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    const std::string parent = fs::path(normal).parent_path().string();
    const auto loginFolders = loginItemFolders();
    // Only direct children count: autostart/x.desktop is a login item, autostart/sub/x.desktop is
    // not and stays the user's.
    const bool loginItem = std::any_of(loginFolders.begin(), loginFolders.end(),
                                       [&](const fs::path& folder) { return folder.string() == parent; });
    for (const auto& own : usersOwnPaths()) {
        // The path itself, or a folder that would take it along.
        if (normal == own.path || holds(normal, own.path)) return true;
        if (!own.inside || !holds(own.path, normal)) continue;
        // Inside a shared folder or the keys: the user's, but for a login item inside the folders that hold them.
        const bool holdsLoginItems = std::any_of(loginFolders.begin(), loginFolders.end(), [&](const fs::path& folder) {
            // Both forms occur: autostart is a login folder itself, while the protected systemd
            // folder holds the login folder systemd/user.
            return folder.string() == own.path || holds(own.path, folder.string());
        });
        // A login item is excused from this entry only. The loop goes on, since another entry may
        // still claim the path.
        if (!(loginItem && holdsLoginItems)) return true;
    }
    return false;
}

bool UninstallLocations::liesInUserFolder(const std::string& path) const {
    const fs::path real = realLocation(path);
    // A location that cannot be told counts as the user's, so doubt keeps the path from being
    // taken for an application's.
    if (real.empty()) return true;
    // Directly in the home only: ~/tool counts, ~/tools/app does not. The user folders below count
    // at any depth, so ~/Downloads/app/bin does.
    if (real.parent_path() == realLocation(home)) return true;
    return std::any_of(userFolders.begin(), userFolders.end(), [&](const fs::path& folder) {
        const fs::path realFolder = realLocation(folder);
        // The empty check matters: holds with an empty folder would accept every absolute path,
        // because its first character is a slash.
        return !realFolder.empty() && (real == realFolder || holds(realFolder.string(), real.string()));
    });
}

}  // namespace korvel
