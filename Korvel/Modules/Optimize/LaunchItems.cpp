/*
 * Lists the systemd units that start by themselves, by joining what the unit files say with the
 * states systemctl reports. loadItems asks for the states of the user's and the system's manager,
 * readItems walks one folder with them, and item turns a single file into a LaunchItem or rejects
 * it. loadItems then drops the excluded names and the units that do not start automatically. All
 * of this works on local lists; the mutex guards only the replacement of items_ and the copy that
 * items returns. No unit is switched here: a unit that cannot be switched carries the reason in
 * notSwitchable.
 */
#include "Korvel/Modules/Optimize/LaunchItems.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Identity/MonitorAppIdentity.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Core/ProcessError.hpp"
#include "Platform/Services/LaunchControl/UserConfigFolder.hpp"

namespace fs = std::filesystem;

namespace korvel {
namespace {

// Text of white space alone gives an empty string; the early return keeps npos out of the length
// sum below. Inner spaces stay: "  a b " gives "a b".
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

/// The keys of a unit file by "Section.Key", every value in file order.
using UnitKeys = std::map<std::string, std::vector<std::string>>;

// None for a file that is not a regular one, cannot be opened, has a broken section header or has
// no section. "[Service]" followed by "ExecStart = /usr/bin/a" is stored as "Service.ExecStart"
// with the value "/usr/bin/a"; a repeated key adds to its list.
std::optional<UnitKeys> readUnitFile(const fs::path& file) {
    std::error_code error;
    // symlink_status looks at the link itself, where status would follow it to its target. With
    // the error code a missing file is simply not regular, and nothing is thrown.
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return std::nullopt;  // masks and aliases are links
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    UnitKeys keys;
    std::string section, line;
    bool sawSection = false;
    while (std::getline(stream, line)) {
        // Trimming also removes the carriage return that getline leaves on lines ending in CR LF.
        line = trimmed(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            // A lone "[" fails this test, so the length below, size minus 2, cannot wrap around.
            if (line.back() != ']') return std::nullopt;
            section = line.substr(1, line.size() - 2);
            sawSection = true;
            continue;
        }
        // Only the first "=" splits the line: "Environment=A=b" has the key "Environment" and the
        // value "A=b". Lines before the first section header are skipped.
        const auto equals = line.find('=');
        if (!sawSection || equals == std::string::npos) continue;
        keys[section + "." + trimmed(std::string_view(line).substr(0, equals))].push_back(
            trimmed(std::string_view(line).substr(equals + 1)));
    }
    if (!sawSection) return std::nullopt;
    return keys;
}

// A key that is present but only ever empty, such as a bare "WantedBy=", counts as not set.
bool hasValue(const UnitKeys& keys, const std::string& key) {
    const auto found = keys.find(key);
    return found != keys.end() &&
           std::any_of(found->second.begin(), found->second.end(), [](const std::string& v) { return !v.empty(); });
}

// The last assignment wins even when it is empty, and a missing key gives an empty string too.
// Callers treat both as no value and use their own fallback.
std::string lastValue(const UnitKeys& keys, const std::string& key) {
    const auto found = keys.find(key);
    return found == keys.end() || found->second.empty() ? std::string() : found->second.back();
}

/// The program of an ExecStart line: its first word, without the prefixes that change how it is run.
std::optional<fs::path> programOf(const UnitKeys& keys) {
    // The values are tried in file order and the first that yields a word is taken; an empty value
    // or an unclosed quote moves on to the next.
    const auto found = keys.find("Service.ExecStart");
    if (found == keys.end()) return std::nullopt;
    for (const std::string& value : found->second) {
        std::string_view rest = value;
        // Prefixes can be combined, so all leading ones go: "-@/usr/bin/a b" leaves "/usr/bin/a
        // b", whose first word is "/usr/bin/a".
        while (!rest.empty() && std::string_view("-@:+!").find(rest.front()) != std::string_view::npos)
            rest.remove_prefix(1);
        std::string word;
        // Quotes let the path contain spaces: "/opt/My App/run" in quotes is taken whole, without
        // the quotes.
        if (!rest.empty() && rest.front() == '"') {
            const auto close = rest.find('"', 1);
            if (close == std::string_view::npos) continue;
            word = std::string(rest.substr(1, close - 1));
        } else {
            word = std::string(rest.substr(0, rest.find_first_of(" \t")));
        }
        if (!word.empty()) return fs::path(word);
    }
    return std::nullopt;
}

// Units of these types start another unit, so item looks for their program in that unit's file.
const std::vector<std::string_view> kActivators{".timer", ".socket", ".path"};
// Files with another suffix, such as ".mount" or ".target", give no item.
const std::vector<std::string_view> kSuffixes{".service", ".timer", ".socket", ".path"};

bool isActivator(const std::string& suffix) {
    return std::find(kActivators.begin(), kActivators.end(), suffix) != kActivators.end();
}

}  // namespace

// "/usr/bin/rsync" has no extension and gets the command tool icon; "/opt/backup.sh" gets an empty
// icon name. The fallback name is used when the path has no last component, as with an empty path
// or one ending in a slash.
LaunchItem::Program::Program(const fs::path& path, const std::string& fallbackName) : url(path) {
    iconName = path.has_extension() ? std::string() : std::string("command-tool-icon");
    const std::string name = path.filename().string();
    displayName = simplifiedName(name.empty() ? fallbackName : name);
}

// "python3.11" has only two parts and stays whole; so does "lib.tool.3", because "3" does not
// begin with a letter.
std::string LaunchItem::Program::simplifiedName(std::string_view name) {
    const std::string text = trimmed(name);
    std::vector<std::string> parts;
    std::stringstream stream(text);
    // Empty parts are kept: "a..b.c" has an empty part, which is no word, so the name stays whole.
    for (std::string part; std::getline(stream, part, '.');) parts.push_back(part);
    // getline yields no last empty part for text that ends in a dot. Added here, it makes "a.b."
    // three parts, the last of which fails the word test, so the name is kept.
    if (!text.empty() && text.back() == '.') parts.emplace_back();
    static const std::regex word("^[A-Za-z][A-Za-z0-9_-]*$");
    if (parts.size() >= 3 &&
        std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return std::regex_match(p, word); }))
        return parts.back();
    return text;
}

