#include "Korvel/Modules/Uninstall/Applications/ApplicationItem.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Platform/Core/PathCrossing.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

bool isInside(const std::string& path, const fs::path& folder) {
    const std::string prefix = folder.string();
    if (prefix.empty()) return false;
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           (prefix.back() == '/' || path[prefix.size()] == '/');
}

void append(ApplicationResourceGroup& group, const std::string& path) {
    if (auto resource = resourceAt(path)) group.files.push_back(std::move(resource));
}

void append(ApplicationResourceGroup& group, ApplicationResourcePtr resource) {
    if (resource) group.files.push_back(std::move(resource));
}

// An absolute path with "." and ".." resolved by text ("/opt/../x" is "/x"); empty for any other.
std::string normalisedAbsolute(const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    std::string normal = fs::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// Whether `path` lies inside `folder` by its text and also where it really lies: no link and no mount on the way
// from the folder to it (a bind mount of the documents at ~/Applications puts them at ~/Applications/...), so
// that the path names what it is and deleting it takes nothing a link or a mount leads to. (Its last component
// is judged by the caller: a link there is a link, a mount point is no resource.)
bool liesInside(const std::string& path, const fs::path& folder, const UninstallLocations& locations) {
    return isInside(path, folder) &&
           !platform::crossesLinkOrMount(folder.lexically_normal(), fs::path(path), locations.mountPoints);
}

// The program as a binary: a regular executable file inside `location`, none of the user's own, and (but for an
// AppImage, which is the application itself wherever it was put) in no user folder (see ApplicationItem).
ApplicationResourcePtr binaryAt(const std::string& program, const fs::path& location, const UninstallLocations& locations) {
    if (program.empty() || location.empty() || !liesInside(program, location, locations)) return nullptr;
    if (locations.isUsersOwn(program)) return nullptr;
    if (!ApplicationItem::isAppImage(program) && locations.liesInUserFolder(program)) return nullptr;
    struct stat info {};
    if (::lstat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0) return nullptr;
    return resourceAt(program);
}

}  // namespace

ApplicationResourcePtr resourceAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return nullptr;
    NodeType type = NodeType::file;
    if (S_ISDIR(info.st_mode)) type = NodeType::directory;
    else if (S_ISLNK(info.st_mode)) type = NodeType::link;
    else if (!S_ISREG(info.st_mode)) return nullptr;
    // Another file system or a bind mount: never deleted through it.
    if (type != NodeType::link && platform::isMountRoot(path)) return nullptr;
    // Folders are measured by the scan; their own entry size says nothing. A file counts what it takes on disk.
    const std::int64_t size = type == NodeType::directory ? 0 : static_cast<std::int64_t>(info.st_blocks) * 512;
    return std::make_shared<ApplicationResource>(path, size, type);
}

void claimInstallFolders(const std::vector<ApplicationItemPtr>& items, const UninstallLocations& locations) {
    // Where the programs really lie: a program reached through a link into a folder is in that folder.
    std::vector<std::string> realPrograms;
    for (const auto& item : items)
        realPrograms.push_back(item && !item->program.empty() ? UninstallLocations::realLocation(item->program).string()
                                                              : std::string());
    for (const auto& item : items) {
        if (!item || item->program.empty()) continue;
        auto& files = item->binaries->files;
        const auto program = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f->url == item->program; });
        if (program == files.end()) continue;  // no binary of its own: nothing to widen
        for (const auto& root : locations.installFolders) {
            if (!isInside(item->program, root)) continue;
            const fs::path relative = fs::path(item->program).lexically_relative(root);
            if (std::distance(relative.begin(), relative.end()) < 2) break;  // directly in the install folder
            const std::string folder = (root / *relative.begin()).string();
            if (locations.isUsersOwn(folder) || locations.liesInUserFolder(folder) || !liesInside(folder, root, locations)) break;
            const fs::path realFolder = UninstallLocations::realLocation(folder);
            bool shared = false;
            for (std::size_t index = 0; index < items.size() && !shared; ++index) {
                const auto& other = items[index];
                if (!other || other == item) continue;
                shared = isInside(other->program, folder) || isInside(realPrograms[index], realFolder) ||
                         std::any_of(other->binaries->files.begin(), other->binaries->files.end(), [&](const auto& f) {
                             return f->url == folder || isInside(f->url, folder);
                         });
            }
            if (shared) break;
            auto resource = resourceAt(folder);
            if (resource && resource->type == NodeType::directory) *program = std::move(resource);
            break;
        }
    }
}

ApplicationItem::ApplicationItem(std::string url, InstallSource source, BundleInfo bundleInfo)
    : url(std::move(url)), source(source), bundleInfo(std::move(bundleInfo)),
      binaries(std::make_shared<ApplicationResourceGroup>(ApplicationResourceGroup::Category::binaries,
                                                          std::vector<ApplicationResourcePtr>{})) {
    if (!this->bundleInfo.icon.empty()) icon = this->bundleInfo.icon;
}

