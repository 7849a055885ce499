/*
 * Builds two groups of scan steps, one that finds the installed applications and one that lists
 * folder entries and matches them to those applications. In both, a file scan fills a collector
 * and a following step turns the collected nodes into results, which the group stores as its
 * output. The matching group gathers the entries of all its locations in one shared record, and a
 * last step names them once every location is in.
 */
#include "Korvel/Modules/Clean/Procedures/ApplicationProcedures.hpp"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"

namespace korvel {

std::shared_ptr<ApplicationBundleScanProcedure> ApplicationBundleScanProcedure::make(
    std::optional<std::vector<std::filesystem::path>> folders) {
    auto group = std::make_shared<ApplicationBundleScanProcedure>();
    std::vector<std::string> locations;
    for (const auto& folder : folders ? *folders : desktopApplicationFolders()) locations.push_back(folder.string());
    // Shared by the scan, which fills it, and the step, which reads it, so it lives as long as
    // either needs it.
    auto collector = std::make_shared<ApplicationCollector>();
    auto scan = GroupFileScanProcedure::make(locations, {collector}, false, std::nullopt);
    auto step = makeResultStep<DiskScanResult, ApplicationBundleScanProcedure>(
        scan, group, [collector](ApplicationBundleScanProcedure& owner, const DiskScanResult&) {
            std::vector<ApplicationBundlePtr> bundles;
            for (const auto& node : collector->files()) {
                if (node->isDirectory()) continue;
                if (auto bundle = ApplicationBundle::make(node->path())) bundles.push_back(std::move(bundle));
            }
            owner.store(std::move(bundles));
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

// Runs one full pass per criterion, so an identifier match of a later application beats a name
// match of an earlier one. For "org.example.Viewer", an application with that identifier wins even
// if another one merely named "Viewer" stands before it. Within a pass the list order decides.
ApplicationBundlePtr CleanMatchingScanProcedure::match(const std::string& name,
                                                       const std::vector<ApplicationBundlePtr>& applications) {
    auto contains = [&](const std::string& part) { return !part.empty() && name.find(part) != std::string::npos; };
    for (const auto& app : applications)
        if (contains(app->identifier())) return app;
    for (const auto& app : applications)
        if (contains(app->name())) return app;
    for (const auto& app : applications)
        if (contains(app->bundleInfo.executableName)) return app;
    return nullptr;
}

std::shared_ptr<CleanMatchingScanProcedure> CleanMatchingScanProcedure::make(
    std::string folder, std::vector<ApplicationBundlePtr> applications, Kind kind) {
    return make(std::vector<Location>{Location{std::move(folder), 1, {}, {}}}, std::move(applications), kind);
}

std::shared_ptr<CleanMatchingScanProcedure> CleanMatchingScanProcedure::make(
    std::vector<Location> locations, std::vector<ApplicationBundlePtr> applications, Kind kind) {
    auto group = std::make_shared<CleanMatchingScanProcedure>();
    group->setMaxConcurrent(1);
    // An entry matched to an application, kept apart until the number of entries per application
    // is known.
    struct Attributed {
        CleanScanItemPtr item;
        ApplicationBundlePtr application;
        std::string below;  // the entry's path below its location's folder
    };
    // State shared by the steps of all locations and the last step; the mutex guards both lists.
    // The lambdas hold it by shared pointer, as it must outlive this call.
    struct Found {
        std::mutex mutex;
        std::vector<CleanScanItemPtr> items;
        std::vector<Attributed> attributed;
    };
    auto found = std::make_shared<Found>();
    std::vector<std::shared_ptr<Procedure>> steps;
    for (auto& location : locations) {
        auto collector = std::make_shared<FileCollector>();
        auto scan = FileScanProcedure::make(location.folder, {collector}, false, location.depthLimit);
        auto step = makeResultStep<DiskScanResult, CleanMatchingScanProcedure>(
            scan, group, [collector, location, applications, found](CleanMatchingScanProcedure&, const DiskScanResult&) {
                std::lock_guard lock(found->mutex);
                for (const auto& node : collector->files()) {
                    if (location.keep && !location.keep(*node)) continue;
                    const std::string name =
                        location.attributionName ? location.attributionName(*node) : std::string(node->name());
                    auto item = CleanScanItem::make(node);
                    // The item goes into both lists as the same shared object, so the renaming in
                    // the last step shows in the items too. It must be copied here before it is
                    // moved into the second list below.
                    if (auto app = match(name, applications))
                        found->attributed.push_back(
                            {item, app, std::filesystem::path(node->url()).lexically_relative(location.folder).string()});
                    found->items.push_back(std::move(item));
                }
            });
        group->addChild(scan);
        group->addChild(step);
        steps.push_back(step);
    }
    // Naming has to wait for all locations, because an entry found in the last one can turn a
    // single row into one of several. Items without an application keep the name they were made
    // with.
    auto finish = makeOwnedStep<CleanMatchingScanProcedure>(group, [found, kind](CleanMatchingScanProcedure& owner) {
        std::lock_guard lock(found->mutex);
        std::unordered_map<std::string, std::size_t> rows;  // attributed items per application
        // Counts by identifier, so entries from different locations add up, as do bundles that
        // share an identifier.
        for (const auto& entry : found->attributed) ++rows[entry.application->identifier()];
        for (const auto& [item, app, below] : found->attributed) {
            std::string name = kind == Kind::logs ? LocalizedString::cleanGroupBundleLogs(app->name())
                                                  : LocalizedString::cleanGroupBundleCache(app->name());
            // With two Viewer entries, "/c/org.example.Viewer" listed from "/c" has the path
            // "org.example.Viewer" below its folder, which is added to its name. A lone entry
            // keeps the plain name.
            if (rows[app->identifier()] > 1) name = LocalizedString::cleanGroupBundleEntry(name, below);
            item->_name = std::move(name);
            item->_icon = app->icon;
        }
        owner.store(found->items);
    });
    // Without locations there are no dependencies, and the last step stores an empty list.
    for (const auto& step : steps) finish->addDependency(step);
    group->addChild(finish);
    return group;
}

}  // namespace korvel
