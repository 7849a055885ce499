#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace korvel {

/// Which package of the system's package manager owns a path, from dpkg's database: the file lists
/// `<info folder>/<package>[:<architecture>].list`, one installed path a line, read in process. Only the paths
/// the uninstaller asks about are kept: desktop entries and what lies in /opt. Read once per scan.
class PackageDatabase {
public:
    static constexpr const char* kDefaultInfoFolder = "/var/lib/dpkg/info";

    /// A missing or unreadable folder gives an empty database (no package owns anything).
    static std::shared_ptr<const PackageDatabase> load(const std::filesystem::path& infoFolder = kDefaultInfoFolder);

    /// The package (without its architecture) that lists `path`, or none.
    std::optional<std::string> owner(const std::string& path) const;
    std::size_t size() const { return owners_.size(); }

    /// Whether a listed path is one the database keeps.
    static bool isKept(std::string_view path);

private:
    std::unordered_map<std::string, std::string> owners_;
};

}  // namespace korvel
