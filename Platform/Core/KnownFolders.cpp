#include "Platform/Core/KnownFolders.hpp"

#include <fstream>
#include <string>

namespace platform {

namespace {

bool usable(const std::string& value) { return !value.empty() && value.front() == '/'; }

/// The value of XDG_DOWNLOAD_DIR in a user-dirs.dirs text: "$HOME/relative" or "/absolute", in double quotes.
std::optional<std::filesystem::path> parseDownloadDir(std::istream& input, const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    std::string line;
    while (std::getline(input, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        static constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
        if (line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value == "$HOME" || value == "$HOME/") {
            found = home;
        } else if (value.rfind("$HOME/", 0) == 0) {
            found = home / value.substr(6);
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
            return downloadFromUserDirs().value_or(home / "Downloads");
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

std::optional<std::filesystem::path> KnownFolders::downloadFromUserDirs() const {
    std::ifstream file(underRoot(userView(KnownFolder::preferences) / "user-dirs.dirs"));
    if (!file) return std::nullopt;
    return parseDownloadDir(file, environment_.home);
}

}  // namespace platform
