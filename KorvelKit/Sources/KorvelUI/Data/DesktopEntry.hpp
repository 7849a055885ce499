#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>

namespace korvel {

// An application of the desktop: a desktop entry file (XDG), read for its name, icon and command. A shortcut
// runs the entry's command directly (never through a shell), with the field codes removed.
struct DesktopEntry {
    std::filesystem::path path;
    std::string name;
    std::string icon;                 // a theme name or an absolute file
    std::vector<std::string> argv;    // the parsed Exec line, field codes removed; empty when it is not valid
    bool noDisplay = false;           // NoDisplay=true: an application the menus do not show

    // Reads an entry of type Application; none when the file cannot be read or is not one.
    static std::optional<DesktopEntry> read(const std::filesystem::path& path);
    static std::optional<DesktopEntry> parse(const std::string& contents, const std::filesystem::path& path);

    // The Exec value split into words by the desktop entry rules: double quotes group (a backslash escapes
    // a quote, backquote, dollar or backslash inside them), field codes (%f %u %i %c %k ...) are dropped and
    // %% is a percent sign. A value that uses an unquoted reserved character (; | & < > ( ) ` $ and the like)
    // or an unterminated quote is refused: such a line only means something to a shell.
    static std::optional<std::vector<std::string>> parseExec(const std::string& exec);

    // Whether a shortcut may name this path: an absolute, normalised path of a ".desktop" file, or of an
    // executable ".AppImage". Relative paths, "..", and anything else are refused.
    static bool isAcceptedShortcutPath(const std::filesystem::path& path);

    // The entry a shortcut to a desktop entry stands for: the file itself; when it is not there, the entry of
    // that name in the application folders (installed under another prefix, or the user's own); for Korvel's
    // own entry where Korvel is not installed (a build tree), Korvel beside this program with the icon of the
    // data folder. None for anything else.
    // `programs`: the folder of Korvel's programs; none: this installation's.
    static std::optional<DesktopEntry> forShortcut(const std::filesystem::path& path,
                                                   const std::optional<std::filesystem::path>& programs = std::nullopt);
};

// $XDG_DATA_HOME (or ~/.local/share), then each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
std::vector<std::filesystem::path> xdgDataFolders();
// $XDG_DATA_HOME/applications, then each folder of $XDG_DATA_DIRS/applications.
std::vector<std::filesystem::path> desktopApplicationFolders();

// The icon an entry's Icon key names: an absolute file as it is; a name from the icon theme, else from the
// hicolor folders and the pixmaps folder of each data folder (where programs put their icons whatever the
// theme), else from our data folder's icons (our own programs run from a build tree). Null when none is found.
QIcon desktopEntryIcon(const std::string& icon, const std::vector<std::filesystem::path>& dataFolders = xdgDataFolders());
// A bare icon name (no path, no NUL): what a theme or the fallback folders are searched for.
bool isIconName(const std::string& icon);
// The files desktopEntryIcon falls back to when the theme has no icon of the name: those of the hicolor folders of
// the first data folder that has any, largest first, else of its pixmaps folder, else of our data folder's icons.
// Safe on any thread.
std::vector<std::filesystem::path> desktopEntryFallbackIconFiles(const std::string& icon,
                                                                 const std::vector<std::filesystem::path>& dataFolders);

// Starts the application of a shortcut without a shell: the AppImage itself, or the entry's command. Failures
// (refused path, unreadable entry, no command, the program not started) are logged and answered false.
bool launchShortcut(const std::filesystem::path& path);

}  // namespace korvel
