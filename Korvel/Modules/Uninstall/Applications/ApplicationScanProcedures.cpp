/*
 * Builds the procedures that find applications, measure their binaries and gather icons. Each
 * `make` returns a group of two children: a file walk that fills one or more collectors, and a
 * step that turns what they collected into the group's output through `store`. The collectors are
 * shared by both children, so the step must not run before the walk is done. Both application
 * scans pass their items through `mergedByIdentifier`, which the scanner uses again to join the
 * two lists.
 */
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanProcedures.hpp"

#include <sys/stat.h>

#include <unordered_set>

#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> texts(const std::vector<fs::path>& folders) {
    std::vector<std::string> result;
    for (const auto& folder : folders) result.push_back(folder.string());
    return result;
}

}  // namespace

// Looks for an earlier item by identifier first, then by any binary path. An AppImage item with a
// new identifier whose only binary, /home/me/Sky.AppImage, is already among the binaries of a kept
// desktop entry is thus dropped in favour of that entry. The kept items are changed in place, so
// callers holding them see the added binaries. Null items are skipped, but an item's `binaries`
// must not be null.
std::vector<ApplicationItemPtr> mergedByIdentifier(const std::vector<ApplicationItemPtr>& items) {
    std::vector<ApplicationItemPtr> kept;
    std::unordered_map<std::string, ApplicationItemPtr> byIdentifier;
    std::unordered_map<std::string, ApplicationItemPtr> byBinary;
    for (const auto& item : items) {
        if (!item) continue;
        ApplicationItemPtr first;
        if (auto found = byIdentifier.find(item->identifier()); found != byIdentifier.end()) first = found->second;
        for (const auto& file : item->binaries->files) {
            if (first) break;
            if (auto found = byBinary.find(file->url); found != byBinary.end()) first = found->second;
        }
        if (!first) {
            byIdentifier.emplace(item->identifier(), item);
            for (const auto& file : item->binaries->files) byBinary.emplace(file->url, item);
            kept.push_back(item);
            continue;
        }
        for (const auto& file : item->binaries->files) {
            auto& files = first->binaries->files;
            // Compared by path, so a file that both copies list stays in the group once and its
            // size is not added twice.
            if (std::none_of(files.begin(), files.end(), [&](const auto& f) { return f->url == file->url; })) {
                files.push_back(file);
                byBinary.emplace(file->url, first);
            }
        }
        // The first removal command found stays; a later copy only fills an empty one.
        if (first->removalCommand.empty() && !item->removalCommand.empty()) first->removalCommand = item->removalCommand;
    }
    return kept;
}

const std::vector<std::string>& ApplicationScanProcedure::protectedApps() {
    static const std::vector<std::string> names{"org.brenlow.Korvel.desktop", "org.brenlow.KorvelMonitor.desktop",
                                                "org.brenlow.Korvel-debug.desktop",
                                                "org.brenlow.KorvelMonitor-debug.desktop"};
    return names;
}

