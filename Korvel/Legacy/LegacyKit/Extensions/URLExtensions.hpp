#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvel::url {

/// The kind of file-system object at a path (a symbolic link is itself, not its target).
enum class FileType { blockSpecial, charSpecial, directory, fifo, file, symbolicLink, socket, unknown };

inline constexpr std::array<std::pair<FileType, std::string_view>, 8> kFileTypeRawValues{{
    {FileType::blockSpecial, "blockSpecial"},
    {FileType::charSpecial, "charSpecial"},
    {FileType::directory, "directory"},
    {FileType::fifo, "fifo"},
    {FileType::file, "file"},
    {FileType::symbolicLink, "symbolicLink"},
    {FileType::socket, "socket"},
    {FileType::unknown, "unknown"},
}};

/// Where the disk-image test reads the system: the mount table and sysfs.
struct SystemRoots {
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
    std::filesystem::path sys = "/sys";
    /// The running AppImage's own mount ($APPDIR while $APPIMAGE is set): the program's normal home, which
    /// does not count as a disk image.
    std::optional<std::filesystem::path> ownImageMount;
};

/// Whether the folder holding `location` lies on a disk image: its file system is a loop device backed by a
/// file, or an image file system (iso9660, udf, squashfs), other than `roots.ownImageMount`. Anything that
/// cannot be read answers false, with a warning in the log. The one rule for "started from a disk image".
bool isOnDiskImage(const std::filesystem::path& location, const SystemRoots& roots = {});

/// `unknown` also when the path cannot be examined.
FileType fileType(const std::filesystem::path& location);

/// The name shown for a file: a desktop entry's Name (in the user's language when it has one), else the file
/// name; none for an empty path.
std::optional<std::string> localizedName(const std::filesystem::path& location);

/// The last component without one trailing ".app".
std::string applicationName(const std::filesystem::path& location);

bool fileExists(const std::filesystem::path& location);

/// The desktop's settings program (its desktop entry).
std::filesystem::path systemSettingsApplication();

}  // namespace korvel::url