// From "backup.timer enabled disabled" the first two words are kept and the preset is ignored. A
// line with fewer than two words is skipped.
UnitFileStates parseUnitFileStates(std::string_view output) {
    UnitFileStates states;
    std::stringstream lines{std::string(output)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string unit, state;
        if (!(words >> unit >> state)) continue;
        states[unit] = state;
    }
    return states;
}

// The whole word is compared, so "masked-runtime" needs an entry of its own beside "masked", and
// "enabled-runtime" counts as on.
bool unitFileStateIsOn(std::string_view state) {
    static const std::vector<std::string_view> kOff{"disabled", "masked", "masked-runtime", "bad"};
    return std::find(kOff.begin(), kOff.end(), state) == kOff.end();
}

// Being on and being switchable are separate questions: a "static" unit is on for
// unitFileStateIsOn and still gets a refusal here, while "masked" is off and gets none.
std::string unitFileStateRefusal(std::string_view unit, std::string_view state) {
    const std::string name(unit);
    if (state == "static")
        return name + " has no switch of its own: it has no [Install] section and starts when another unit needs it";
    if (state == "indirect")
        return name + " has no switch of its own: systemd switches it with the units its [Install] section names";
    if (state == "generated")
        return name + " is made by a systemd generator from other settings, and is switched there";
    if (state == "transient") return name + " was made for this session only and has no switch";
    if (state == "alias") return name + " is another name of a unit, which is switched under its own name";
    return {};
}

// None and an empty map mean different things to readItems: with none no unit is marked as unknown
// to systemd, with an empty map each one is.
std::optional<UnitFileStates> unitFileStates(const platform::LaunchControl& control,
                                             const platform::LaunchDomain& domain) {
    try {
        // Without the legend the output has no heading or summary, whose first two words would
        // otherwise be read as a unit and its state.
        const auto result = control.run(domain, {"list-unit-files", "--no-legend", "--no-pager"});
        if (!result.succeeded()) {
            brenlow::AppLogger::warning("Unable to read the unit file states of " + domain.text() + ": " +
                                        result.output);
            return std::nullopt;
        }
        return parseUnitFileStates(result.output);
    } catch (const platform::ProcessError& error) {
        brenlow::AppLogger::warning("Unable to read the unit file states of " + domain.text() + ": " + error.what());
        return std::nullopt;
    }
}

