/*
 * Parses desktop entries, finds their icons and starts shortcuts from them. A launch checks the
 * path first, then asks forShortcut for an entry: the file itself, Korvel's own entry, or one of
 * the same file name in the application folders. Parsing undoes the value escapes before it splits
 * Exec into arguments. An entry with a malformed command is still returned, with an empty argument
 * list, so a caller must check for that before starting it. Folder lists run from the user's
 * folder to the system ones, and searches stop at the first folder that answers.
 */
#include "KorvelUI/Data/DesktopEntry.hpp"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

#include <QProcess>
#include <QStringList>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/ConfigurationFile.hpp"
#include "Platform/Core/DataFolder.hpp"
#include "Platform/Core/InstallLayout.hpp"

namespace korvel {
namespace fs = std::filesystem;
namespace {

// Also removes the carriage return that getline leaves on lines ending in CRLF. Text made of
// blanks alone gives an empty string.
std::string trim(std::string value) {
    const auto first = value.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = value.find_last_not_of(" \t\r");
    return value.substr(first, last - first + 1);
}

// The desktop entry string escapes: \s \n \t \r \\.
std::string unescapeValue(const std::string& value) {
    // A single pass from the left, so an escaped backslash never combines with what follows it:
    // two backslashes and an n give one backslash and an n, not a line break. Unknown escapes and
    // a lone backslash at the end are kept as they stand.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += next; break;
        }
    }
    return out;
}

// Outside quotes, one of these makes parseExec reject the whole command. launchShortcut uses no
// shell, so none of them would have its shell effect.
bool isReserved(char c) {
    switch (c) {
    case '"': case '\'': case '\\': case '>': case '<': case '~': case '|': case '&': case ';': case '$':
    case '*': case '?': case '#': case '(': case ')': case '`':
        return true;
    default:
        return false;
    }
}

}  // namespace

// Gives none for a malformed or empty command. Quoted text joins whatever touches it, so a"b c"d
// is the single word ab cd. For example, foo --name "" --file=%f %U gives foo, --name, an empty
// argument and --file=.
std::optional<std::vector<std::string>> DesktopEntry::parseExec(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has begun and holds text or a quote (a lone field code is no word)
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // The cast matters where char is signed: the bytes of UTF-8 text beyond ASCII would be
        // negative there and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == exec.size()) return std::nullopt;
                const char next = exec[++i];
                // Within quotes a backslash may stand only before these four characters. Since
                // parse has already undone the value escapes, four backslashes in the file arrive
                // here as two and leave one in the argument.
                if (next != '"' && next != '`' && next != '$' && next != '\\') return std::nullopt;
                word += next;
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            // Set at the opening quote, so that "" yields an empty argument instead of vanishing.
            inWord = true;
        } else if (c == '%') {
            if (i + 1 == exec.size()) return std::nullopt;
            const char code = exec[++i];
            if (code == '%') word += '%', inWord = true;
            // Any other field code stands for files, URLs, the icon or the name: a shortcut passes none.
        } else if (isReserved(c)) {
            return std::nullopt;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    if (words.empty()) return std::nullopt;
    return words;
}

// Gives none unless the text has a main group of type Application that is not hidden. The path is
// not opened: it is stored in the entry, and its stem serves as the name when the text gives none.
// Keys are compared whole, so Name[de] does not replace Name, and the last of repeated keys
// counts.
std::optional<DesktopEntry> DesktopEntry::parse(const std::string& contents, const fs::path& path) {
    std::istringstream lines(contents);
    std::string line;
    bool inMain = false;
    bool sawMain = false;
    std::string type, exec, hidden;
    DesktopEntry entry;
    entry.path = path;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMain = line == "[Desktop Entry]";
            sawMain = sawMain || inMain;
            continue;
        }
        if (!inMain) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        if (key == "Type") type = value;
        else if (key == "Name") entry.name = unescapeValue(value);
        else if (key == "Icon") entry.icon = unescapeValue(value);
        else if (key == "Exec") exec = unescapeValue(value);
        else if (key == "Hidden") hidden = value;
        else if (key == "NoDisplay") entry.noDisplay = value == "true";
    }
    if (!sawMain || type != "Application" || hidden == "true") return std::nullopt;
    if (entry.name.empty()) entry.name = path.stem().string();
    // A malformed command leaves argv empty but keeps the entry, so its name and icon can still be
    // shown; launchShortcut refuses such an entry.
    if (auto argv = parseExec(exec)) entry.argv = std::move(*argv);
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const fs::path& path) {
    // Entries are a few hundred bytes, read where a shortcut shows: only a small regular file, never waiting.
    const auto contents = platform::readConfigurationFile(path);
    if (!contents) return std::nullopt;
    return parse(*contents, path);
}

