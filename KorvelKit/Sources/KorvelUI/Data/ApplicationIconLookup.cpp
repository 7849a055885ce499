/*
 * Maps executables to icon names taken from desktop entries, and turns those names into icons for
 * process snapshots. The first lookup queues a single scan on a background queue; the scan builds
 * its map without the lock, then stores it and sets the ready flag under the lock. Until then
 * lookups answer with nothing and nothing is cached. Afterwards an executable is looked up by its
 * real path, by the path as given, then by its base name, and the icon found, or its absence, is
 * kept per path on the GUI thread.
 */
#include "KorvelUI/Data/ApplicationIconLookup.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Desktop entries are small; anything larger is not read.
constexpr std::uintmax_t kMaximumEntrySize = 256 * 1024;
// Counted over all folders together, including files that turn out to hold no usable entry.
constexpr std::size_t kMaximumEntries = 20000;

// Shared by all lookups and never destroyed, so no destructor runs for it at exit while a scan may
// still be using it.
platform::DispatchQueue& readingQueue() {
    static auto* queue = new platform::DispatchQueue("org.brenlow.KorvelUI.applicationIcons",
                                                     platform::QualityOfService::utility);
    return *queue;
}

// Splits a colon-separated list and keeps its order. Null gives an empty list, and empty or
// relative parts are dropped: "/usr/bin::bin:/opt" gives /usr/bin and /opt.
std::vector<fs::path> splitPaths(const char* value) {
    std::vector<fs::path> paths;
    if (!value) return paths;
    std::stringstream stream(value);
    std::string part;
    while (std::getline(stream, part, ':'))
        if (!part.empty() && part.front() == '/') paths.emplace_back(part);
    return paths;
}

std::string trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// The program of an Exec line: the first word (quotes removed), skipping an "env VAR=value" prefix.
std::string programOf(const std::string& exec) {
    // For example, env A=1 "/opt/My App/run" %U splits into four words; the first two are skipped
    // and /opt/My App/run is returned. An empty line gives an empty string, which readEntries
    // passes over.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : exec) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            word.clear();
            continue;
        }
        word.push_back(c);
    }
    if (!word.empty()) words.push_back(std::move(word));
    std::size_t at = 0;
    if (at < words.size() && (words[at] == "env" || words[at] == "/usr/bin/env")) {
        ++at;
        while (at < words.size() && words[at].find('=') != std::string::npos) ++at;
    }
    return at < words.size() ? words[at] : std::string();
}

struct Entry {
    std::string exec;
    std::string tryExec;
    std::string icon;
};

// Reads the main group only; a later line replaces an earlier one with the same key. Keys are
// compared whole, so a translated Icon[de] is ignored. An entry without an icon has nothing to
// offer the map and is dropped, while an empty Exec is accepted.
std::optional<Entry> readEntry(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || size > kMaximumEntrySize) return std::nullopt;
    std::ifstream stream(file);
    if (!stream) return std::nullopt;
    Entry entry;
    bool inMain = false;
    std::string line;
    while (std::getline(stream, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inMain = text == "[Desktop Entry]";
            continue;
        }
        if (!inMain) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trim(std::string_view(text).substr(0, equals));
        const std::string value = trim(std::string_view(text).substr(equals + 1));
        if (key == "Exec") entry.exec = value;
        else if (key == "TryExec") entry.tryExec = value;
        else if (key == "Icon") entry.icon = value;
    }
    if (entry.icon.empty()) return std::nullopt;
    return entry;
}

// The program's absolute, symlink-free path when it lies on the search path.
std::optional<std::string> resolved(const std::string& program, const std::vector<fs::path>& searchPath) {
    std::error_code error;
    if (!program.empty() && program.front() == '/') {
        // An absolute program that cannot be resolved, for instance because it is not installed,
        // is kept as written.
        auto canonical = fs::canonical(program, error);
        return error ? std::optional<std::string>(program) : std::optional<std::string>(canonical.string());
    }
    // The first folder holding the name wins; a candidate whose real path cannot be found is
    // passed over for the next folder.
    for (const auto& folder : searchPath) {
        auto candidate = folder / program;
        if (!fs::exists(candidate, error)) continue;
        auto canonical = fs::canonical(candidate, error);
        if (!error) return canonical.string();
    }
    return std::nullopt;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<fs::path> ApplicationIconLookup::xdgApplicationFolders() {
    std::vector<fs::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') {
        folders.emplace_back(fs::path(home) / "applications");
    } else if (const char* user = std::getenv("HOME"); user && *user == '/') {
        folders.emplace_back(fs::path(user) / ".local/share/applications");
    }
    // The system folders follow the user's own, because readEntries lets the first folder win. The
    // defaults also apply when the variable is set but holds no absolute path.
    auto dirs = splitPaths(std::getenv("XDG_DATA_DIRS"));
    if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
    for (const auto& dir : dirs) folders.push_back(dir / "applications");
    return folders;
}

