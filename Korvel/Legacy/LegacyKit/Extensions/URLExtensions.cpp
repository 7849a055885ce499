/*
 * Answers questions about paths: whether one lies on a disk image, what kind of object it is, and
 * which name to show for it. The disk-image test goes from the folder's device number to its
 * mount-table line, then to the file-system type, and last to sysfs for a loop device's backing
 * file. The naming functions work from the path's text, apart from desktop entries, whose contents
 * are read. Nothing is cached between calls except the fixed list of settings programs.
 */
#include "Korvel/Legacy/LegacyKit/Extensions/URLExtensions.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include <QLocale>

#include "BrenlowFoundation/FileSystem/URL.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel::url {

namespace {

// The function name is fixed, so this location fits log calls made from isOnDiskImage and no
// others.
brenlow::AppLogger::Location here(std::int64_t line) {
    return {"Legacy/LegacyKit/Extensions/URL+Extensions", "isOnDiskImage", line};
}

// Mount-table fields escape spaces and the like as \ooo.
std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three more characters must follow the backslash: "My\040Disk" becomes "My Disk", since
        // octal 040 is 32, a space. A shorter or non-octal sequence is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.size() == 3 && octal.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::stoi(octal, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

struct Mount {
    std::string fsType;
    std::string source;
    std::filesystem::path mountPoint;
};

// Finds the mount by "major:minor", the third field of a mountinfo line, such as "7:0". Returns
// nothing when the table cannot be opened or no complete line matches.
std::optional<Mount> mountOfDevice(const std::filesystem::path& mountInfo, unsigned major, unsigned minor) {
    std::ifstream in(mountInfo);
    if (!in) return std::nullopt;
    const std::string wanted = std::to_string(major) + ":" + std::to_string(minor);
    std::optional<Mount> found;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (!(fields >> id >> parent >> device >> root >> mountPoint) || device != wanted) continue;
        // The number of optional fields before " - " varies, so the type and source are found from
        // this separator and not by counting fields.
        const auto separator = line.find(" - ");
        if (separator == std::string::npos) continue;
        std::istringstream tail(line.substr(separator + 3));
        Mount m;
        if (!(tail >> m.fsType >> m.source)) continue;
        // Unescaping has to wait until the line is split, because a decoded space would otherwise
        // break a field in two.
        m.source = unescape(m.source);
        m.mountPoint = unescape(mountPoint);
        found = m;  // a later mount of the same device is the one in effect
    }
    return found;
}

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    // "/tmp/x/" has an empty file name and becomes "/tmp/x"; "/" has no relative part and stays as
    // it is. This lets two spellings of one mount point compare equal.
    if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

// sysfs gives a loop device's directory a loop/backing_file entry while a file is attached; a
// missing or empty entry counts as no image.
bool hasBackingFile(const std::filesystem::path& blockDir) {
    std::ifstream in(blockDir / "loop" / "backing_file");
    std::string backing;
    return in && std::getline(in, backing) && !backing.empty();
}

}  // namespace

bool isOnDiskImage(const std::filesystem::path& location, const SystemRoots& roots) {
    using brenlow::AppLogger::info;
    using brenlow::AppLogger::warning;
    // The folder is tested, not the item itself, so the item need not exist. A bare name such as
    // "tool" has no parent path and answers false.
    const std::filesystem::path folder = location.parent_path();
    if (folder.empty()) {
        warning("isOnDiskImage: Failed to get containing path.", here(__LINE__));
        return false;
    }
    struct stat status {};
    // stat follows symbolic links, so the device is that of the folder's real place.
    if (::stat(folder.c_str(), &status) != 0) {
        warning("isOnDiskImage: Failed to get file system stats: " + std::to_string(errno), here(__LINE__));
        return false;
    }
    const unsigned major = ::major(status.st_dev), minor = ::minor(status.st_dev);
    auto mount = mountOfDevice(roots.mountInfo, major, minor);
    if (!mount) {
        warning("isOnDiskImage: Failed to find the mount of device: " + std::to_string(major) + ":" + std::to_string(minor),
                here(__LINE__));
        return false;
    }
    info("isOnDiskImage media type: " + mount->fsType);
    // This must come before the type test, or an own mount of type squashfs would be reported as a
    // disk image.
    if (roots.ownImageMount && !roots.ownImageMount->empty() &&
        withoutTrailingSeparator(mount->mountPoint) == withoutTrailingSeparator(*roots.ownImageMount)) {
        info("isOnDiskImage: the program's own AppImage mount");
        return false;
    }
    if (mount->fsType == "iso9660" || mount->fsType == "udf" || mount->fsType == "squashfs") return true;
    // A loop device (or a partition of one) with a backing file is a mounted image.
    std::error_code error;
    // The dev/block entry is a link; resolving it gives the real device directory, whose parent is
    // meaningful for a partition. File systems without a block device have no such entry and end
    // in the error branch.
    const auto device = std::filesystem::canonical(
        roots.sys / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), error);
    if (error) {
        info("isOnDiskImage model: " + mount->source);
        return false;
    }
    // For a partition such as loop0p1 the backing file is listed under its parent, loop0, so both
    // directories are tried.
    const bool image = hasBackingFile(device) || hasBackingFile(device.parent_path());
    info("isOnDiskImage model: " + std::string(image ? "Disk Image" : mount->source));
    return image;
}