std::shared_ptr<ApplicationScanProcedure> ApplicationScanProcedure::make(const UninstallLocations& locations) {
    auto group = std::make_shared<ApplicationScanProcedure>();
    auto collector = std::make_shared<DesktopEntryCollector>();
    auto scan = GroupFileScanProcedure::make(texts(locations.applicationFolders), {collector}, false, std::nullopt);
    // The lambda holds the collector and a copy of the locations, because it runs after this
    // function has returned.
    auto step = makeResultStep<DiskScanResult, ApplicationScanProcedure>(
        scan, group, [collector, locations](ApplicationScanProcedure& owner, const DiskScanResult&) {
            const auto packages = PackageDatabase::load(locations.packageInfo, locations.root);
            const auto& protectedNames = protectedApps();
            std::vector<ApplicationItemPtr> items;
            for (const auto& node : collector->files()) {
                const std::string name(node->name());
                // Matched by the entry's file name alone, in whatever folder it lies, and before
                // the entry is read, so a protected application never becomes an item.
                if (std::find(protectedNames.begin(), protectedNames.end(), name) != protectedNames.end()) continue;
                if (auto item = ApplicationItem::fromDesktopEntry(node->path(), *packages, locations))
                    items.push_back(std::move(item));
            }
            owner.store({mergedByIdentifier(items), packages});
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

std::shared_ptr<OtherApplicationsScanProcedure> OtherApplicationsScanProcedure::make(const UninstallLocations& locations) {
    auto group = std::make_shared<OtherApplicationsScanProcedure>();
    auto collector = std::make_shared<AppImageCollector>();
    auto scan = GroupFileScanProcedure::make(texts(locations.userApplicationFolders), {collector}, false,
                                             UninstallLocations::kUserApplicationDepth);
    auto step = makeResultStep<DiskScanResult, OtherApplicationsScanProcedure>(
        scan, group, [collector](OtherApplicationsScanProcedure& owner, const DiskScanResult&) {
            std::vector<ApplicationItemPtr> items;
            for (const auto& node : collector->files())
                if (auto item = ApplicationItem::fromAppImage(node->path())) items.push_back(std::move(item));
            // No package database is read here; the scanner keeps the one from the desktop entry
            // scan.
            owner.store({mergedByIdentifier(items), nullptr});
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

std::shared_ptr<BundleScanProcedure> BundleScanProcedure::make(const std::string& url) {
    auto group = std::make_shared<BundleScanProcedure>();
    auto entries = std::make_shared<DesktopEntryCollector>();
    auto sizes = std::make_shared<SizeCollector>();
    auto scan = FileScanProcedure::make(url, {entries, sizes}, true, std::nullopt);
    scan->setListLinks(true);
    auto step = makeResultStep<DiskScanResult, BundleScanProcedure>(
        scan, group, [url, entries, sizes](BundleScanProcedure& owner, const DiskScanResult&) {
            BundleScanResult result;
            struct stat info {};
            // By lstat, so a link is measured as itself and not as its target. st_blocks counts
            // units of 512 bytes: a 10-byte file that occupies 8 blocks gives 4096. A folder takes
            // the total of the walk instead, and so does a path that lstat cannot read.
            if (::lstat(url.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
                result.size = static_cast<std::int64_t>(info.st_blocks) * 512;  // what it takes on disk
            } else {
                result.size = sizes->totalSize();
                // An entry that BundleInfo cannot read is left out and the others are still
                // listed.
                for (const auto& node : entries->files())
                    if (auto child = BundleInfo::read(node->path())) result.childApplications.push_back(std::move(*child));
            }
            owner.store(std::move(result));
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

std::shared_ptr<ApplicationIconsScanProcedure> ApplicationIconsScanProcedure::make(const std::vector<fs::path>& folders) {
    auto group = std::make_shared<ApplicationIconsScanProcedure>();
    auto collector = std::make_shared<DesktopEntryCollector>();
    auto scan = GroupFileScanProcedure::make(texts(folders), {collector}, false, 2);
    auto step = makeOwnedStep<ApplicationIconsScanProcedure>(group, [collector](ApplicationIconsScanProcedure& owner) {
        std::vector<std::string> icons;
        std::unordered_set<std::string> seen;
        for (const auto& node : collector->files()) {
            // Tested before the entry is read, so no further entries are opened once the list is
            // full.
            if (icons.size() >= kMaximumIcons) break;
            const auto entry = DesktopEntry::read(node->path());
            if (!entry || entry->noDisplay || entry->icon.empty()) continue;
            // Runs after the test for hidden entries, so an entry without an icon or hidden from
            // menus does not use up its name: a visible one of the same file name in a later
            // folder can still supply the icon. Entries with different names may repeat an icon.
            if (!seen.insert(std::string(node->name())).second) continue;
            icons.push_back(entry->icon);
        }
        owner.store(std::move(icons));
    });
    // This step is given no result to wait for, so its dependency is stated here; run before the
    // walk it would find the collector empty.
    step->addDependency(scan);
    group->addChild(scan);
    group->addChild(step);
    return group;
}

}  // namespace korvel
