#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace platform {

/// What the well-known folders are worked out from: a home folder, the environment variables that matter
/// (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, TMPDIR) and a root folder. Paths in `home`
/// and the variables are as the user sees them; every result, and every file read to find them, is taken under
/// `root` ("/" normally, a fixture tree in tests).
struct FolderEnvironment {
    std::filesystem::path root{"/"};
    std::filesystem::path home;
    std::map<std::string, std::string> variables;

    /// The calling process's own: $HOME when absolute (else the effective user's home from the password
    /// database) and the variables above from the environment.
    static FolderEnvironment current();
    /// Another user's, for the daemon acting for a caller: the home from the password database
    /// (getpwuid_r) and no variables (that user's environment is not ours to know), so the defaults apply.
    /// Throws KnownFoldersError when the uid has no entry or no absolute home.
    static FolderEnvironment forUser(uid_t uid, std::filesystem::path root = "/");

    bool operator==(const FolderEnvironment&) const = default;
};

}  // namespace platform
