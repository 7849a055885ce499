#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace korvel {

/// Which package of the system's package manager owns a path, from dpkg's database: the file lists
/// `<info folder>/<package>[:<architecture>].list`, one installed path a line, read in process. Only the paths
/// the uninstaller asks about are kept: desktop entries and what lies in /opt, /var/log and /var/crash (where
/// support-file candidates outside the home lie). Read once per scan.
class PackageDatabase {
public:
    static constexpr const char* kDefaultInfoFolder = "/var/lib/dpkg/info";

    /// A missing or unreadable folder gives an empty database (no package owns anything). The lists name paths
    /// of the system below `root` (another root for a fixture machine), and the database answers for those.
    static std::shared_ptr<const PackageDatabase> load(const std::filesystem::path& infoFolder = kDefaultInfoFolder,
                                                       const std::filesystem::path& root = "/");

    /// The package (without its architecture) that lists `path`, or none.
    std::optional<std::string> owner(const std::string& path) const;
    std::size_t size() const { return owners_.size(); }

    /// Whether a listed path (as the system sees it) is one the database keeps.
    static bool isKept(std::string_view path);

private:
    std::unordered_map<std::string, std::string> owners_;
};

}  // namespace korvel