bool ApplicationItem::isAppImage(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".appimage";
}

std::string ApplicationItem::appImageName(const std::string& fileName) {
    std::string stem = fs::path(fileName).stem().string();
    // The name ends where a version ("-1.4", "_2", " 3") or an architecture begins.
    for (std::size_t at = 1; at < stem.size(); ++at) {
        const char c = stem[at];
        if ((c == '-' || c == '_' || c == ' ' || c == '.') && at + 1 < stem.size()) {
            const std::string rest = stem.substr(at + 1);
            if (std::isdigit(static_cast<unsigned char>(rest.front())) || (rest.front() == 'v' && rest.size() > 1 &&
                                                                           std::isdigit(static_cast<unsigned char>(rest[1]))) ||
                rest.starts_with("x86") || rest.starts_with("amd64") || rest.starts_with("aarch64") ||
                rest.starts_with("arm64")) {
                stem.resize(at);
                break;
            }
        }
    }
    return stem;
}

std::shared_ptr<ApplicationItem> ApplicationItem::fromAppImage(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !isAppImage(file)) return nullptr;
    const std::string name = appImageName(file.filename().string());
    std::string identifier = name;
    std::transform(identifier.begin(), identifier.end(), identifier.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto item = std::make_shared<ApplicationItem>(file.string(), InstallSource::appImage,
                                                  BundleInfo(name, "appimage." + identifier, BundleVersion()));
    append(*item->binaries, file.string());
    return item;
}

std::shared_ptr<ApplicationItem> ApplicationItem::fromDesktopEntry(const fs::path& entryPath,
                                                                   const PackageDatabase& packages,
                                                                   const UninstallLocations& locations) {
    const auto entry = DesktopEntry::read(entryPath);
    if (!entry || entry->noDisplay) return nullptr;
    auto info = BundleInfo::read(entryPath);
    if (!info) return nullptr;
    const std::string path = entryPath.string();
    // "env VAR=1 PROGRAM" starts PROGRAM: the application is PROGRAM's, as its name is.
    const std::string program = normalisedAbsolute(BundleInfo::programWord(entry->argv));
    const bool inHome = isInside(path, locations.home);
    auto make = [&](InstallSource source) {
        auto item = std::make_shared<ApplicationItem>(path, source, std::move(*info));
        item->program = program;
        return item;
    };

    if (isInside(path, locations.systemFlatpak / "exports") || isInside(path, locations.userFlatpak() / "exports")) {
        const bool user = isInside(path, locations.userFlatpak());
        auto item = make(InstallSource::flatpak);
        item->removalCommand = std::string("flatpak uninstall ") + (user ? "--user " : "") + item->identifier();
        return item;
    }
    if (isInside(path, locations.snapExports)) {
        // Snap names its entries "<snap>_<application>.desktop".
        const std::string stem = entryPath.stem().string();
        info->executableName = stem.substr(0, stem.find('_'));
        auto item = make(InstallSource::snap);
        item->removalCommand = "sudo snap remove " + item->bundleInfo.executableName;
        return item;
    }
    if (auto package = packages.owner(path)) {
        auto item = make(InstallSource::package);
        item->removalCommand = "sudo apt remove " + *package;
        return item;
    }
    if (!program.empty() && isAppImage(program)) {
        auto item = make(InstallSource::appImage);
        append(*item->binaries, isInside(program, locations.opt) ? binaryAt(program, locations.opt, locations)
                                                                 : binaryAt(program, locations.home, locations));
        if (inHome) append(*item->binaries, path);
        return item;
    }
    if (isInside(program, locations.opt)) {
        const fs::path relative = fs::path(program).lexically_relative(locations.opt);
        const fs::path folder = locations.opt / *relative.begin();
        if (auto package = packages.owner(folder.string())) {
            auto item = make(InstallSource::package);
            item->removalCommand = "sudo apt remove " + *package;
            return item;
        }
        // Its program first: `claimInstallFolders` puts the program's folder in its place.
        auto item = make(InstallSource::optFolder);
        append(*item->binaries, binaryAt(program, locations.opt, locations));
        if (inHome) append(*item->binaries, path);
        return item;
    }
    auto item = make(InstallSource::local);
    if (inHome) {
        append(*item->binaries, path);
        append(*item->binaries, binaryAt(program, locations.home, locations));
    }
    return item;
}

std::vector<ApplicationResourceGroupPtr> ApplicationItem::allGroups() const {
    std::vector<ApplicationResourceGroupPtr> groups{binaries};
    groups.insert(groups.end(), resources.begin(), resources.end());
    return groups;
}

std::int64_t ApplicationItem::size() const {
    std::int64_t total = 0;
    for (const auto& group : allGroups()) total += group->size();
    return total;
}

}  // namespace korvel