FileType fileType(const std::filesystem::path& location) {
    struct stat status {};
    // lstat looks at the link itself; stat would never give symbolicLink.
    if (::lstat(location.c_str(), &status) != 0) return FileType::unknown;
    switch (status.st_mode & S_IFMT) {
        case S_IFBLK: return FileType::blockSpecial;
        case S_IFCHR: return FileType::charSpecial;
        case S_IFDIR: return FileType::directory;
        case S_IFIFO: return FileType::fifo;
        case S_IFREG: return FileType::file;
        case S_IFLNK: return FileType::symbolicLink;
        case S_IFSOCK: return FileType::socket;
        default: return FileType::unknown;
    }
}

std::optional<std::string> localizedName(const std::filesystem::path& location) {
    if (location.empty()) return std::nullopt;
    if (location.extension() == ".desktop") {
        std::ifstream in(location);
        std::string line, name;
        const std::string language = QLocale().name().toStdString();  // "de_DE"
        const std::string shortLanguage = language.substr(0, language.find('_'));
        std::string localized;
        bool inEntry = false;
        while (std::getline(in, line)) {
            // Other groups, such as desktop actions, have Name lines of their own, so each group
            // header switches reading on or off.
            if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
            if (!inEntry) continue;
            if (line.rfind("Name=", 0) == 0 && name.empty()) name = line.substr(5);
            // The 7 counts "Name[" and "]=": for "de_DE" the value starts at 12. A full match
            // replaces a short one found earlier, while a short match is taken just when nothing
            // localized has been found yet, so the order of lines does not matter.
            if (line.rfind("Name[" + language + "]=", 0) == 0) localized = line.substr(language.size() + 7);
            if (localized.empty() && line.rfind("Name[" + shortLanguage + "]=", 0) == 0)
                localized = line.substr(shortLanguage.size() + 7);
        }
        if (!localized.empty()) return localized;
        if (!name.empty()) return name;
    }
    // Also reached by a desktop entry that cannot be read or has no name. A path ending in a
    // separator has no file name and is returned whole.
    const std::string file = location.filename().string();
    return file.empty() ? location.string() : file;
}

std::string applicationName(const std::filesystem::path& location) {
    std::string name = location.filename().string();
    // "/opt/Foo.app/" has an empty last component, so the name comes from its parent path:
    // "Foo.app", then "Foo".
    if (name.empty()) name = location.parent_path().filename().string();
    constexpr std::string_view suffix = ".app";
    // The strict comparison keeps a name that is just ".app" from becoming empty.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

bool fileExists(const std::filesystem::path& location) { return brenlow::URL::fileExists(location); }

std::filesystem::path systemSettingsApplication() {
    static const std::vector<std::filesystem::path> candidates = {
        "/usr/share/applications/gnome-control-center.desktop",
        "/usr/share/applications/org.gnome.Settings.desktop",
        "/usr/share/applications/systemsettings.desktop",
        "/usr/share/applications/xfce-settings-manager.desktop",
    };
    for (const auto& candidate : candidates)
        if (fileExists(candidate)) return candidate;
    // With none installed the first candidate is returned all the same, so the result may name a
    // file that does not exist.
    return candidates.front();
}

}  // namespace korvel::url