LaunchAgentsManager::Options LaunchAgentsManager::Options::current() {
    Options options;
    // The password database's home: $HOME and the login name can both say something else.
    options.environment = platform::FolderEnvironment::forUser(::getuid());
    // Only the variables come from the process's environment; the rest stays as forUser set it.
    options.environment.variables = platform::FolderEnvironment::current().variables;
    options.userDomain = platform::LaunchDomain::user(::getuid(), ::getgid());
    // The function captures nothing and makes its own LaunchControl at each call, so it can be
    // copied and outlive these options.
    options.states = [](const platform::LaunchDomain& domain) {
        return unitFileStates(platform::LaunchControl{}, domain);
    };
    return options;
}

LaunchAgentsManager::LaunchAgentsManager(Options options) : options_(std::move(options)) {}

// Built once, at the first call. Names that coincide are kept once, in the order of their first
// appearance.
const std::vector<std::string>& LaunchAgentsManager::excludedIdentifiers() {
    static const std::vector<std::string> identifiers = [] {
        namespace id = MonitorAppIdentity;
        const bool debug = id::isDebugBuild();
        std::vector<std::string> list{std::string(id::daemonReleaseMachService), id::daemonMachServiceIdentifier(debug),
                                      id::daemonBundleIdentifier(debug),         id::legacyHelperIdentifier(debug),
                                      id::legacyDaemonIdentifier(debug),         id::monitorBundleIdentifier(debug),
                                      std::string(id::monitorReleaseIdentifier)};
        std::vector<std::string> unique;
        for (auto& name : list)
            if (std::find(unique.begin(), unique.end(), name) == unique.end()) unique.push_back(std::move(name));
        return unique;
    }();
    return identifiers;
}

// relative_path drops the leading slash; joining an absolute path would discard the root. With the
// root "/tmp/r", "/etc/systemd/user" becomes "/tmp/r/etc/systemd/user".
fs::path LaunchAgentsManager::underRoot(const fs::path& path) const {
    return options_.environment.root / path.relative_path();
}

// The reverse of underRoot: with the root "/tmp/r", "/tmp/r/etc/systemd/user/a.timer" becomes
// "/etc/systemd/user/a.timer". With the root "/" both leave an absolute path as it is.
fs::path LaunchAgentsManager::asSeen(const fs::path& path) const {
    return fs::path("/") / path.lexically_relative(options_.environment.root);
}

fs::path LaunchAgentsManager::userFolder() const {
    return platform::KnownFolders(options_.environment).preferences() / "systemd" / "user";
}

std::string LaunchAgentsManager::userFolderRefusal() const {
    return platform::userConfigFolder(options_.environment, options_.userDomain.uid).refusal;
}

// Name, folder, contents and program are checked in turn, and the first that fails gives none. For
// "backup.timer" that names no unit, the program is read from "backup.service" in the same folder,
// while label, title and url stay the timer's.
std::optional<LaunchItem> LaunchAgentsManager::item(const fs::path& file, std::optional<bool> state) const {
    const std::string name = file.filename().string();
    const std::string suffix = file.extension().string();
    if (std::find(kSuffixes.begin(), kSuffixes.end(), suffix) == kSuffixes.end()) return std::nullopt;
    // The units systemd makes for autostart entries stand for the login items, which are listed as such.
    if (name.starts_with("app-") && name.find("@autostart.") != std::string::npos) return std::nullopt;

    // Program has no default constructor, so an empty one stands in until the real program is
    // known.
    LaunchItem item{.program = LaunchItem::Program({}, {})};
    // The parent folder must equal one of the three exactly, so a file in a subfolder, such as one
    // ending in ".wants", gives no item.
    const fs::path folder = file.parent_path();
    if (folder == underRoot("/etc/systemd/user")) item.type = LaunchItem::JobType::agent;
    else if (folder == userFolder()) item.type = LaunchItem::JobType::userAgent;
    else if (folder == underRoot("/etc/systemd/system")) item.type = LaunchItem::JobType::daemon;
    else return std::nullopt;

    const auto keys = readUnitFile(file);
    if (!keys) return std::nullopt;
    // A timer, socket or path unit runs its service: the one it names, else the one of its own name.
    std::optional<fs::path> program;
    // The first section with a value names the unit; only when all three are empty is the file's
    // own stem used.
    if (isActivator(suffix)) {
        std::string unit;
        for (const char* section : {"Timer.Unit", "Socket.Service", "Path.Unit"})
            if (unit.empty()) unit = lastValue(*keys, section);
        if (unit.empty()) unit = file.stem().string() + ".service";
        // The name is joined to the folder below, and a slash in it could lead to a file
        // elsewhere.
        if (unit.find('/') != std::string::npos) return std::nullopt;
        // If the service's file is absent from this folder, or is a link, the program stays empty
        // and the activating unit is dropped as well.
        if (const auto service = readUnitFile(folder / unit)) program = programOf(*service);
    } else {
        program = programOf(*keys);
    }
    if (!program) return std::nullopt;

    item.label = name;
    item.title = lastValue(*keys, "Unit.Description");
    if (item.title.empty()) item.title = name;
    item.url = asSeen(file);
    item.program = LaunchItem::Program(*program, file.stem().string());
    // A timer, socket or path unit counts without any [Install] section. A service needs an
    // install target, a bus name or a last Restart= of exactly "always"; "on-failure" is not
    // enough.
    item.startsAutomatically = isActivator(suffix) || hasValue(*keys, "Install.WantedBy") ||
                               hasValue(*keys, "Install.RequiredBy") || hasValue(*keys, "Install.UpheldBy") ||
                               lastValue(*keys, "Service.Restart") == "always" || hasValue(*keys, "Service.BusName");
    // A unit the manager does not know (or that cannot be asked) never starts: it is not shown as on.
    item.isEnabled = state.value_or(false);
    // "name@.service": systemctl enables an instance, or the template's DefaultInstance=; the template alone never.
    if (file.stem().string().ends_with('@') && !hasValue(*keys, "Install.DefaultInstance"))
        item.notSwitchable = name + " is a template: systemd switches its instances (" + file.stem().string() +
                             "name" + suffix + "), not the template itself";
    return item;
}

