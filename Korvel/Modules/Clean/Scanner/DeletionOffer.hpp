#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvel {

/// What the maintenance tools may offer for deletion: only what the daemon's deletion guard deletes for this
/// user, so that a selection never comes back refused.
///
/// The guard judges a path by its folders' real place (links in the folders resolved, the last component as it
/// is). Inside the caller's real home it deletes anything but the secret folders (~/.ssh, ~/.gnupg, ~/.pki,
/// ~/.local/share/keyrings, and the folders they lead to), what lies in them and what holds them; as the caller,
/// so the user must be able to remove the entry from its folder. Outside the home it deletes only a few system
/// places (the system logs, the downloaded packages, /opt installs) and only for an administrator.
class DeletionOffer {
public:
    /// `administrator`: whether the user may have system places deleted (see `callerIsAdministrator`).
    DeletionOffer(const std::filesystem::path& home, bool administrator);

    /// Whether a path inside the home is the user's to delete, as above.
    bool isDeletableInHome(const std::string& path) const;
    /// Whether a path outside the home in one of the system places that the guard allows may be offered: only
    /// to an administrator, and never through a link in its folders.
    bool isDeletableSystemPath(const std::string& path, const std::vector<std::filesystem::path>& places) const;
    /// One of the two.
    bool mayOffer(const std::string& path, const std::vector<std::filesystem::path>& systemPlaces) const {
        return isDeletableInHome(path) || isDeletableSystemPath(path, systemPlaces);
    }

    bool administrator() const { return administrator_; }

    /// Root, or a member of the "sudo" or "wheel" group: the daemon's own test where polkit cannot judge.
    static bool callerIsAdministrator();

private:
    std::string home_;                  // the real home; empty when it does not resolve
    std::vector<std::string> secrets_;  // as written and as resolved
    bool administrator_ = false;
};

}  // namespace korvel
