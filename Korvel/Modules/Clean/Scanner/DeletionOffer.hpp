#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KorvelDaemon/Privileged/DeletionGuard.hpp"

namespace korvel {

/// What the maintenance tools may offer for deletion: only what the daemon deletes for this user, so that a
/// selection never comes back refused, and a path refused once is not offered again.
///
/// A path is judged by the daemon's own deletion guard (DeletionGuard, for a caller whose home is the given
/// one): by its folders' real place (links in the folders resolved, the last component as it is); inside the
/// real home anything but the secret folders (~/.ssh, ~/.gnupg, ~/.pki, ~/.local/share/keyrings, and the
/// folders they lead to, also by device and inode), what lies in them and what holds them. On top of the guard,
/// what the daemon's removal would refuse: the daemon removes home items as the user, so the user must be able
/// to remove the entry from its folder; and it neither removes a mount point nor enters another mount, so an
/// item that is one, or holds one, is not offered. Outside the home only a few system places (the system logs,
/// the downloaded packages, /opt installs), and only for an administrator.
class DeletionOffer {
public:
    /// `administrator`: whether the user may have system places deleted (see `callerIsAdministrator`).
    /// `mountTableRoot`: where the mount table is read (<root>/proc/self/mountinfo; a fixture in tests).
    DeletionOffer(const std::filesystem::path& home, bool administrator,
                  const std::filesystem::path& mountTableRoot = "/");

    /// Whether a path inside the home is the user's to delete, as above.
    bool isDeletableInHome(const std::string& path) const;
    /// Whether a path outside the home in one of the system places that the guard allows may be offered: only
    /// to an administrator, never through a link in its folders, never a protected folder or what holds one.
    bool isDeletableSystemPath(const std::string& path, const std::vector<std::filesystem::path>& places) const;
    /// One of the two.
    bool mayOffer(const std::string& path, const std::vector<std::filesystem::path>& systemPlaces) const {
        return isDeletableInHome(path) || isDeletableSystemPath(path, systemPlaces);
    }

    bool administrator() const { return administrator_; }

    /// Root, or a member of the "sudo" or "wheel" group: the daemon's own test where polkit cannot judge.
    static bool callerIsAdministrator();

private:
    /// Whether the daemon's removal of the normalised `path` would stop at a mount: it is a mount point, or one
    /// lies below it.
    bool meetsAnotherMount(const std::string& path) const;

    DeletionGuard guard_;
    std::vector<std::string> mountPoints_;
    bool administrator_ = false;
};

}  // namespace korvel
