/*
 * Builds a map from installed path to package name out of the list files and answers ownership by
 * exact string lookup; load fills the map before handing it out as const.
 */
#include "Korvel/Modules/Uninstall/Applications/PackageDatabase.hpp"

#include <fstream>
#include <system_error>

namespace korvel {

namespace fs = std::filesystem;

bool PackageDatabase::isKept(std::string_view path) {
    return path.ends_with(".desktop") || path.starts_with("/opt/") || path.starts_with("/var/log/") ||
           path.starts_with("/var/crash/");
}

std::shared_ptr<const PackageDatabase> PackageDatabase::load(const fs::path& infoFolder, const fs::path& root) {
    auto database = std::make_shared<PackageDatabase>();
    // Trailing slashes go because listed paths bring their own: "/" becomes empty and leaves
    // /opt/x as it is, while /tmp/r/ turns it into /tmp/r/opt/x.
    std::string prefix = root.string();
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    std::error_code error;
    fs::directory_iterator entries(infoFolder, error);
    if (error) return database;
    for (const auto& entry : entries) {
        const auto& file = entry.path();
        if (file.extension() != ".list" || !entry.is_regular_file(error)) continue;
        std::string package = file.stem().string();
        if (const auto colon = package.find(':'); colon != std::string::npos) package.resize(colon);
        std::ifstream lines(file);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The filter sees the path as listed, before the prefix. When several packages list
            // one path, emplace keeps the first one read.
            if (isKept(line)) database->owners_.emplace(prefix + line, package);
        }
    }
    return database;
}

std::optional<std::string> PackageDatabase::owner(const std::string& path) const {
    const auto found = owners_.find(path);
    if (found == owners_.end()) return std::nullopt;
    return found->second;
}

}  // namespace korvel
