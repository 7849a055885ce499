/*
 * Decides which files count as launch items and switches them on or off. validatedLaunchItemURL
 * turns a client's path into a LaunchItem whose kind steers everything after it. setEnabled then
 * looks the item up with serviceTarget and takes one of two ways: autostart entries are switched
 * by rewriting a desktop file, units by running systemctl and asking it for the resulting state.
 * restoreEnabledState stands apart from this path and repairs a single file without systemctl.
 */
#include "KorvelDaemon/Launchd/Launchd.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "KorvelDaemon/Privileged/DaemonRouteValidationError.hpp"
#include "KorvelDaemon/Privileged/FileSystemIdentity.hpp"
#include "KorvelDaemon/Privileged/PathNormaliser.hpp"
#include "KorvelFoundation/PropertyList/PropertyList.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Services/LaunchControl/AutostartEntry.hpp"
#include "Platform/Services/LaunchControl/UserConfigFolder.hpp"

namespace korvel::Launchd {

namespace fs = std::filesystem;
using platform::LaunchDomain;
using platform::PropertyListDictionary;
using platform::PropertyListValue;

namespace {

// The name must be longer than the suffix, so a file called just ".service" is no unit.
bool isUnitFile(const std::string& name) {
    for (const char* suffix : {".service", ".timer", ".socket", ".path"}) {
        const std::string_view s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}

// ".desktop" has 8 characters, so at least one must come before it.
bool isAutostartFile(const std::string& name) { return name.size() > 8 && name.ends_with(".desktop"); }

// A folder whose direct children are launch items, with the kind they get. The path is compared as
// text with an item's parent, so it must be in the normalised form.
struct Folder {
    std::string path;
    ItemKind kind;
};

// The caller's configuration folder, links resolved, by the rule the optimizer lists it by: its XDG_CONFIG_HOME
// when that is a folder of its own nobody else can change, else its home's. Empty with the refusal otherwise,
// and for a caller whose home is the root.
platform::UserConfigFolder configFolder(const CallerAccount& caller, const PathNormaliser& normaliser) {
    const std::optional<std::string> home = normaliser.resolveFully(caller.home.string());
    if (!home || *home == "/") return {{}, "The home folder " + caller.home.string() + " is not a user's own"};
    platform::FolderEnvironment environment{normaliser.root(), *home, {}};
    if (caller.configHome) environment.variables["XDG_CONFIG_HOME"] = *caller.configHome;
    platform::UserConfigFolder folder = platform::userConfigFolder(environment, caller.uid);
    // Passes on the refusal that userConfigFolder gave, which overrideOf later shows to the
    // client.
    if (folder.path.empty()) return folder;
    const std::optional<std::string> resolved = normaliser.resolveFully(folder.path.string());
    if (!resolved) return {{}, "The configuration folder " + folder.path.string() + " cannot be resolved"};
    return {*resolved, {}};
}

// The folders of the caller's items, as its configuration folder resolves.
std::vector<Folder> itemFolders(const std::optional<CallerAccount>& caller, const PathNormaliser& normaliser) {
    // These hold for everyone, even without a caller. Files in /etc/systemd/user are shared, yet
    // they count as user units because each user's own manager runs them.
    std::vector<Folder> folders{
        {"/etc/systemd/system", ItemKind::systemUnit},
        {"/etc/systemd/user", ItemKind::userUnit},
        {"/etc/xdg/autostart", ItemKind::systemAutostart},
    };
    if (!caller) return folders;
    const platform::UserConfigFolder preferences = configFolder(*caller, normaliser);
    // A refused configuration folder is no error here: the caller merely has no items of its own,
    // and the shared folders still work.
    if (preferences.path.empty()) return folders;
    folders.push_back({(preferences.path / "systemd/user").string(), ItemKind::userUnit});
    folders.push_back({(preferences.path / "autostart").string(), ItemKind::userAutostart});
    return folders;
}

// Gives nothing only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
// switchAutostart then reports such an override as unreadable and does not write a new entry over
// it.
bool itemExists(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

// The caller's override of a system autostart entry, in the folder its desktop reads. Throws pathNotAllowed with
// the reason when the caller's configuration folder is not taken.
fs::path overrideOf(const LaunchItem& item, const CallerAccount& caller, const PathNormaliser& normaliser) {
    const platform::UserConfigFolder preferences = configFolder(caller, normaliser);
    if (preferences.path.empty()) throw DaemonRouteValidationError::pathNotAllowed(item.path + ": " + preferences.refusal);
    // The override keeps the file name, since an entry in the user's folder hides the system entry
    // of the same name: "/etc/xdg/autostart/a.desktop" is answered by "autostart/a.desktop" in the
    // caller's folder.
    return normaliser.onDisk((preferences.path / "autostart" / fs::path(item.path).filename()).string());
}

void writeText(const fs::path& file, const std::string& text) { platform::AtomicFile::write(file, text); }

// Edits the user's own entry in place, but leaves a system entry untouched and works on the
// caller's override. The override is changed when it exists and otherwise made from the system
// entry's text.
void switchAutostart(bool enabled, const LaunchItem& item, const CallerAccount& caller,
                     const PathNormaliser& normaliser) {
    const fs::path file = normaliser.onDisk(item.path);
    if (item.kind == ItemKind::userAutostart) {
        const std::optional<std::string> text = readText(file);
        if (!text) throw Error::invalidURL(item.path);
        const std::string result = platform::AutostartEntry::switched(*text, enabled);
        // An entry already in the wanted state is not rewritten.
        if (result != *text) writeText(file, result);
        return;
    }
    // A system-wide entry is switched for this caller alone, by an entry of the same name in its own folder.
    const fs::path override = overrideOf(item, caller, normaliser);
    // Once there is an override, its text is the one in force, so the system entry's state is not
    // consulted.
    if (itemExists(override)) {
        const std::optional<std::string> text = readText(override);
        if (!text) throw Error::invalidURL(override.string());
        const std::string result = platform::AutostartEntry::switched(*text, enabled);
        if (result != *text) writeText(override, result);
        return;
    }
    const std::optional<std::string> system = readText(file);
    if (!system) throw Error::invalidURL(item.path);
    // Without an override the system entry decides, so none is created when that entry already has
    // the wanted state.
    if (platform::AutostartEntry::isEnabled(*system) == enabled) return;
    // The caller may never have had an autostart folder.
    fs::create_directories(override.parent_path());
    writeText(override, platform::AutostartEntry::switched(*system, enabled));
}

// Asks the manager for the unit's state after a switch: "enable" and "disable" of a unit the manager does not
// know, or of one without a switch of its own (static, indirect, generated), succeed and change nothing.
void confirmState(const platform::LaunchControl& control, const LaunchDomain& domain, const std::string& unit,
                  bool enabled) {
    static const std::vector<std::string_view> kOn{"enabled", "enabled-runtime", "linked", "linked-runtime"};
    static const std::vector<std::string_view> kOff{"disabled", "masked", "masked-runtime"};
    // Judged by its output and not by its exit code, because "is-enabled" also exits with a
    // failure for a unit that is properly disabled.
    const platform::LaunchControlResult result = control.run(domain, {"is-enabled", unit});
    std::string state;
    std::istringstream(result.output) >> state;
    // "static" or "indirect" is in neither list, so such a unit fails in both directions.
    const auto& wanted = enabled ? kOn : kOff;
    if (!result.timedOut && std::find(wanted.begin(), wanted.end(), state) != wanted.end()) return;
    // A state is one word of small letters and dashes ("static", "indirect"); anything else is a message.
    const bool isStateWord = !state.empty() && std::all_of(state.begin(), state.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '-';
    });
    // The order of the reasons below matters. A timeout comes first because the output may be
    // incomplete, and "not-found" must precede the general case since it is itself a state word.
    // An end of npos means the output was empty or only white space.
    const auto end = result.output.find_last_not_of(" \t\r\n");
    std::string reason;
    if (result.timedOut) reason = "systemd did not say its state in time";
    else if (state == "not-found" || result.output.find("No such file") != std::string::npos)
        reason = "systemd does not know " + unit;
    else if (isStateWord) reason = "systemd lists " + unit + " as " + state;
    else if (end == std::string::npos) reason = "systemd said nothing of it";
    else reason = "systemd says: " + result.output.substr(0, end + 1);
    throw Error::unchanged(result.command, (enabled ? "enable " : "disable ") + unit + " changed nothing: " + reason);
}

// Puts a property list back into its enabled form and returns true only if it was rewritten. An
// unreadable file or one with nothing to repair gives false and stays as it is.
bool restorePropertyList(const fs::path& file) {
    std::optional<PropertyListDictionary> plist = PropertyList::read(file);
    if (!plist) return false;
    bool disabledChanged = false;
    bool keepAliveChanged = false;
    if (const auto found = plist->find("Disabled"); found != plist->end() && found->second == PropertyListValue(true)) {
        found->second = false;
        disabledChanged = true;
    }
    if (const auto keepAlive = plist->find("KeepAlive"); keepAlive != plist->end()) {
        if (const auto* dictionary = keepAlive->second.get<PropertyListDictionary>()) {
            PropertyListDictionary repaired = *dictionary;
            if (const auto backup = repaired.find("SuccessfulExitBackup"); backup != repaired.end()) {
                // try_emplace keeps a SuccessfulExit that is already there; the backup value is
                // used only when the key is missing. The backup key goes in either case.
                repaired.try_emplace("SuccessfulExit", backup->second);
                repaired.erase("SuccessfulExitBackup");
                keepAlive->second = std::move(repaired);
                keepAliveChanged = true;
            }
        }
    }
    if (!disabledChanged && !keepAliveChanged) return false;
    // RunAtLoad is raised only together with Disabled: {Disabled: true, RunAtLoad: false} becomes
    // {false, true}, while a RunAtLoad of false in a list that was not disabled is left alone.
    if (disabledChanged) {
        if (const auto run = plist->find("RunAtLoad"); run != plist->end() && run->second == PropertyListValue(false))
            run->second = true;
    }
    PropertyList::write(*plist, file);
    return true;
}

}  // namespace

// Accepts a path only when it is a direct child of one of the item folders and has a suffix that
// fits the folder. Nothing is said about whether the file exists; serviceTarget looks at that.
std::optional<LaunchItem> validatedLaunchItemURL(const fs::path& url, const std::optional<CallerAccount>& caller,
                                                 const fs::path& root) {
    const PathNormaliser normaliser(root);
    const std::optional<std::string> normalised = normaliser.normalise(url.string());
    if (!normalised || normalised->find("/../") != std::string::npos) return std::nullopt;
    const fs::path path(*normalised);
    const std::string name = path.filename().string();
    // The file name later serves as the unit argument of systemctl, so it has to be a valid unit
    // name.
    if (!platform::isValidUnitName(name)) return std::nullopt;
    const std::string parent = path.parent_path().string();
    for (const Folder& folder : itemFolders(caller, normaliser)) {
        // The whole parent must match, so "/etc/systemd/system/a.service" passes and
        // "/etc/systemd/system/b.wants/a.service" does not.
        if (parent != folder.path) continue;
        const bool autostart = folder.kind == ItemKind::systemAutostart || folder.kind == ItemKind::userAutostart;
        // A wrong suffix in a matching folder ends the search: "a.desktop" among the units is no
        // item.
        if (autostart ? !isAutostartFile(name) : !isUnitFile(name)) return std::nullopt;
        return LaunchItem{*normalised, folder.kind};
    }
    return std::nullopt;
}

// Finds the manager and unit name for an item. Nothing is returned when the file is missing or,
// for autostart, is no desktop entry; a missing caller throws for every kind but a system unit.
// For autostart items setEnabled uses the result only as this check.
std::optional<LaunchTarget> serviceTarget(const LaunchItem& item, const std::optional<CallerAccount>& caller,
                                          const Environment& environment) {
    const PathNormaliser normaliser(environment.root);
    const fs::path file = normaliser.onDisk(item.path);
    const std::string name = fs::path(item.path).filename().string();
    if (item.kind == ItemKind::systemUnit) {
        if (!itemExists(file)) return std::nullopt;
        return LaunchTarget{LaunchDomain::system(), name};
    }
    if (!caller) throw Error::missingConsoleUser();
    if (item.kind == ItemKind::userUnit) {
        if (!itemExists(file)) return std::nullopt;
    } else {
        const std::optional<std::string> text = readText(file);
        if (!text || !platform::AutostartEntry::isDesktopEntry(*text)) return std::nullopt;
    }
    // The caller's own configuration folder, where its XDG_CONFIG_HOME names one: where it listed its units, and
    // where systemctl is to look for them.
    std::optional<std::string> configHome;
    // Set only when the caller names a folder itself, and then to the one configFolder settled on,
    // not to the raw variable. If that is refused, the domain gets none.
    if (caller->configHome)
        if (const platform::UserConfigFolder folder = configFolder(*caller, normaliser); !folder.path.empty())
            configHome = folder.path.string();
    return LaunchTarget{LaunchDomain::user(caller->uid, caller->gid, std::move(configHome)), name};
}

// Throws when the item cannot be found or the switch itself fails. For units, failures of the
// reload, restart or stop that follow are swallowed.
void setEnabled(bool enabled, const LaunchItem& item, const std::optional<CallerAccount>& caller,
                const Environment& environment) {
    const PathNormaliser normaliser(environment.root);
    std::optional<LaunchTarget> target;
    {
        // The caller's files are read (and written) with the caller's rights.
        std::optional<FileSystemIdentity> identity;
        // Lives only to the end of this block, so the autostart files are handled under it while
        // the systemctl calls below run after it is gone. System units never take it.
        if (item.kind != ItemKind::systemUnit && caller && environment.actAsCaller) identity.emplace(*caller);
        target = serviceTarget(item, caller, environment);
        if (!target) throw Error::invalidURL(item.path);
        if (item.kind == ItemKind::systemAutostart || item.kind == ItemKind::userAutostart) {
            // The caller is present here, since serviceTarget has already thrown
            // missingConsoleUser for an autostart item without one.
            switchAutostart(enabled, item, *caller, normaliser);
            return;
        }
    }
    const std::string& unit = target->serviceTarget;
    if (enabled) {
        run(environment.control, target->domain, {"enable", unit});
        // Confirmed before the follow-ups, so a unit whose enabling changed nothing is not
        // restarted.
        confirmState(environment.control, target->domain, unit, true);
        for (const std::vector<std::string>& followUp :
             {std::vector<std::string>{"daemon-reload"}, std::vector<std::string>{"restart", unit}}) {
            // Each command has its own try, so a failed reload does not keep the restart from
            // running.
            try {
                run(environment.control, target->domain, followUp);
            } catch (const std::exception&) {
                // Like loading an item that is loaded already: not a failure of the switch.
            }
        }
    } else {
        run(environment.control, target->domain, {"disable", unit});
        // Throws before the stop, so a unit that could not be disabled keeps running.
        confirmState(environment.control, target->domain, unit, false);
        try {
            run(environment.control, target->domain, {"stop", unit});
        } catch (const std::exception&) {
            // A unit that was not running.
        }
    }
}

// Picks the repair by file name and returns true only when the file was changed; other suffixes,
// unreadable files and entries already enabled give false.
bool restoreEnabledState(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.ends_with(".plist")) return restorePropertyList(file);
    if (!name.ends_with(".desktop")) return false;
    const std::optional<std::string> text = readText(file);
    if (!text) return false;
    const std::string result = platform::AutostartEntry::switched(*text, true);
    if (result == *text) return false;
    writeText(file, result);
    return true;
}

void run(const platform::LaunchControl& control, const LaunchDomain& domain, const std::vector<std::string>& arguments) {
    const platform::LaunchControlResult result = control.run(domain, arguments);
    if (result.succeeded()) return;
    std::string output = result.output;
    if (result.timedOut) output += "(stopped after its time limit)";
    // A command that ended without an exit code is reported with -1.
    throw Error::processFailed(result.command, result.exitCode.value_or(-1), output);
}

Error Error::invalidURL(const std::string& path) { return Error(ErrorCode::invalidURL, "Invalid launch item URL: " + path); }

// Builds the message from the arguments and the output before both are moved into the error.
// {"enable", "a.service"} with code 1 reads "systemctl enable a.service failed with exit code 1: "
// and then the output.
Error Error::processFailed(std::vector<std::string> arguments, int exitCode, std::string output) {
    std::string joined;
    for (const std::string& argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
    Error error(ErrorCode::processFailed,
                "systemctl " + joined + " failed with exit code " + std::to_string(exitCode) + ": " + output);
    error.arguments_ = std::move(arguments);
    error.exitCode_ = exitCode;
    error.output_ = std::move(output);
    return error;
}

// For a command that ran but left the unit's state as it was, so no exit code or output is set;
// the description carries the reason.
Error Error::unchanged(std::vector<std::string> arguments, const std::string& description) {
    Error error(ErrorCode::unchanged, "systemctl " + description);
    error.arguments_ = std::move(arguments);
    return error;
}

Error Error::missingConsoleUser() {
    return Error(ErrorCode::missingConsoleUser, "No active console user is available for this launch agent.");
}

}  // namespace korvel::Launchd
