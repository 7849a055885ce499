#include "Korvel/Modules/Uninstall/Applications/ApplicationItem.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

bool isInside(const std::string& path, const fs::path& folder) {
    const std::string prefix = folder.string();
    if (prefix.empty()) return false;
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           (prefix.back() == '/' || path[prefix.size()] == '/');
}

// Programs that only start another one: their names say nothing of the application.
bool isLauncher(const std::string& name) {
    static constexpr std::array<std::string_view, 14> kLaunchers{
        "env", "sh", "bash", "dash", "flatpak", "snap", "python", "python3", "perl", "java", "gjs", "mono", "wine",
        "xdg-open"};
    return std::find(kLaunchers.begin(), kLaunchers.end(), name) != kLaunchers.end();
}

void append(ApplicationResourceGroup& group, const std::string& path) {
    if (auto resource = resourceAt(path)) group.files.push_back(std::move(resource));
}

}  // namespace

ApplicationResourcePtr resourceAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return nullptr;
    NodeType type = NodeType::file;
    if (S_ISDIR(info.st_mode)) type = NodeType::directory;
    else if (S_ISLNK(info.st_mode)) type = NodeType::link;
    else if (!S_ISREG(info.st_mode)) return nullptr;
    // Folders are measured by the scan; their own entry size says nothing.
    const std::int64_t size = type == NodeType::directory ? 0 : static_cast<std::int64_t>(info.st_size);
    return std::make_shared<ApplicationResource>(path, size, type);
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
    if (isLauncher(info->executableName)) info->executableName.clear();
    const std::string path = entryPath.string();
    const std::string program = entry->argv.empty() ? std::string() : entry->argv.front();
    const bool inHome = isInside(path, locations.home);

    if (isInside(path, locations.systemFlatpak / "exports") || isInside(path, locations.userFlatpak() / "exports")) {
        const bool user = isInside(path, locations.userFlatpak());
        auto item = std::make_shared<ApplicationItem>(path, InstallSource::flatpak, std::move(*info));
        item->removalCommand = std::string("flatpak uninstall ") + (user ? "--user " : "") + item->identifier();
        return item;
    }
    if (isInside(path, locations.snapExports)) {
        // Snap names its entries "<snap>_<application>.desktop".
        const std::string stem = entryPath.stem().string();
        info->executableName = stem.substr(0, stem.find('_'));
        auto item = std::make_shared<ApplicationItem>(path, InstallSource::snap, std::move(*info));
        item->removalCommand = "sudo snap remove " + item->bundleInfo.executableName;
        return item;
    }
    if (auto package = packages.owner(path)) {
        auto item = std::make_shared<ApplicationItem>(path, InstallSource::package, std::move(*info));
        item->removalCommand = "sudo apt remove " + *package;
        return item;
    }
    if (!program.empty() && program.front() == '/' && isAppImage(program)) {
        auto item = std::make_shared<ApplicationItem>(path, InstallSource::appImage, std::move(*info));
        append(*item->binaries, program);
        if (inHome) append(*item->binaries, path);
        return item;
    }
    if (isInside(program, locations.opt)) {
        const fs::path relative = fs::path(program).lexically_relative(locations.opt);
        const fs::path folder = locations.opt / *relative.begin();
        if (auto package = packages.owner(folder.string())) {
            auto item = std::make_shared<ApplicationItem>(path, InstallSource::package, std::move(*info));
            item->removalCommand = "sudo apt remove " + *package;
            return item;
        }
        auto item = std::make_shared<ApplicationItem>(path, InstallSource::optFolder, std::move(*info));
        append(*item->binaries, folder.string());
        if (inHome) append(*item->binaries, path);
        return item;
    }
    auto item = std::make_shared<ApplicationItem>(path, InstallSource::local, std::move(*info));
    if (inHome) {
        append(*item->binaries, path);
        if (isInside(program, locations.home)) append(*item->binaries, program);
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
