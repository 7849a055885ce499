#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

/// Where the uninstaller looks, on Linux. Tests point every folder into a fixture tree.
struct UninstallLocations {
    /// The system's root; the package database's paths lie below it.
    std::filesystem::path root{"/"};
    std::filesystem::path home;
    std::filesystem::path config;  // $XDG_CONFIG_HOME
    std::filesystem::path data;    // $XDG_DATA_HOME
    std::filesystem::path cache;   // $XDG_CACHE_HOME
    std::filesystem::path state;   // $XDG_STATE_HOME
    /// The desktop entry folders: the user's first, then the system's (Flatpak and Snap exports included).
    std::vector<std::filesystem::path> applicationFolders;
    /// Where people keep AppImages they downloaded: the downloads folder, Desktop, Documents (those of them that
    /// are present), ~/Applications, ~/.local/bin and /opt.
    std::vector<std::filesystem::path> userApplicationFolders;
    std::filesystem::path opt{"/opt"};
    std::filesystem::path systemLogs{"/var/log"};
    std::filesystem::path crashReports{"/var/crash"};
    /// The system's Flatpak installation; the user's is below `data`.
    std::filesystem::path systemFlatpak{"/var/lib/flatpak"};
    std::filesystem::path snapExports{"/var/lib/snapd/desktop/applications"};
    std::filesystem::path packageInfo{"/var/lib/dpkg/info"};
    /// The XDG user folders (desktop, downloads, documents...) that are present, as user-dirs.dirs names them.
    std::vector<std::filesystem::path> userFolders;
    /// Where applications are unpacked into folders of their own: ~/Applications and /opt. A folder directly in
    /// one of them that holds an application's program is that application's install folder.
    std::vector<std::filesystem::path> installFolders;
    /// Whether the daemon deletes system places (/opt installs, the system logs) for this user; without it they
    /// are not offered.
    bool administrator = false;
    /// The mount points of the mount table: a mount on the way from where a path was found to it (a bind mount
    /// at ~/Applications) counts like a link. The kernel marks mount points itself since Linux 5.8; the table
    /// also names the bind mounts of one file system that an older kernel cannot tell apart.
    std::vector<std::string> mountPoints;

    /// Whether a path is the user's or the desktop's own and so never an application's program, support file or
    /// install folder: the home, the XDG base and user folders, the fonts, shell start-up and session files, the
    /// desktop's shared folders, the keys and keyrings, what lies inside the shared folders and the keys (but for
    /// the applications' own login items directly in `loginItemFolders`), and any folder holding one of them
    /// (~/.local holds the keyrings). Judged by the path's text.
    bool isUsersOwn(const std::string& path) const;
    /// The paths of `isUsersOwn`, each compared whole: with `inside` true what lies below one is the user's too.
    struct OwnPath {
        std::string path;
        bool inside = false;
    };
    std::vector<OwnPath> usersOwnPaths() const;
    /// The shared folders whose direct entries are applications' own login items: the autostart entries and the
    /// user's systemd units.
    std::vector<std::filesystem::path> loginItemFolders() const;
    /// Whether a path, where it really lies (every link resolved), lies directly in the home or in one of the
    /// user folders (or is one): the user's own files, never a folder or program of an application's.
    bool liesInUserFolder(const std::string& path) const;
    /// Where a path really lies: every link resolved, a missing end kept as written; empty when it cannot be told.
    static std::filesystem::path realLocation(const std::filesystem::path& path);

    /// The calling user's (`folders`): the XDG folders and the desktop's application folders.
    static UninstallLocations current(const platform::KnownFolders& folders = platform::KnownFolders());
    /// Every folder below `home` as the XDG defaults name them, the system folders below `root`; an
    /// administrator's.
    static UninstallLocations fixture(const std::filesystem::path& root, const std::filesystem::path& home);

    std::filesystem::path userFlatpak() const { return data / "flatpak"; }
    /// How deep the user's folders are searched for AppImages (a direct child is level 1).
    static constexpr int kUserApplicationDepth = 5;
};

}  // namespace korvel
