#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanner/BundleInfo.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationResourceGroup.hpp"
#include "Korvel/Modules/Uninstall/Applications/PackageDatabase.hpp"
#include "Korvel/Modules/Uninstall/Applications/UninstallLocations.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// How an application came onto the machine, which decides what Korvel may delete of it.
enum class InstallSource { package, flatpak, snap, appImage, optFolder, local };

inline constexpr RawValueTable<InstallSource, std::string_view, 6> kInstallSourceRawValues{{{
    {InstallSource::package, "package"},
    {InstallSource::flatpak, "flatpak"},
    {InstallSource::snap, "snap"},
    {InstallSource::appImage, "appImage"},
    {InstallSource::optFolder, "optFolder"},
    {InstallSource::local, "local"},
}}};
constexpr const auto& rawValueTable(InstallSource) { return kInstallSourceRawValues; }

/// One installed application: its desktop entry (or, for an AppImage without one, the AppImage), what it is
/// called, and its files by category. Changed in place during a scan. Two items are the same application when
/// their identifiers are.
///
/// - `package`: a desktop entry that a dpkg package lists (or the /opt folder of its program is listed);
///   `flatpak`, `snap`: an entry exported by them. Korvel deletes none of their installed files: `binaries` is
///   empty and `removalCommand` says how the package manager removes them; their support files can go.
/// - `appImage`: the AppImage file first, then the user's own desktop entry for it.
/// - `optFolder`: a program in a folder of /opt that no package lists: that folder first, then the user's entry.
/// - `local`: any other entry of the user's own folders: the entry first, then its program where that lies in
///   the home. Entries of the system's folders that no package lists have no binaries (they lie in /usr).
///
/// A program is a binary only when it is a regular executable file (by lstat: never a link, a folder or a
/// mount point), its path normalised by text (no "." or ".."), lying inside the place it was classed from (the
/// home, /opt) with no link and no mount on the way there (so the path names what it is), none of the user's
/// own (`UninstallLocations::isUsersOwn`) and, but for an AppImage, neither directly in the home nor in a user folder
/// where it really lies (`UninstallLocations::liesInUserFolder`). An application unpacked into a folder of its
/// own in an install folder (~/Applications/SkyProbe/bin/skyprobe) has that folder in place of its program: see
/// `claimInstallFolders`.
class ApplicationItem {
public:
    ApplicationItem(std::string url, InstallSource source, BundleInfo bundleInfo);

    /// From a desktop entry; none when it is no application entry, is hidden from menus, or its information
    /// cannot be read.
    static std::shared_ptr<ApplicationItem> fromDesktopEntry(const std::filesystem::path& entry,
                                                             const PackageDatabase& packages,
                                                             const UninstallLocations& locations);
    /// From an AppImage file; none when it is not a regular file.
    static std::shared_ptr<ApplicationItem> fromAppImage(const std::filesystem::path& file);

    /// What an AppImage's file name says the application is called: the stem up to a version or architecture
    /// ("Obsidian-1.4.16-x86_64.AppImage" is "Obsidian").
    static std::string appImageName(const std::string& fileName);
    static bool isAppImage(const std::filesystem::path& path);

    const std::string url;
    const InstallSource source;
    BundleInfo bundleInfo;
    std::vector<BundleInfo> childApplications;
    ApplicationResourceGroupPtr binaries;
    std::vector<ApplicationResourceGroupPtr> resources;
    /// A theme icon name or an image file; none: the generic application icon.
    std::optional<std::string> icon;
    /// How the system's package manager removes it ("sudo apt remove foo"); empty for what Korvel deletes.
    std::string removalCommand;
    /// The program its entry starts, normalised (absolute, no "." or ".."); empty when the entry names none by
    /// an absolute path. Whatever the item's kind: another application's folder must not hold it.
    std::string program;

    const std::string& identifier() const { return bundleInfo.identifier; }
    /// `binaries` followed by `resources`.
    std::vector<ApplicationResourceGroupPtr> allGroups() const;
    /// Every file of every group.
    std::int64_t size() const;
};
using ApplicationItemPtr = std::shared_ptr<ApplicationItem>;

/// A resource for a path as it is on disk (its own allocated size and type: a link is a link); none when nothing
/// is there, when it is no regular file, folder or link, or when it is a mount point.
ApplicationResourcePtr resourceAt(const std::string& path);

/// Gives each application unpacked into a folder of its own that folder in place of its program: the folder
/// directly in one of `locations.installFolders` that holds the program (~/Applications/SkyProbe for
/// ~/Applications/SkyProbe/bin/skyprobe, /opt/Name). The folder is the application's only when it is a real
/// folder (no link or mount on the way, no mount point), no folder of the user's own
/// (`UninstallLocations::isUsersOwn`: the home, an XDG folder, one that holds a protected folder), in no user
/// folder where it really lies, and holds
/// no other application's program, as written or where it really lies. A program directly in an install folder
/// stays the binary alone.
void claimInstallFolders(const std::vector<ApplicationItemPtr>& items, const UninstallLocations& locations);

}  // namespace korvel
