/*
 * Works out the folders for programs, daemon and data by matching the end of an executable's
 * folder against the configured folder names and building the others from the prefix that remains.
 * The running process is located through its /proc link and then goes through the same matching.
 */
#include "Platform/Core/InstallLayout.hpp"

#include <optional>
#include <system_error>
#include <vector>

#include "Platform/Core/InstallPaths.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

/// `folder` without the trailing components of `suffix`, if it ends with them.
std::optional<fs::path> stripSuffix(const fs::path& folder, const fs::path& suffix) {
    // Compares whole components from the last to the first: "/usr/bin" without "bin" is "/usr",
    // while "/opt/mybin" does not match.
    std::vector<fs::path> tail(suffix.begin(), suffix.end());
    fs::path rest = folder;
    for (auto component = tail.rbegin(); component != tail.rend(); ++component) {
        // Stops at the root, whose parent is itself.
        if (!rest.has_relative_path() || rest.filename() != *component) return std::nullopt;
        rest = rest.parent_path();
    }
    return rest;
}

// A trailing separator would leave an empty last component, which stripSuffix could not match.
fs::path normal(const fs::path& path) {
    fs::path result = path.lexically_normal();
    if (result.has_relative_path() && result.filename().empty()) result = result.parent_path();  // no trailing '/'
    return result;
}

}  // namespace

InstallLayout InstallLayout::forExecutable(const fs::path& executable) {
    const fs::path folder = normal(fs::absolute(executable).parent_path());
    const fs::path binDir(install_paths::kBinDir);
    const fs::path libexecDir(install_paths::kLibexecDir);
    const fs::path dataDir(install_paths::kDataDir);

    if (const auto prefix = stripSuffix(folder, libexecDir))
        return {normal(*prefix / binDir), folder, normal(*prefix / dataDir)};
    if (const auto prefix = stripSuffix(folder, binDir)) {
        const fs::path libexec = normal(*prefix / libexecDir);
        // With the error code, a folder that cannot be examined counts as absent instead of
        // throwing; daemon then equals programs and isInstalled() is false.
        std::error_code error;
        const bool installed = fs::is_directory(libexec, error);
        return {folder, installed ? libexec : folder, normal(*prefix / dataDir)};
    }
    // The build tree's bin folder when the install's bin folder is named otherwise.
    return {folder, folder, normal(folder.parent_path() / dataDir)};
}

InstallLayout InstallLayout::current() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Only the folder of this path matters; the file name is dropped.
    if (error || !self.is_absolute())
        return forExecutable(fs::path(install_paths::kPrefix) / install_paths::kBinDir / "korvel");
    return forExecutable(self);
}

}  // namespace platform
