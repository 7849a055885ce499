/*
 * Builds the list of programs that start at login and takes single entries out of it. loadItems
 * merges the user's autostart folder over the system's by file name, filters the result and
 * publishes it; loginItems hands out copies of that list. removeLoginItem works from an item of
 * the list: it deletes the user's file, rewrites it as an override, or asks the daemon, and then
 * drops the item from the list. Paths on disk lie under the environment's root, while an item's
 * url is the path without that root, so underRoot and asSeen convert between the two. The mutex
 * guards the list alone and is not held during file work.
 */
#include "Korvel/Modules/Optimize/LoginItems.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Modules/Optimize/LaunchItems.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Services/LaunchControl/AutostartEntry.hpp"
#include "Platform/Services/LoginItem/AutostartLoginItem.hpp"
#include "Platform/Services/LaunchControl/UserConfigFolder.hpp"

namespace fs = std::filesystem;

namespace korvel {
namespace {

// Gives nullopt for a missing, unreadable or non-regular file, such as a folder named "x.desktop".
// An empty file still gives an empty string, so callers can tell the two apart.
std::optional<std::string> readText(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

/// The ".desktop" files directly in the folder, by name.
std::map<std::string, fs::path> entriesIn(const fs::path& folder) {
    std::map<std::string, fs::path> entries;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    // A folder that does not exist counts as one without entries, so a user without an autostart
    // folder still gets the system's entries.
    if (error) return entries;
    for (const auto& entry : listing)
        if (entry.path().extension() == ".desktop") entries[entry.path().filename().string()] = entry.path();
    return entries;
}

}  // namespace

LoginItemsManager::Options LoginItemsManager::Options::current(LaunchItemSwitch switchLaunchItem) {
    Options options;
    options.environment = platform::FolderEnvironment::forUser(::getuid());
    // Just the variables come from the running process; the rest of the environment stays as
    // forUser made it for this user id.
    options.environment.variables = platform::FolderEnvironment::current().variables;
    options.switchLaunchItem = std::move(switchLaunchItem);
    options.desktops = platform::AutostartEntry::currentDesktops();
    return options;
}

LoginItemsManager::LoginItemsManager(Options options) : options_(std::move(options)) {}

fs::path LoginItemsManager::underRoot(const fs::path& path) const {
    // relative_path drops the leading "/", without which the absolute right-hand side would
    // replace the root. With root "/r", "/etc/xdg/autostart" becomes "/r/etc/xdg/autostart".
    return options_.environment.root / path.relative_path();
}

fs::path LoginItemsManager::asSeen(const fs::path& path) const {
    // The reverse of underRoot: with root "/r", "/r/etc/a.desktop" becomes "/etc/a.desktop".
    return fs::path("/") / path.lexically_relative(options_.environment.root);
}

fs::path LoginItemsManager::userFolder() const {
    return platform::KnownFolders(options_.environment).preferences() / "autostart";
}

void LoginItemsManager::loadItems() {
    const auto userEntries = entriesIn(userFolder());
    auto effective = entriesIn(underRoot("/etc/xdg/autostart"));
    for (const auto& [name, path] : userEntries) effective[name] = path;  // the user's entry overrides

    const auto& excluded = LaunchAgentsManager::excludedIdentifiers();
    const std::string refusal = platform::userConfigFolder(options_.environment, options_.uid).refusal;
    std::vector<LoginAppItem> user, system;
    for (const auto& [name, path] : effective) {
        const auto text = readText(path);
        // This test must come after the merge. A user's entry that is switched off has already
        // replaced the system's entry of that name, so dropping it here keeps both out of the
        // list.
        if (!text || !platform::AutostartEntry::isEnabled(*text)) continue;
        if (!platform::AutostartEntry::startsOnDesktop(*text, options_.desktops)) continue;
        const auto entry = DesktopEntry::parse(*text, path);
        if (!entry) continue;
        LoginAppItem item;
        item.identifier = fs::path(name).stem().string();
        if (std::find(excluded.begin(), excluded.end(), item.identifier) != excluded.end()) continue;
        item.name = entry->name;
        const auto firstDot = item.identifier.find('.');
        if (firstDot != std::string::npos) {
            const auto secondDot = item.identifier.find('.', firstDot + 1);
            // Takes the text between the first two dots, or up to the end if there is one dot. For
            // "org.example.tool" the dots are at 3 and 11, so 7 characters from position 4 give
            // "example".
            item.vendor = item.identifier.substr(firstDot + 1, secondDot == std::string::npos
                                                                   ? std::string::npos
                                                                   : secondDot - firstDot - 1);
        }
        item.iconName = entry->icon;
        if (!entry->argv.empty()) item.parentAppUrl = entry->argv.front();
        item.url = asSeen(path);
        item.isSystemEntry = !userEntries.contains(name);
        if (item.isSystemEntry) item.notSwitchable = refusal;
        (item.isSystemEntry ? system : user).push_back(std::move(item));
    }
    for (auto& item : system) user.push_back(std::move(item));
    // Locked just for the swap, so a caller of loginItems does not wait for the folders to be
    // read.
    std::lock_guard lock(mutex_);
    items_ = std::move(user);
}

std::vector<LoginAppItem> LoginItemsManager::loginItems() const {
    std::lock_guard lock(mutex_);
    return items_;
}

bool LoginItemsManager::removeLoginItem(const LoginAppItem& item) {
    const fs::path file = underRoot(item.url);
    std::error_code error;
    // symlink_status looks at the link itself, so an entry that is a dangling link still counts as
    // present and can be removed.
    if (!fs::exists(fs::symlink_status(file, error))) return false;
    try {
        if (item.isSystemEntry) {
            if (!options_.switchLaunchItem) return false;
            options_.switchLaunchItem(item.url, false);
        } else {
            // A user item must lie directly in the user's autostart folder. This stops an item
            // with another url from having a file elsewhere deleted or rewritten.
            if (file.parent_path() != userFolder()) return false;
            const fs::path systemEntry = underRoot("/etc/xdg/autostart") / file.filename();
            if (fs::exists(fs::symlink_status(systemEntry, error))) {
                // The user's entry stands in for a system entry of the same name, which would start again at the
                // next login were the user's file deleted: it becomes an override that keeps that entry off (the
                // system's text switched off, so that switching it on again gives a whole entry).
                const auto base = readText(systemEntry);
                // The user's own text is the fallback when the system entry exists but cannot be
                // read. If neither can be read, the throw below ends in the catch, which logs it
                // and returns false.
                const auto own = base ? base : readText(file);
                if (!own) throw std::runtime_error("neither " + systemEntry.string() + " nor " + file.string() +
                                                   " can be read");
                platform::AtomicFile::write(file, platform::AutostartEntry::switched(*own, false));
            } else {
                // The one file of that name in the user's folder, and nothing else.
                platform::AutostartLoginItem({.entryName = file.filename().string(), .autostartFolder = userFolder()})
                    .unregisterService();
            }
        }
    } catch (const std::exception& failure) {
        brenlow::AppLogger::warning("Unable to remove login item " + item.name + ": " + failure.what());
        return false;
    }
    std::lock_guard lock(mutex_);
    // Matches on identifier, url and name, so nothing is erased if a reload has meanwhile changed
    // one of them.
    std::erase(items_, item);
    return true;
}

}  // namespace korvel
