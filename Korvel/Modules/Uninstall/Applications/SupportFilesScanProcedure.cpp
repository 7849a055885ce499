/*
 * Holds the table of folders to list and builds the group of procedures that lists them. For each
 * location a scan fills a collector, then a step filters the collected files into that location's
 * slot of a shared record, and a final step publishes the record once all slots are written.
 * Readers then gather the slots of a category through candidates.
 */
#include "Korvel/Modules/Uninstall/Applications/SupportFilesScanProcedure.hpp"

#include <array>

#include "Korvel/Modules/Clean/Procedures/FileScanProcedure.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"

namespace korvel {

namespace fs = std::filesystem;
using Category = ApplicationResourceGroup::Category;

std::vector<SupportFileLocation> supportFileLocations(const UninstallLocations& at) {
    // The closing slash limits the filter to what lies inside: a sibling such as autostart-old
    // does not start with this text and stays a candidate.
    const std::string autostart = (at.config / "autostart").string() + "/";
    // The hidden folders of the home that are the XDG folders themselves, or keys no uninstaller touches.
    static constexpr std::array<std::string_view, 7> kHomeFolders{".config", ".local", ".cache", ".var",
                                                                  ".ssh",    ".gnupg", ".pki"};
    // The order here is the order in which candidates joins the lists of one category, so the
    // state folder's entries come before those of the data folder.
    return {
        {at.config, 2, Category::preferences,
         [autostart](const FileNode& node) { return !node.url().starts_with(autostart); }},
        {at.state, 1, Category::supportFiles, {}},
        {at.home / ".var/app", 1, Category::containers, {}},
        {at.home / "snap", 1, Category::containers, {}},
        {at.data, 1, Category::supportFiles, {}},
        {at.home, 1, Category::supportFiles,
         [](const FileNode& node) {
             // Only dot names pass: .foo is kept, while Documents and .config are dropped.
             const auto name = node.name();
             return name.starts_with('.') &&
                    std::find(kHomeFolders.begin(), kHomeFolders.end(), name) == kHomeFolders.end();
         }},
        {at.cache, 1, Category::caches, {}},
        {at.systemLogs, 2, Category::logs, {}},
        {at.crashReports, 1, Category::logs, {}},
        {at.config / "autostart", 1, Category::loginItems, {}},
        {at.config / "systemd/user", 1, Category::loginItems, {}},
        {at.home / ".mozilla/native-messaging-hosts", 1, Category::plugins, {}},
        {at.config / "google-chrome/NativeMessagingHosts", 1, Category::plugins, {}},
        {at.config / "chromium/NativeMessagingHosts", 1, Category::plugins, {}},
        {at.home / ".local/bin", 1, Category::helperTools, {}},
        {at.opt, 1, Category::other, {}},
    };
}

// Both vectors are public, so the loop stops at the shorter one rather than trusting their sizes
// to agree.
std::vector<FileNodePtr> ApplicationSupportFiles::candidates(Category category) const {
    std::vector<FileNodePtr> nodes;
    for (std::size_t i = 0; i < categories.size() && i < lists.size(); ++i)
        if (categories[i] == category) nodes.insert(nodes.end(), lists[i].begin(), lists[i].end());
    return nodes;
}

std::shared_ptr<SupportFilesScanProcedure> SupportFilesScanProcedure::make(std::vector<SupportFileLocation> locations) {
    auto group = std::make_shared<SupportFilesScanProcedure>();
    std::vector<Category> categories;
    for (const auto& location : locations) categories.push_back(location.category);
    // The constructor sizes the lists to the number of categories, so the steps assign to
    // existing, separate elements and the outer vector never grows while they run.
    auto record = std::make_shared<ApplicationSupportFiles>(std::move(categories));
    std::vector<std::shared_ptr<Procedure>> steps;
    for (std::size_t index = 0; index < locations.size(); ++index) {
        auto collector = std::make_shared<FileCollector>();
        auto scan = FileScanProcedure::make(locations[index].folder.string(), {collector}, false, locations[index].depth);
        scan->setListLinks(true);
        auto keep = locations[index].keep;
        // Each step writes only its own list; the final step reads them after all have run.
        auto step = std::make_shared<BlockProcedure>([record, index, collector, keep](BlockProcedure& self) {
            auto files = collector->files();
            if (keep) std::erase_if(files, [&](const FileNodePtr& node) { return !keep(*node); });
            record->lists[index] = std::move(files);
            self.finish();
        });
        // The collector is complete only after its scan, so the step has to wait for it.
        step->addDependency(scan);
        group->addChild(scan);
        group->addChild(step);
        steps.push_back(step);
    }
    auto final = makeOwnedStep<SupportFilesScanProcedure>(group, [record](SupportFilesScanProcedure& owner) {
        owner.store(record);
    });
    // Waiting for the steps, not just the scans, ensures that the filtered lists are stored before
    // the record is published. Without locations there is nothing to wait for, and an empty record
    // is published.
    for (const auto& step : steps) final->addDependency(step);
    group->addChild(final);
    return group;
}

}  // namespace korvel
