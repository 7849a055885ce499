#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/FolderEnvironment.hpp"
#include "Platform/Services/LaunchControl/LaunchControl.hpp"

namespace korvel {

/// A systemd unit of the user's or the system's own folders that starts by itself (or was switched off).
struct LaunchItem {
    /// Which folder the unit file lies in directly.
    enum class JobType {
        agent,      // /etc/systemd/user: runs in every user's manager
        userAgent,  // the user's own units: <config>/systemd/user
        daemon,     // /etc/systemd/system: the system manager
    };

    struct Program {
        std::filesystem::path url;
        std::string displayName;
        /// "command-tool-icon" for a program without an extension; empty: the file's own type icon.
        std::string iconName;
        bool operator==(const Program&) const = default;

        Program(const std::filesystem::path& url, const std::string& fallbackName);
        /// Trimmed; a name of three or more dotted parts, each a letter followed by letters, digits, "_" or "-",
        /// gives its last part ("com.example.agent-tool" gives "agent-tool"); an empty part (two dots together, a
        /// dot at either end) is no such word and keeps the name whole.
        static std::string simplifiedName(std::string_view name);
    };

    bool isEnabled = false;
    Program program;
    std::string label;  // the unit's name, "backup.timer"
    bool startsAutomatically = false;
    JobType type = JobType::agent;
    std::filesystem::path url;  // the unit file as the system sees it: what the daemon is given to switch
    /// What the user is shown: the unit's Description=, else its file name ("backup.timer").
    std::string title;
    /// Why it cannot be switched (a user's unit in a configuration folder that is not the user's alone, a unit its
    /// manager does not know); empty when it can.
    std::string notSwitchable;

    bool operator==(const LaunchItem& other) const { return url == other.url; }
};

/// systemd's word for each unit it lists, by unit name ("enabled", "static", ...).
using UnitFileStates = std::map<std::string, std::string>;

/// The units systemctl lists ("list-unit-files --no-legend": a name, a state and maybe a preset per line), each
/// with its state. A later line for the same unit replaces an earlier one.
UnitFileStates parseUnitFileStates(std::string_view output);

/// Whether a unit of this state counts as on: disabled, masked, masked-runtime and bad are off; every other state
/// is on (enabled, linked and their runtime forms, and static, indirect, generated, transient and alias).
bool unitFileStateIsOn(std::string_view state);

/// Why `systemctl enable` / `disable` cannot change a unit of this state: static, indirect and generated units
/// have no switch of their own (nor transient ones and aliases); empty for a state that can be switched.
std::string unitFileStateRefusal(std::string_view unit, std::string_view state);

/// Reads and switches nothing: the unit folders' files and the managers' states.
class LaunchAgentsManager {
public:
    struct Options {
        /// The user's folders: the home from the user database (never built from the login name), the XDG
        /// variables from the environment.
        platform::FolderEnvironment environment;
        /// The units each manager knows, with their states, by domain; none when the manager cannot be asked.
        std::function<std::optional<UnitFileStates>(const platform::LaunchDomain&)> states;
        platform::LaunchDomain userDomain;

        /// This process's user: the password database's home, systemctl for the states.
        static Options current();
    };

    explicit LaunchAgentsManager(Options options);

    /// The product's own unit names without their suffix; a unit is left out only when its name is one of them
    /// exactly.
    static const std::vector<std::string>& excludedIdentifiers();

    /// Blocking. Replaces items with the units that start automatically, in folder order: the user's, then
    /// /etc/systemd/user (both with the user's states), then /etc/systemd/system (with the system's).
    void loadItems();
    std::vector<LaunchItem> items() const;

    /// The three folders under the environment's root, as read.
    std::filesystem::path userFolder() const;
    /// Why the daemon will not switch the units of the user's folder (platform::userConfigFolder); empty when it will.
    std::string userFolderRefusal() const;

    /// The item of one unit file; none for a file that is no unit of a known type, has no program, or lies in
    /// none of the three folders. `state` is the manager's, when it knows the unit; a unit it does not know is off.
    /// A template ("name@.service") without DefaultInstance= cannot be switched: only its instances can.
    std::optional<LaunchItem> item(const std::filesystem::path& file, std::optional<bool> state) const;

private:
    std::vector<LaunchItem> readItems(const std::filesystem::path& folder,
                                      const std::optional<UnitFileStates>& states) const;
    std::filesystem::path underRoot(const std::filesystem::path& path) const;
    std::filesystem::path asSeen(const std::filesystem::path& path) const;

    Options options_;
    mutable std::mutex mutex_;
    std::vector<LaunchItem> items_;
};

/// The units one manager knows and their states, by systemctl; none (and a warning) when it cannot be run or fails.
std::optional<UnitFileStates> unitFileStates(const platform::LaunchControl& control,
                                             const platform::LaunchDomain& domain);

}  // namespace korvel
