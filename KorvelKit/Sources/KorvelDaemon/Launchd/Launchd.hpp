#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemon/Launchd/LaunchdError.hpp"
#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "Platform/Services/LaunchControl/LaunchControl.hpp"

namespace korvel::Launchd {

/// What kind of item a launch-item file is, by the folder it sits in directly:
///
/// | folder                     | kind            | switched                                              |
/// |----------------------------|-----------------|-------------------------------------------------------|
/// | /etc/systemd/system        | systemUnit      | in the system manager (administrators only)           |
/// | /etc/systemd/user          | userUnit        | in the caller's own manager (for the caller only)     |
/// | <config>/systemd/user      | userUnit        | likewise                                              |
/// | /etc/xdg/autostart         | systemAutostart | by the caller's override of the same name in <config>/autostart |
/// | <config>/autostart         | userAutostart   | by its own marks                                      |
///
/// <config> is the caller's configuration folder by platform::userConfigFolder, the rule the optimizer lists by:
/// the calling process's XDG_CONFIG_HOME when it names a folder of the caller's own that nobody else can change,
/// else ~/.config (from the home of the user database). A caller whose variable names another folder has no
/// folder of its own here, and its system autostart entries cannot be switched (pathNotAllowed, with the reason).
enum class ItemKind { systemUnit, userUnit, systemAutostart, userAutostart };

struct LaunchItem {
    std::string path;  // normalised, as the system sees it
    ItemKind kind = ItemKind::systemUnit;
    bool operator==(const LaunchItem&) const = default;
};

/// Where the item is switched: the manager's domain and the unit (or autostart entry) name.
struct LaunchTarget {
    platform::LaunchDomain domain;
    std::string serviceTarget;
    bool operator==(const LaunchTarget&) const = default;
};

/// What the operations work on: files under `root`, the tool, and whether files of the caller's are read and
/// written with the caller's own rights.
struct Environment {
    std::filesystem::path root{"/"};
    platform::LaunchControl control;
    bool actAsCaller = true;
};

/// The guard: a unit file (.service, .timer, .socket, .path) or an autostart entry (.desktop) directly in one of
/// the folders of the table, with a name systemctl cannot take for an option. The path is normalised first
/// (links in its parent folders resolved); the caller's folders come from its configuration folder. None otherwise.
std::optional<LaunchItem> validatedLaunchItemURL(const std::filesystem::path& url,
                                                 const std::optional<CallerAccount>& caller,
                                                 const std::filesystem::path& root = "/");

/// The item's domain and name; none when its file is missing (or is no desktop entry, for an autostart item).
/// Throws missingConsoleUser for a caller's item without a caller account.
std::optional<LaunchTarget> serviceTarget(const LaunchItem& item, const std::optional<CallerAccount>& caller,
                                          const Environment& environment);

/// Switches the item. Units: when switching on, "enable" (which decides), then "daemon-reload" and "restart"
/// (failures ignored); when switching off, "disable" (which decides), then "stop" (failure ignored). Between the
/// two, "is-enabled" reads the state back: a switch that left the unit as it was (a unit the manager does not
/// know, one without a switch of its own) throws Error::unchanged with the reason, and nothing more runs.
/// Autostart entries: their marks are written (the write decides). Throws Error, or the file's error.
void setEnabled(bool enabled, const LaunchItem& item, const std::optional<CallerAccount>& caller,
                const Environment& environment);

/// Undoes the marks by which an item file was switched off, writing the file only when something changed (its
/// owner and mode stay). A property list: "Disabled" true becomes false (and then a false "RunAtLoad" true), a
/// "KeepAlive" dictionary gets its "SuccessfulExit" back from "SuccessfulExitBackup". An autostart entry: its
/// Hidden and X-GNOME-Autostart-enabled marks. Other files are left alone. Returns whether it wrote.
bool restoreEnabledState(const std::filesystem::path& file);

/// Runs the tool in the domain; a non-zero exit throws Error::processFailed with the tool's output.
void run(const platform::LaunchControl& control, const platform::LaunchDomain& domain,
         const std::vector<std::string>& arguments);

}  // namespace korvel::Launchd