// A .desktop path is judged by its form alone and need not exist, as forShortcut may find its
// entry elsewhere. An AppImage is itself the program to start, so it must be a regular file with
// the owner's execute bit set; stat follows links, so a link to such a file is accepted.
bool DesktopEntry::isAcceptedShortcutPath(const fs::path& path) {
    if (!path.is_absolute()) return false;
    for (const auto& component : path)
        if (component == ".." || component == ".") return false;
    const std::string text = path.string();
    // stat reads only up to the first NUL, so a path holding one would be tested under a shorter
    // name than the one whose extension is compared below.
    if (text.find('\0') != std::string::npos) return false;
    if (path.extension() == ".desktop") return true;
    if (path.extension() == ".AppImage" || path.extension() == ".appimage") {
        struct stat info {};
        return ::stat(text.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
    }
    return false;
}

// The order is the priority: the user's folder, then the system folders as listed. An unset and an
// empty XDG_DATA_DIRS both give the defaults, and relative parts of the list are dropped.
std::vector<fs::path> xdgDataFolders() {
    std::vector<fs::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home && fs::path(home).is_absolute())
        folders.push_back(fs::path(home));
    else if (const char* user = std::getenv("HOME"); user && *user)
        folders.push_back(fs::path(user) / ".local/share");
    std::string dirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty() && fs::path(dir).is_absolute()) folders.push_back(fs::path(dir));
    return folders;
}

std::vector<fs::path> desktopApplicationFolders() {
    std::vector<fs::path> folders;
    for (const auto& folder : xdgDataFolders()) folders.push_back(folder / "applications");
    return folders;
}

bool isIconName(const std::string& icon) {
    return !icon.empty() && icon.find('\0') == std::string::npos && icon.find('/') == std::string::npos &&
           icon != "." && icon != "..";
}

// Stops at the first data folder with a match, so files from two folders are never mixed in one
// result. For foo the first file tried is icons/hicolor/scalable/apps/foo.svg, then its .png and
// .xpm forms, then the next size. A folder's pixmaps are looked at only when its hicolor folders
// hold nothing.
std::vector<fs::path> desktopEntryFallbackIconFiles(const std::string& icon, const std::vector<fs::path>& dataFolders) {
    std::vector<fs::path> found;
    if (!isIconName(icon)) return found;
    static constexpr const char* kSizes[] = {"scalable", "512x512", "256x256", "128x128", "96x96", "64x64",
                                             "48x48",    "32x32",   "24x24",   "22x22",   "16x16"};
    static constexpr const char* kExtensions[] = {".svg", ".png", ".xpm"};
    std::error_code error;
    const auto add = [&](const fs::path& file) {
        // The overload taking an error code does not throw; a file that cannot be examined counts
        // as absent.
        if (fs::is_regular_file(file, error)) found.push_back(file);
    };
    for (const auto& folder : dataFolders) {
        for (const char* size : kSizes)
            for (const char* extension : kExtensions) add(folder / "icons/hicolor" / size / "apps" / (icon + extension));
        if (!found.empty()) return found;
        // The pixmaps folder takes names with or without their extension.
        add(folder / "pixmaps" / icon);
        for (const char* extension : kExtensions) add(folder / "pixmaps" / (icon + extension));
        if (!found.empty()) return found;
    }
    // Reached only when none of the data folders has the icon.
    for (const char* extension : kExtensions) add(platform::dataFolder() / "icons" / (icon + extension));
    return found;
}

