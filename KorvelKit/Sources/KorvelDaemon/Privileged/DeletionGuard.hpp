#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "KorvelDaemon/Privileged/PathNormaliser.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {

/// Decides, path by path, what the privileged service may delete for which reason, for one caller.
///
/// Every path is normalised first (PathNormaliser: links resolved in its parent folders only) and judged in
/// that form. The base test refuses this system's own locations; then each reason allows its own places:
///
/// | reason               | allowed                                                                          |
/// |----------------------|----------------------------------------------------------------------------------|
/// | userConfirmedCleanup | below the caller's home (not its secret folders); below /var/log; a regular      |
/// |                      | `.deb` file directly in /var/cache/apt/archives (not a link, not partial/)       |
/// | applicationUninstall | below the caller's home (likewise); an install folder directly in /opt, or an     |
/// |                      | AppImage anywhere below /opt; anything below /var/opt or /var/log                 |
/// | legacyMigration      | exactly one of the legacy install's paths (LegacyInstall)                         |
///
/// Another user's home is never allowed, nor an item that holds a protected folder (a parent of the keyrings
/// such as ~/.local, or of a folder of the system). A protected folder of the home is known by its text, by
/// the folder it resolves to (~/.ssh may be a link to ~/dotfiles/ssh) and by that folder's device and inode, so
/// no other path to it (a bind mount, another spelling) deletes it either; wherever the real folder lies, it and
/// everything in it are refused for every reason. What lies outside the caller's home
/// is a system location: the route deletes it only for an administrator.
class DeletionGuard {
public:
    enum class Scope { callerHome, system };

    struct Verdict {
        std::string path;  // normalised: what is removed
        Scope scope = Scope::system;
        bool operator==(const Verdict&) const = default;
    };

    /// The kinds of refusal, for the caller to tell the user why.
    enum class Refusal { none, outsideAllowedPlaces, protectedFolder };

    /// A verdict, or why there is none.
    struct Judgement {
        std::optional<Verdict> verdict;
        std::string refusal;  // empty with a verdict
        Refusal kind = Refusal::none;
    };

    /// `caller` none: a peer without an entry in the user database; the home rules then do not apply.
    DeletionGuard(std::filesystem::path root, std::optional<CallerAccount> caller);

    std::optional<Verdict> validatedDeletionPath(std::string_view path, PrivilegedFileDeleteRequest::Reason reason) const;
    /// The same, with the reason of a refusal: "outside allowlist", or "inside the protected folder " or
    /// "containing the protected folder " and the folder.
    Judgement judge(std::string_view path, PrivilegedFileDeleteRequest::Reason reason) const;
    /// The protected folder of the caller's home that `path` is or lies in: by its text as written, by the text of
    /// its real folder (which may lie outside the home) and by that folder's device and inode.
    std::optional<std::string> protectedFolderHolding(std::string_view path) const;
    /// The first protected folder (of the caller's home or of the system) that lies strictly below `path`.
    std::optional<std::string> containedProtectedFolder(std::string_view path) const;

    /// The base test for any path a privileged route touches: absolute, not "/", no ".." component, not one of
    /// the system's own folders or below them.
    static bool isPermittedPath(std::string_view path);
    /// Strictly below `home` and not in or below one of `protectedFolders`.
    static bool isInsideUserHome(std::string_view path, std::string_view home,
                                 const std::vector<std::string>& protectedFolders);
    bool isApplicationUninstallPath(std::string_view path) const;
    /// A regular `.deb` file (by lstat: never a link) directly in /var/cache/apt/archives.
    bool isPackageCacheFile(std::string_view path) const;

    /// The caller's normalised home and its protected folders (none without a caller): as written below the
    /// home, then the real folders of those that resolve elsewhere.
    const std::optional<std::string>& home() const { return home_; }
    const std::vector<std::string>& protectedHomeFolders() const { return protectedHomeFolders_; }
    const PathNormaliser& normaliser() const { return normaliser_; }

private:
    /// A protected folder that exists, by device and inode, with those of the folders that hold it.
    struct ProtectedIdentity {
        std::string folder;  // the real folder, for the refusal's text
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<std::pair<dev_t, ino_t>> holders;  // its parents up to the root
    };

    bool isInsideCallerHome(std::string_view path) const;
    /// The protected folder that `path` is, or lies in, by device and inode.
    const ProtectedIdentity* protectedIdentityHolding(std::string_view path) const;
    /// The protected folder that lies strictly below `path`, by device and inode.
    const ProtectedIdentity* protectedIdentityBelow(std::string_view path) const;

    PathNormaliser normaliser_;
    std::optional<std::string> home_;
    std::vector<std::string> protectedHomeFolders_;
    std::vector<ProtectedIdentity> protectedIdentities_;
};

}  // namespace korvel