// Three cases are told apart: the manager could not be asked, it was asked and does not know the
// unit, or it gave a state. A folder that cannot be opened gives an empty list.
std::vector<LaunchItem> LaunchAgentsManager::readItems(const fs::path& folder,
                                                       const std::optional<UnitFileStates>& states) const {
    std::vector<LaunchItem> items;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return items;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::optional<std::string> word;
        if (states)
            if (const auto found = states->find(name); found != states->end()) word = found->second;
        // No state is passed both when the manager was not asked and when it does not know the
        // unit; the item is off either way. The checks below run after item because they may
        // replace the template reason it has set.
        auto item = this->item(entry.path(), word ? std::optional(unitFileStateIsOn(*word)) : std::nullopt);
        if (!item) continue;
        // The manager was asked and does not know it: it looks for units elsewhere, so a switch cannot reach it.
        if (states && !word) item->notSwitchable = "systemd does not know " + name + ", so it does not start it";
        // A state systemctl cannot change: each press could only fail.
        if (word)
            if (auto refusal = unitFileStateRefusal(name, *word); !refusal.empty()) item->notSwitchable = std::move(refusal);
        items.push_back(std::move(*item));
    }
    return items;
}

// Both user folders are matched against the one answer of the user's manager. The states are
// fetched before the folders are read.
void LaunchAgentsManager::loadItems() {
    const auto systemStates = options_.states(platform::LaunchDomain::system());
    const auto userStates = options_.states(options_.userDomain);
    std::vector<LaunchItem> collected = readItems(userFolder(), userStates);
    // A refusal for the whole folder overrides any reason set for a single unit, and it applies
    // only to the units collected so far, those of the user's folder.
    const std::string refusal = userFolderRefusal();
    if (!refusal.empty())
        for (auto& item : collected) item.notSwitchable = refusal;
    for (auto& item : readItems(underRoot("/etc/systemd/user"), userStates)) collected.push_back(std::move(item));
    for (auto& item : readItems(underRoot("/etc/systemd/system"), systemStates)) collected.push_back(std::move(item));

    const auto& excluded = excludedIdentifiers();
    std::vector<LaunchItem> kept;
    for (auto& item : collected) {
        // The excluded names have no suffix, so one entry covers the service and the timer of the
        // same name.
        const std::string stem = fs::path(item.label).stem().string();
        // Only the product's own units, named exactly: a label that merely contains our name is listed.
        if (std::find(excluded.begin(), excluded.end(), stem) != excluded.end()) continue;
        // isEnabled is not tested, so a unit that was switched off stays in the list and can be
        // shown as off.
        if (item.startsAutomatically) kept.push_back(std::move(item));
    }
    // Locked only now, so a caller of items does not wait for systemctl or the disk and sees
    // either the old list or the complete new one.
    std::lock_guard lock(mutex_);
    items_ = std::move(kept);
}

// The copy is made while the lock is held, so a later loadItems does not change the list the
// caller has.
std::vector<LaunchItem> LaunchAgentsManager::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

}  // namespace korvel
