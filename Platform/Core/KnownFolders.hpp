#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/FolderEnvironment.hpp"
#include "Platform/Core/KnownFolder.hpp"

namespace platform {

enum class KnownFoldersErrorCode { unknownUser, noHomeFolder };

inline constexpr std::array<std::pair<KnownFoldersErrorCode, std::string_view>, 2> kKnownFoldersErrorCodeTable{{
    {KnownFoldersErrorCode::unknownUser, "unknownUser"},
    {KnownFoldersErrorCode::noHomeFolder, "noHomeFolder"},
}};

class KnownFoldersError : public std::runtime_error {
public:
    KnownFoldersError(KnownFoldersErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    KnownFoldersErrorCode code() const { return code_; }

private:
    KnownFoldersErrorCode code_;
};

/// The well-known folders on Linux, from the XDG base and user directories:
///
/// | folder             | path                                                       |
/// |--------------------|------------------------------------------------------------|
/// | applicationSupport | $XDG_DATA_HOME, else ~/.local/share                        |
/// | caches             | $XDG_CACHE_HOME, else ~/.cache                             |
/// | logs               | $XDG_STATE_HOME/log, else ~/.local/state/log               |
/// | preferences        | $XDG_CONFIG_HOME, else ~/.config                           |
/// | trash              | the freedesktop trash's files folder: applicationSupport/Trash/files |
/// | downloads          | XDG_DOWNLOAD_DIR of preferences/user-dirs.dirs, else ~/Downloads |
/// | temporary          | $TMPDIR, else /tmp                                         |
/// | home               | the home folder                                            |
///
/// As the XDG rules say, a variable that is empty or not an absolute path is ignored. Nothing is created; the
/// paths are lexically normal. The user folders (`downloads`, `desktop`, `userDirectory`) may be absent: see
/// `userDirectory`.
class KnownFolders {
public:
    explicit KnownFolders(FolderEnvironment environment = FolderEnvironment::current());

    /// The folder by its settings alone; for `downloads` whether it is there is not asked (see `downloads()`).
    std::filesystem::path path(KnownFolder folder) const;

    std::filesystem::path applicationSupport() const { return path(KnownFolder::applicationSupport); }
    std::filesystem::path caches() const { return path(KnownFolder::caches); }
    std::filesystem::path logs() const { return path(KnownFolder::logs); }
    std::filesystem::path preferences() const { return path(KnownFolder::preferences); }
    std::filesystem::path trash() const { return path(KnownFolder::trash); }
    std::filesystem::path temporary() const { return path(KnownFolder::temporary); }
    std::filesystem::path home() const { return path(KnownFolder::home); }
    /// The downloads folder, `userDirectory("DOWNLOAD")`.
    std::optional<std::filesystem::path> downloads() const { return userDirectory("DOWNLOAD"); }
    /// The desktop, `userDirectory("DESKTOP")` (a localised desktop is "Bureau").
    std::optional<std::filesystem::path> desktop() const { return userDirectory("DESKTOP"); }
    /// The XDG user folder of `key` ("DESKTOP", "DOWNLOAD", "DOCUMENTS"...): XDG_<key>_DIR of
    /// preferences/user-dirs.dirs where the file sets it validly, else its default below the home (~/Desktop,
    /// ~/Downloads...; an unknown key has none). None when the folder is absent: set to the home (xdg-user-dirs
    /// writes "$HOME/" for a folder that was removed), or no folder on the disk, or one that really is the home
    /// (every link resolved).
    std::optional<std::filesystem::path> userDirectory(std::string_view key) const;
    /// Those of the eight XDG user folders (desktop, downloads, templates, public, documents, music, pictures,
    /// videos) that are present, in that order.
    std::vector<std::filesystem::path> userDirectories() const;

    const FolderEnvironment& environment() const { return environment_; }

private:
    std::filesystem::path userView(KnownFolder folder) const;  // the path before it is put under the root
    std::filesystem::path underRoot(const std::filesystem::path& path) const;
    std::filesystem::path xdgVariable(const char* name, const std::filesystem::path& fallback) const;
    std::optional<std::filesystem::path> userDirFromUserDirs(std::string_view key) const;
    std::optional<std::filesystem::path> present(const std::filesystem::path& folder) const;

    FolderEnvironment environment_;
};

}  // namespace platform