// An absolute path gives that file or a null icon, with no further search. A name is asked of the
// current theme first; after that, the fallback files are all added to one QIcon, which can then
// choose among them by the size it is asked for.
QIcon desktopEntryIcon(const std::string& icon, const std::vector<fs::path>& dataFolders) {
    if (icon.empty() || icon.find('\0') != std::string::npos) return {};
    std::error_code error;
    if (fs::path(icon).is_absolute())
        return fs::is_regular_file(icon, error) ? QIcon(QString::fromStdString(icon)) : QIcon();
    // A name, never a path into somewhere else.
    if (!isIconName(icon)) return {};
    const QIcon themed = QIcon::fromTheme(QString::fromStdString(icon));
    if (!themed.isNull()) return themed;
    QIcon found;
    for (const auto& file : desktopEntryFallbackIconFiles(icon, dataFolders)) found.addFile(QString::fromStdString(file.string()));
    return found;
}

namespace {

// Korvel's own entry, release and debug names: where Korvel is not installed, it is the program beside this one.
std::optional<DesktopEntry> ownEntry(const fs::path& path, const std::optional<fs::path>& programs) {
    // Answers only for Korvel's two entry names. Whichever was asked for, the release entry is
    // sought in every folder before the debug one, so a release entry in a system folder comes
    // before a debug entry in the user's.
    const std::string name = path.filename().string();
    const std::string release = MonitorAppIdentity::mainAppBundleIdentifier(false) + ".desktop";
    const std::string debug = MonitorAppIdentity::mainAppBundleIdentifier(true) + ".desktop";
    if (name != release && name != debug) return std::nullopt;
    for (const std::string& candidate : {release, debug})
        for (const auto& folder : desktopApplicationFolders())
            if (auto entry = DesktopEntry::read(folder / candidate)) return entry;
    const fs::path program = programs.value_or(platform::InstallLayout::current().programs) / "korvel";
    std::error_code error;
    if (!fs::is_regular_file(program, error)) return std::nullopt;
    DesktopEntry entry;
    // The entry is built in memory and carries the path that was asked for, although no file is
    // there.
    entry.path = path;
    entry.name = "Korvel";
    entry.icon = MonitorAppIdentity::mainAppBundleIdentifier(false);
    entry.argv = {program.string()};
    return entry;
}

}  // namespace

// A shortcut whose file has gone can still open through an entry of the same file name:
// /old/foo.desktop is then sought as foo.desktop in each application folder. A file that exists
// but gives no entry ends the search, so another entry never stands in for it.
std::optional<DesktopEntry> DesktopEntry::forShortcut(const fs::path& path, const std::optional<fs::path>& programs) {
    if (path.extension() != ".desktop") return std::nullopt;
    if (auto entry = read(path)) return entry;
    std::error_code error;
    if (fs::exists(path, error)) return std::nullopt;  // there, but not an application
    if (auto own = ownEntry(path, programs)) return own;
    for (const auto& folder : desktopApplicationFolders())
        if (auto entry = read(folder / path.filename())) return entry;
    return std::nullopt;
}

// Returns false, with the reason logged, when the path is refused, no command is found or the
// program cannot be started. True says that the program was started, not that it went on running.
bool launchShortcut(const fs::path& path) {
    namespace AppLogger = brenlow::AppLogger;
    if (!DesktopEntry::isAcceptedShortcutPath(path)) {
        AppLogger::error("Refusing to open shortcut " + path.string() + ": not a desktop entry or an AppImage");
        return false;
    }
    QString program;
    QStringList arguments;
    if (path.extension() == ".desktop") {
        const auto entry = DesktopEntry::forShortcut(path);
        if (!entry || entry->argv.empty()) {
            AppLogger::error("Unable to open shortcut " + path.string() + ": no valid command in the entry");
            return false;
        }
        // The first argument is the program; the others are handed over one by one without a
        // shell, so spaces inside an argument do not split it.
        program = QString::fromStdString(entry->argv.front());
        for (std::size_t i = 1; i < entry->argv.size(); ++i) arguments << QString::fromStdString(entry->argv[i]);
    } else {
        // An AppImage is run directly, without arguments.
        program = QString::fromStdString(path.string());
    }
    if (!QProcess::startDetached(program, arguments)) {
        AppLogger::error("Unable to open shortcut " + path.string() + ": " + program.toStdString() + " did not start");
        return false;
    }
    return true;
}

}  // namespace korvel