std::map<std::string, std::string> ApplicationIconLookup::readEntries(const std::vector<fs::path>& folders,
                                                                     const std::vector<fs::path>& searchPath) {
    std::map<std::string, std::string> icons;
    std::size_t read = 0;
    for (const auto& folder : folders) {
        std::error_code error;
        // A folder that is missing or cannot be opened sets error, so its loop never starts and
        // the next folder follows.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
        for (; !error && it != end && read < kMaximumEntries; it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error)) continue;
            ++read;
            const auto entry = readEntry(it->path());
            if (!entry) continue;
            for (const std::string& command : {entry->tryExec, programOf(entry->exec)}) {
                if (command.empty()) continue;
                // try_emplace keeps what is already there, which gives earlier folders their
                // priority. With /usr/bin/foo linking to /opt/foo/bin/foo, the command foo is
                // entered as foo and as /opt/foo/bin/foo.
                icons.try_emplace(baseName(command), entry->icon);
                if (auto path = resolved(command, searchPath)) icons.try_emplace(*path, entry->icon);
            }
        }
    }
    return icons;
}

ApplicationIconLookup::ApplicationIconLookup(std::vector<fs::path> folders, std::vector<fs::path> searchPath)
    : folders_(std::move(folders)), searchPath_(std::move(searchPath)) {
    // PATH is consulted only when the caller gave no search path; the fixed folders serve when
    // PATH is unset or has no absolute part.
    if (searchPath_.empty()) {
        searchPath_ = splitPaths(std::getenv("PATH"));
        if (searchPath_.empty()) searchPath_ = {"/usr/local/bin", "/usr/bin", "/bin"};
    }
}

std::shared_ptr<ApplicationIconLookup> ApplicationIconLookup::make(std::vector<fs::path> folders,
                                                                   std::vector<fs::path> searchPath) {
    // The constructor is private, so make_shared cannot reach it. Shared ownership is required
    // because callback() takes a weak pointer to the object.
    return std::shared_ptr<ApplicationIconLookup>(new ApplicationIconLookup(std::move(folders), std::move(searchPath)));
}

void ApplicationIconLookup::startReading() {
    {
        // Testing and setting the flag under one lock lets only the first caller queue the scan.
        // The flag is never reset, so entries installed later are not seen by this lookup.
        std::lock_guard lock(state_->mutex);
        if (state_->started) return;
        state_->started = true;
    }
    // The work captures copies and the shared state, not this, so the lookup may be destroyed
    // while the scan runs. The files are read before the lock is taken, so a lookup on the GUI
    // thread never waits for the scan itself.
    readingQueue().async([state = state_, folders = folders_, searchPath = searchPath_] {
        auto entries = readEntries(folders, searchPath);
        std::lock_guard lock(state->mutex);
        state->entries = std::move(entries);
        state->ready = true;
    });
}

// The empty work finishes after the scan queued ahead of it, which relies on the queue running its
// work in order.
void ApplicationIconLookup::waitUntilReady() {
    startReading();
    readingQueue().sync([] {});
}

std::optional<std::string> ApplicationIconLookup::iconName(const std::string& executablePath) {
    startReading();
    std::lock_guard lock(state_->mutex);
    if (!state_->ready || executablePath.empty()) return std::nullopt;
    std::error_code error;
    // The map is keyed by real paths, so links are resolved first; weakly_canonical also accepts a
    // path whose last parts no longer exist. The base name is tried last as the least specific
    // match: /opt/x/foo still finds an entry whose command is foo.
    const auto canonical = fs::weakly_canonical(executablePath, error);
    if (!error) {
        if (auto found = state_->entries.find(canonical.string()); found != state_->entries.end()) return found->second;
    }
    if (auto found = state_->entries.find(executablePath); found != state_->entries.end()) return found->second;
    if (auto found = state_->entries.find(baseName(executablePath)); found != state_->entries.end())
        return found->second;
    return std::nullopt;
}

std::optional<WidgetIcon> ApplicationIconLookup::icon(const StatsProcessUsageSnapshot& snapshot) {
    const std::string& path = snapshot.path;
    if (auto cached = icons_.find(path); cached != icons_.end()) return cached->second;
    startReading();
    {
        // Not known yet: nothing is cached, so a later batch asks again once the entries have been read.
        std::lock_guard lock(state_->mutex);
        if (!state_->ready) return std::nullopt;
    }
    std::optional<WidgetIcon> result;
    // iconName takes the same mutex, which is not recursive, so the lock above must be released by
    // now. The ready flag is never cleared, so it still holds here.
    if (const auto name = iconName(path)) {
        WidgetIcon found = desktopEntryIcon(*name);
        if (!found.isNull()) result = found;
    }
    // An empty result is stored too, so a path without an icon is not searched for again with each
    // snapshot.
    icons_.emplace(path, result);
    return result;
}

ProcessIconCallback ApplicationIconLookup::callback(std::optional<WidgetIcon> fallback) {
    // The weak pointer keeps a stored callback from extending the lookup's life; once the lookup
    // is gone, the callback answers with the fallback.
    std::weak_ptr<ApplicationIconLookup> weak = weak_from_this();
    return [weak, fallback](const StatsProcessUsageSnapshot& snapshot) -> std::optional<WidgetIcon> {
        if (auto self = weak.lock())
            if (auto found = self->icon(snapshot)) return found;
        return fallback;
    };
}

}  // namespace korvel
