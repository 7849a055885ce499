#include "Platform/Core/KnownFolders.hpp"

#include <array>
#include <sstream>
#include <string>

#include "Platform/Core/ConfigurationFile.hpp"

namespace platform {

namespace {

// The user folders' keys and their defaults below the home.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kUserFolders{{
    {"DESKTOP", "Desktop"},
    {"DOWNLOAD", "Downloads"},
    {"TEMPLATES", "Templates"},
    {"PUBLICSHARE", "Public"},
    {"DOCUMENTS", "Documents"},
    {"MUSIC", "Music"},
    {"PICTURES", "Pictures"},
    {"VIDEOS", "Videos"},
}};

bool usable(const std::string& value) { return !value.empty() && value.front() == '/'; }

/// The value of XDG_<key>_DIR in a user-dirs.dirs text: "$HOME/relative" or "/absolute", in double quotes. As in
/// the shell that sources the file, separators after "$HOME" add nothing: "$HOME//" is the home and
/// "$HOME//Downloads" ~/Downloads.
std::optional<std::filesystem::path> parseUserDir(std::istream& input, std::string_view key,
                                                  const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    const std::string variable = "XDG_" + std::string(key) + "_DIR=";
    std::string line;
    while (std::getline(input, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, variable.size(), variable) != 0) continue;
        std::string value = line.substr(start + variable.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            const auto relative = value.find_first_not_of('/', 5);
            found = relative == std::string::npos ? home : home / value.substr(relative);
        } else if (usable(value)) {
            found = std::filesystem::path(value);
        }  // anything else is malformed: ignored, as the tools that write the file do
    }
    return found;  // the last valid line wins, as when the file is sourced
}

}  // namespace

KnownFolders::KnownFolders(FolderEnvironment environment) : environment_(std::move(environment)) {}

std::filesystem::path KnownFolders::path(KnownFolder folder) const { return underRoot(userView(folder)); }

std::filesystem::path KnownFolders::xdgVariable(const char* name, const std::filesystem::path& fallback) const {
    const auto it = environment_.variables.find(name);
    if (it != environment_.variables.end() && usable(it->second)) return it->second;
    return fallback;
}

std::filesystem::path KnownFolders::userView(KnownFolder folder) const {
    const auto& home = environment_.home;
    switch (folder) {
        case KnownFolder::applicationSupport:
            return xdgVariable("XDG_DATA_HOME", home / ".local/share");
        case KnownFolder::caches:
            return xdgVariable("XDG_CACHE_HOME", home / ".cache");
        case KnownFolder::logs:
            return xdgVariable("XDG_STATE_HOME", home / ".local/state") / "log";
        case KnownFolder::preferences:
            return xdgVariable("XDG_CONFIG_HOME", home / ".config");
        case KnownFolder::trash:
            return userView(KnownFolder::applicationSupport) / "Trash/files";
        case KnownFolder::downloads:
            return userDirFromUserDirs("DOWNLOAD").value_or(home / "Downloads");
        case KnownFolder::temporary:
            return xdgVariable("TMPDIR", "/tmp");
        case KnownFolder::home:
            return home;
    }
    return home;
}

std::filesystem::path KnownFolders::underRoot(const std::filesystem::path& path) const {
    const auto normal = path.lexically_normal();
    std::filesystem::path result = environment_.root.empty() ? std::filesystem::path("/") : environment_.root;
    result /= normal.relative_path();
    result = result.lexically_normal();
    // A trailing separator ("…/tmp/") is dropped so that results compare as plain folder paths.
    if (result.has_relative_path() && result.filename().empty()) result = result.parent_path();
    return result;
}

std::optional<std::filesystem::path> KnownFolders::userDirFromUserDirs(std::string_view key) const {
    // Read on the GUI thread too: only a small regular file, never waiting (a FIFO, a link to a device).
    const auto text = readConfigurationFile(underRoot(userView(KnownFolder::preferences) / "user-dirs.dirs"));
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    return parseUserDir(lines, key, environment_.home);
}

std::optional<std::filesystem::path> KnownFolders::present(const std::filesystem::path& folder) const {
    const auto home = path(KnownFolder::home);
    if (folder == home) return std::nullopt;  // "$HOME/": the folder was removed
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    const auto real = std::filesystem::canonical(folder, error);
    if (error) return std::nullopt;
    const auto realHome = std::filesystem::canonical(home, error);
    if (!error && real == realHome) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> KnownFolders::userDirectory(std::string_view key) const {
    if (const auto found = userDirFromUserDirs(key)) return present(underRoot(*found));
    for (const auto& [name, fallback] : kUserFolders)
        if (name == key) return present(underRoot(environment_.home / fallback));
    return std::nullopt;
}

std::vector<std::filesystem::path> KnownFolders::userDirectories() const {
    std::vector<std::filesystem::path> folders;
    for (const auto& folder : kUserFolders)
        if (auto found = userDirectory(folder.first)) folders.push_back(std::move(*found));
    return folders;
}

}  // namespace platform
