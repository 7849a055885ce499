/*
 * Offers developer folders for cleaning, each as one item with its entries as named children. The
 * scans run first, and their result steps add the items to a set guarded by a mutex. A closing
 * step that depends on all of them then schedules the sizing: children are measured, their sizes
 * summed into the folder, and the set published as output. Folders that don't exist are left out
 * along the way.
 */
#include "Korvel/Modules/Clean/Procedures/DeveloperCleanScanProcedure.hpp"

#include <algorithm>

#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "KorvelFoundation/PropertyList/PropertyList.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

// Gives a pointer into the dictionary rather than a copy, so it may be used only while the
// dictionary lives; null when the key is absent.
const std::string* text(const platform::PropertyListDictionary& dictionary, const std::string& key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.get<std::string>();
}

// Catches everything, because one damaged list must not end the scan of the other entries.
std::optional<platform::PropertyListDictionary> readQuietly(const fs::path& file) {
    try {
        return PropertyList::read(file);
    } catch (...) {
        return std::nullopt;  // an unreadable list only costs the entry its name
    }
}

// Looks at the path itself without following links, so a symbolic link to a folder does not count.
// A missing or unreadable path gives false instead of throwing.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

}  // namespace

// Name "Demo", version "2.1" and build "45" give "Demo 2.1 (45)". If the version or the build
// can't be had, the name stands alone, since half of the suffix would mislead; without a name
// there is no result.
std::optional<std::string> DeveloperCleanScanProcedure::archiveName(const fs::path& archive) {
    const auto info = readQuietly(archive / "Info.plist");
    if (!info) return std::nullopt;
    const auto* name = text(*info, "Name");
    if (!name) return std::nullopt;
    const auto properties = info->find("ApplicationProperties");
    if (properties == info->end()) return *name;
    const auto* dictionary = properties->second.get<platform::PropertyListDictionary>();
    if (!dictionary) return *name;
    const auto* build = text(*dictionary, "CFBundleVersion");
    const auto* version = text(*dictionary, "CFBundleShortVersionString");
    if (!build || !version) return *name;
    return *name + " " + *version + " (" + *build + ")";
}

std::optional<std::string> DeveloperCleanScanProcedure::simulatorName(const fs::path& device) {
    const auto info = readQuietly(device / "device.plist");
    if (!info) return std::nullopt;
    const auto* name = text(*info, "name");
    const auto* runtime = text(*info, "runtime");
    if (!name || !runtime) return std::nullopt;
    const auto dot = runtime->rfind('.');
    const std::string last = dot == std::string::npos ? *runtime : runtime->substr(dot + 1);
    const auto dash = last.find('-');
    std::string system = last.substr(0, dash);
    std::string version;
    if (dash != std::string::npos) {
        version = last.substr(dash + 1);
        // Only the dashes after the first one are left here, and they separate the parts of the
        // version number.
        std::replace(version.begin(), version.end(), '-', '.');
    }
    return *name + " \u00b7 " + system + " " + version;
}

// The object must already be owned by a shared pointer when the device support groups are made,
// because they call shared_from_this.
std::shared_ptr<DeveloperCleanScanProcedure> DeveloperCleanScanProcedure::make(std::optional<fs::path> home) {
    auto procedure = std::make_shared<DeveloperCleanScanProcedure>();
    const fs::path h = home ? *home : platform::KnownFolders().home();
    // All that must end before the closing step. A step missing here could add its item after the
    // sizing was planned, and that item would then keep the size 0.
    std::vector<std::shared_ptr<Procedure>> closingDependencies;
    for (auto kind : allCases<DeviceSupportKind>()) {
        auto child = procedure->makeDeviceSupportProcedure(kind, h);
        procedure->addChild(child);
        closingDependencies.push_back(child);
    }
    // One folder to scan: the key is the one under which the collected files are looked up, and
    // must fit the collector option.
    struct Location {
        fs::path folder;
        FileCollectorOptions option;
        int depth;
        std::string key, itemName;
        std::function<std::optional<std::string>(const FileNode&)> naming;
    };
    const Location locations[] = {
        {h / "Library/Developer/Xcode/Archives", FileCollectorOptions::xcodeArchives, 2, "xcodeArchives", "Archives",
         [](const FileNode& node) { return archiveName(node.path()); }},
        {h / "Library/Developer/CoreSimulator/Devices", FileCollectorOptions::directories, 1, "directories",
         "Simulators", [](const FileNode& node) { return simulatorName(node.path()); }},
    };
    for (const auto& location : locations) {
        if (!isFolder(location.folder)) continue;  // a missing folder is no entry to offer (it could not be deleted)
        auto scan = SimpleFileScanProcedure::make(location.folder.string(), {location.option}, location.depth);
        auto block = makeResultStep<CollectedFiles, DeveloperCleanScanProcedure>(
            scan, procedure, [location](DeveloperCleanScanProcedure& owner, const CollectedFiles& files) {
                const auto found = files.find(location.key);
                // No result under the key means that no item is offered for this folder.
                if (found == files.end()) return;
                owner.addFolderItem(found->second, location.itemName, location.folder, location.naming);
            });
        procedure->addChild(scan);
        procedure->addChild(block);
        closingDependencies.push_back(scan);
        closingDependencies.push_back(block);
    }
    // Sizing can't be laid out in advance, because its steps depend on the entries that the scans
    // find.
    auto closing = makeOwnedStep<DeveloperCleanScanProcedure>(procedure,
                                                              [](DeveloperCleanScanProcedure& owner) { owner.scheduleSizing(); });
    for (const auto& dependency : closingDependencies) closing->addDependency(dependency);
    procedure->addChild(closing);
    return procedure;
}

