#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Core/FolderEnvironment.hpp"

namespace korvel {

/// A program started at login by an XDG autostart entry that is switched on: the user's own entry, or the
/// system's (/etc/xdg/autostart) when the user has no entry of the same name, which would override it.
struct LoginAppItem {
    std::string name;        // the entry's Name
    std::string identifier;  // the entry's file name without ".desktop"
    std::string vendor;      // the second dotted part of the identifier, or empty
    std::string iconName;    // the entry's Icon: a theme name or an absolute file
    bool isEnabled = true;
    std::filesystem::path parentAppUrl;  // the program the entry runs (the first word of its Exec)
    std::filesystem::path url;           // the entry file as the system sees it
    bool isSystemEntry = false;          // in /etc/xdg/autostart
    /// Why the daemon will not switch a system entry off for the user (its override would lie in a configuration
    /// folder that is not the user's alone); empty when it will, and for the user's own entries.
    std::string notSwitchable;

    bool operator==(const LoginAppItem& other) const {
        return identifier == other.identifier && url == other.url && name == other.name;
    }
};

class LoginItemsManager {
public:
    /// Switches a launch item on or off through the daemon (enableLaunchItem / disableLaunchItem); for a system
    /// entry the daemon writes the user's override. Throws on failure.
    using LaunchItemSwitch = std::function<void(const std::filesystem::path& url, bool enabled)>;

    struct Options {
        platform::FolderEnvironment environment;  // the home from the user database, the XDG variables
        LaunchItemSwitch switchLaunchItem;
        /// The session's desktops ($XDG_CURRENT_DESKTOP), which OnlyShowIn and NotShowIn are matched against.
        std::vector<std::string> desktops;
        /// The user whose folders these are.
        uid_t uid = ::getuid();

        static Options current(LaunchItemSwitch switchLaunchItem);
    };

    explicit LoginItemsManager(Options options);

    /// Blocking. Replaces loginItems with the entries that start at login on this desktop, the user's first; the
    /// product's own entries (their identifier exactly one of LaunchAgentsManager::excludedIdentifiers) are left out.
    void loadItems();
    std::vector<LoginAppItem> loginItems() const;

    /// The user's own entry is removed (only that one file); one that overrides a system entry of the same name
    /// becomes an override that keeps the system's off (Hidden=true), so that it does not start at the next login;
    /// a system entry is switched off for this user by the daemon. True when the item's entry was there and is now gone or off; false otherwise (failures logged),
    /// leaving loginItems as it was.
    bool removeLoginItem(const LoginAppItem& item);

    std::filesystem::path userFolder() const;

private:
    std::filesystem::path underRoot(const std::filesystem::path& path) const;
    std::filesystem::path asSeen(const std::filesystem::path& path) const;

    Options options_;
    mutable std::mutex mutex_;
    std::vector<LoginAppItem> items_;
};

}  // namespace korvel