// For the raw value "iOS" the folder is "Library/Developer/Xcode/iOS DeviceSupport", the item "iOS
// Device Support", and an entry "17.2" is named "iOS 17.2".
std::shared_ptr<Procedure> DeveloperCleanScanProcedure::makeDeviceSupportProcedure(DeviceSupportKind kind,
                                                                                   const fs::path& home) {
    const std::string raw(rawValue(kind));
    const fs::path folder = home / "Library/Developer" / "Xcode" / (raw + " DeviceSupport");
    auto group = std::make_shared<GroupProcedure>(std::vector<std::shared_ptr<Procedure>>{}, 1);
    // An empty group instead of null lets the caller add it and depend on it without a special
    // case.
    if (!isFolder(folder)) return group;
    auto scan = SimpleFileScanProcedure::make(folder.string(), {FileCollectorOptions::directories}, 1);
    auto self = std::static_pointer_cast<DeveloperCleanScanProcedure>(shared_from_this());
    auto block = makeResultStep<CollectedFiles, DeveloperCleanScanProcedure>(
        scan, self, [raw, folder](DeveloperCleanScanProcedure& owner, const CollectedFiles& files) {
            const auto found = files.find("directories");
            if (found == files.end()) return;
            owner.addFolderItem(found->second, raw + " Device Support", folder,
                                [raw](const FileNode& node) { return raw + " " + std::string(node.name()); });
        });
    group->addChild(scan);
    group->addChild(block);
    return group;
}

// An entry for which the naming gives none is still added, just without a name of its own. With no
// nodes the item has no children and is later measured as a whole.
void DeveloperCleanScanProcedure::addFolderItem(const std::vector<FileNodePtr>& nodes, const std::string& itemName,
                                                const fs::path& folder,
                                                const std::function<std::optional<std::string>(const FileNode&)>& naming) {
    std::vector<CleanScanItemPtr> entries;
    for (const auto& node : nodes) entries.push_back(CleanScanItem::make(node, {}, naming(*node)));
    auto folderNode = FileNode::make(folder.string(), nullptr, 0, NodeType::directory);
    auto item = CleanScanItem::make(folderNode, std::move(entries), itemName);
    // A starting value until the sizing steps write the real one.
    item->size = 0;
    // Steps of different folders may add items at the same time, so the lock covers the insertion;
    // the item is built before it is taken.
    std::lock_guard lock(mutex_);
    topLevelItems_.insert(std::move(item));
}

// Returns a copy of the set, so callers can walk it without holding the lock. The copy points to
// the same items, which is why sizes written through it show up everywhere.
CleanScanItemSet DeveloperCleanScanProcedure::topLevelItems() const {
    std::lock_guard lock(mutex_);
    return topLevelItems_;
}

// Runs from the closing step, while this procedure is still at work, and adds two more children to
// it: the sizing group and the step that publishes. With no items the sizing group is empty and an
// empty set is published.
void DeveloperCleanScanProcedure::scheduleSizing() {
    auto sizing = std::make_shared<GroupProcedure>();
    for (const auto& item : topLevelItems()) {
        if (!item->file || !item->file->isDirectory()) continue;
        if (!item->children.empty()) {
            auto children = std::make_shared<GroupProcedure>();
            for (const auto& child : item->children) {
                if (!child->file) continue;
                auto size = SizeProcedure::make(child->file->url());
                auto store = makeResultStep<std::int64_t, CleanScanItem>(
                    size, child, [](CleanScanItem& entry, const std::int64_t& total) {
                        // Clamped before the cast: -1 as an unsigned 64-bit number would be
                        // 18446744073709551615 and ruin the folder's sum.
                        entry.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, total));
                    });
                children->addChild(size);
                children->addChild(store);
            }
            // Children of 300 and 200 bytes give a folder size of 500. Files in the folder that
            // are not among its children are not counted.
            auto sum = makeOwnedStep<CleanScanItem>(item, [](CleanScanItem& folder) {
                std::uint64_t total = 0;
                for (const auto& child : folder.children) total += child->size;
                folder.size = total;
            });
            // Waits for the whole group of children, as a sum taken earlier would include sizes
            // not yet written.
            sum->addDependency(children);
            sizing->addChild(children);
            sizing->addChild(sum);
        } else {
            auto size = SizeProcedure::make(item->file->url());
            auto store = makeResultStep<std::int64_t, CleanScanItem>(
                size, item, [](CleanScanItem& folder, const std::int64_t& total) {
                    folder.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, total));
                });
            sizing->addChild(size);
            sizing->addChild(store);
        }
    }
    // The output is set once, after the sizing, so whoever receives it sees the final sizes. A
    // cancelled run sets none here, because its sizes may be incomplete.
    auto publish = makeOwnedStep<DeveloperCleanScanProcedure>(
        std::static_pointer_cast<DeveloperCleanScanProcedure>(shared_from_this()),
        [](DeveloperCleanScanProcedure& owner) {
            if (owner.isCancelled()) return;
            owner.setOutput(owner.topLevelItems());
        });
    // The order is fixed before either joins this procedure, which is already running.
    publish->addDependency(sizing);
    addChild(sizing);
    addChild(publish);
}

}  // namespace korvel
