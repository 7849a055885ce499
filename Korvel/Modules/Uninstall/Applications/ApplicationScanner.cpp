/*
 * Runs the application scan as a chain of stages and tells the listeners how far it is. `start`
 * queues the search for desktop entries, AppImages and support files; then `scanBundles`,
 * `matchSupportFiles` and `computeSizes` follow, each queueing a group of parallel steps and a
 * last step that depends on the group and leads on. The stages pass their data through
 * `applications_`, `packages_` and `supportFiles_`, which `mutex_` guards together with the
 * listeners, and through the shared items, which they change in place. Listeners are called
 * through `post`, and `isRunning_` stays set from `start` until the posted finish.
 */
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanner.hpp"

#include <sys/stat.h>

#include <unordered_map>
#include <unordered_set>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"
#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanProcedures.hpp"
#include "Korvel/Modules/Uninstall/Applications/SimpleMatchSupportingFilesProcedure.hpp"
#include "Korvel/Procedures/AsyncProcedure.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/PathCrossing.hpp"

namespace korvel {

using Category = ApplicationResourceGroup::Category;
namespace fs = std::filesystem;

const std::shared_ptr<ApplicationScanner>& ApplicationScanner::shared() {
    static const auto scanner = std::make_shared<ApplicationScanner>(UninstallLocations::current());
    return scanner;
}

// `supportFiles_` starts as an empty object, so a caller that asks before the first scan gets no
// null pointer. An empty `postToMain` means the main dispatch queue, see `post`.
ApplicationScanner::ApplicationScanner(UninstallLocations locations, MainPoster postToMain)
    : locations_(std::move(locations)), postToMain_(std::move(postToMain)),
      supportFiles_(std::make_shared<ApplicationSupportFiles>()), queue_(std::make_unique<ProcedureQueue>(1)) {}

// Steps turn their weak references into strong ones while they run, so the last reference may go
// on one of the queue's own threads. The queue is therefore handed over instead of being destroyed
// here.
ApplicationScanner::~ApplicationScanner() {
    releaseOffThisThread(std::move(queue_));
}

void ApplicationScanner::post(std::function<void()> work) {
    if (postToMain_) postToMain_(std::move(work));
    else platform::DispatchQueue::main().async(std::move(work));
}

// Copies the list but not the items: a caller keeps its list when a later scan replaces
// `applications_`, yet sees sizes and resources change in the items both share.
std::vector<ApplicationItemPtr> ApplicationScanner::applications() const {
    std::lock_guard lock(mutex_);
    return applications_;
}

ApplicationSupportFilesPtr ApplicationScanner::supportFiles() const {
    std::lock_guard lock(mutex_);
    return supportFiles_;
}

// Puts a new object in place of the support files instead of emptying the old one, so a step that
// already holds the old one can go on reading it. Listeners, the package database and the running
// flag stay as they are.
void ApplicationScanner::reset() {
    std::lock_guard lock(mutex_);
    applications_.clear();
    supportFiles_ = std::make_shared<ApplicationSupportFiles>();
}

// A listener whose identifier is already registered is ignored, so it is not told twice; the one
// added first stays.
void ApplicationScanner::addListener(const std::shared_ptr<ApplicationScannerListener>& listener) {
    std::lock_guard lock(mutex_);
    for (const auto& existing : listeners_)
        if (existing->listenerIdentifier() == listener->listenerIdentifier()) return;
    listeners_.push_back(listener);
}

void ApplicationScanner::removeListener(const ApplicationScannerListener& listener) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const auto& existing) {
        return existing->listenerIdentifier() == listener.listenerIdentifier();
    });
}

// Callbacks go over this copy without the lock held, so a listener may add or remove listeners
// from inside one. A listener removed during a round can still get that round's call.
std::vector<std::shared_ptr<ApplicationScannerListener>> ApplicationScanner::listeners() const {
    std::lock_guard lock(mutex_);
    return listeners_;
}

// The posted work holds the scanner weakly: an update waiting to be delivered does not keep it
// alive and does nothing once it is gone. The status text is put together on delivery, with a new
// random title for each listener.
void ApplicationScanner::notifyProgress(Category category, double progress) {
    std::weak_ptr<ApplicationScanner> weak = weak_from_this();
    post([weak, category, progress] {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& listener : self->listeners())
            listener->scannerDidUpdate(randomScanStatusTitle() + " " + title(category) + "...", progress);
    });
}

void ApplicationScanner::start() {
    // Test and set in one atomic step, so of two simultaneous calls just one goes on. The flag is
    // cleared in the block that `computeSizes` posts at the end.
    if (isRunning_.exchange(true)) {
        brenlow::AppLogger::warning("Application Scanner is already running");
        return;
    }
    std::weak_ptr<ApplicationScanner> weak = weak_from_this();
    post([weak] {
        if (auto self = weak.lock())
            for (const auto& listener : self->listeners()) listener->scannerDidStart();
    });
    auto self = shared_from_this();
    auto standard = ApplicationScanProcedure::make(locations_);
    auto standardResult = makeResultStep<ApplicationScanResult, ApplicationScanner>(
        standard, self, [](ApplicationScanner& owner, const ApplicationScanResult& result) {
            {
                std::lock_guard lock(owner.mutex_);
                owner.applications_ = result.applications;
                owner.packages_ = result.packages;
            }
            // Called after the lock is released: a given `postToMain` may run its work at once,
            // and `listeners()` takes the same mutex.
            owner.notifyProgress(Category::binaries, 0.05);
        });
    auto other = OtherApplicationsScanProcedure::make(locations_);
    // Waits for the step that stores the first list, not just for the scan, because the AppImages
    // are appended to `applications_`.
    other->addDependency(standardResult);
    auto otherResult = makeResultStep<ApplicationScanResult, ApplicationScanner>(
        other, self, [](ApplicationScanner& owner, const ApplicationScanResult& result) {
            {
                std::lock_guard lock(owner.mutex_);
                auto all = owner.applications_;
                // Desktop entries come first, so in the merge they are the items kept, and an
                // AppImage that one of them starts folds into it.
                all.insert(all.end(), result.applications.begin(), result.applications.end());
                owner.applications_ = mergedByIdentifier(all);
                // Once every copy has merged (an AppImage into the entry that starts it), so that a folder
                // holding another application's program is known.
                claimInstallFolders(owner.applications_, owner.locations_);
            }
            owner.notifyProgress(Category::supportFiles, 0.15);
        });
    auto support = SupportFilesScanProcedure::make(supportFileLocations(locations_));
    support->addDependency(other);
    auto supportResult = makeResultStep<ApplicationSupportFilesPtr, ApplicationScanner>(
        support, self, [](ApplicationScanner& owner, const ApplicationSupportFilesPtr& files) {
            {
                std::lock_guard lock(owner.mutex_);
                owner.supportFiles_ = files;
            }
            owner.notifyProgress(Category::logs, 0.25);
        });
    auto bundles = AsyncProcedure::make([weak](AsyncProcedure& step) {
        // This block is handed the step and ends it itself, so the cancelled way out calls
        // `finish` too.
        if (step.isCancelled()) {
            step.finish();
            return;
        }
        if (auto owner = weak.lock()) {
            owner->post([weak] {
                if (auto scanner = weak.lock()) {
                    // Told before the steps start: they may run to the finish before this call returns.
                    scanner->notifyProgress(Category::containers, 0.35);
                    scanner->scanBundles();
                }
            });
        }
        step.finish();
    }, false);
    bundles->addDependency(supportResult);
    // Queued only after the dependencies are set, so no procedure can start ahead of one it needs.
    for (const auto& procedure : std::vector<std::shared_ptr<Procedure>>{standard, standardResult, other, otherResult,
                                                                         support, supportResult, bundles})
        queue_->add(procedure);
}

// Measures the first binary of each application and collects the desktop entries inside it, which
// later count as further names of the application. Items without binaries, such as packages, are
// passed over and keep no child applications from here.
void ApplicationScanner::scanBundles() {
    auto self = shared_from_this();
    auto group = std::make_shared<GroupProcedure>(std::vector<std::shared_ptr<Procedure>>{}, kMaxParallelSteps);
    for (const auto& application : applications()) {
        if (application->binaries->files.empty()) continue;
        auto first = application->binaries->files.front();
        auto scan = BundleScanProcedure::make(first->url);
        // `first` is the same object that the item's group points at, so writing its size here is
        // enough to update the item.
        auto step = makeResultStep<BundleScanResult, ApplicationItem>(
            scan, application, [first](ApplicationItem& item, const BundleScanResult& result) {
                first->size = result.size;
                item.childApplications = result.childApplications;
            });
        group->addChild(scan);
        group->addChild(step);
    }
    std::weak_ptr<ApplicationScanner> weak = self;
    auto next = AsyncProcedure::make([weak] {
        if (auto owner = weak.lock()) {
            owner->notifyProgress(Category::supportFiles, 0.55);
            owner->matchSupportFiles();
        }
    });
    // One group holds the scans of all applications, so matching starts only when the child
    // applications it needs are in place. With no binaries at all the group is empty and this step
    // still follows.
    next->addDependency(group);
    queue_->add(group);
    queue_->add(next);
}

// Prepares what the matching procedures share, then queues one for each application. An
// application is known by its index in this one snapshot: `bundles`, the login item owners and the
// number given to each procedure all use it, so the order must not change in between.
void ApplicationScanner::matchSupportFiles() {
    const auto applications = this->applications();
    // One matcher for all applications, so that a file goes to the application it names best.
    std::vector<std::vector<BundleInfo>> bundles;
    auto excluded = std::make_shared<std::unordered_set<std::string>>();
    for (const auto& application : applications) {
        std::vector<BundleInfo> own{application->bundleInfo};
        own.insert(own.end(), application->childApplications.begin(), application->childApplications.end());
        bundles.push_back(std::move(own));
        // A binary is already offered in its own group; without this a support file of the same
        // path could be listed a second time.
        for (const auto& file : application->binaries->files) excluded->insert(file->url);
    }
    auto matcher = std::make_shared<const SupportFileMatcher>(bundles);
    const auto files = supportFiles();
    std::shared_ptr<const PackageDatabase> packages;
    {
        // Only the pointer is copied under the lock. It keeps the database alive for the lookups
        // below, even if the member is replaced meanwhile.
        std::lock_guard lock(mutex_);
        packages = packages_;
    }
    // The package manager's own files (an install folder in /opt, a log folder) stay its business; the user's
    // own files and the desktop's shared folders are no application's, whatever it is called.
    // A helper tool reached through a link or a mount (~/.local/bin bound to a folder of the documents) is where
    // it leads, never a program of an application's.
    if (files)
        for (std::size_t list = 0; list < files->lists.size(); ++list)
            for (const auto& node : files->lists[list]) {
                // A list with no category of its own counts as no helper tool, which also keeps
                // the index in range.
                const bool helperTool = list < files->categories.size() &&
                                        files->categories[list] == Category::helperTools;
                if ((packages && packages->owner(node->url())) || locations_.isUsersOwn(node->url()) ||
                    (helperTool && platform::crossesLinkOrMount(locations_.home.lexically_normal(), fs::path(node->url()),
                                                                locations_.mountPoints)))
                    excluded->insert(node->url());
            }
    // A login item that starts an application's program is that application's, whatever it is called.
    auto loginItemOwners = std::make_shared<std::unordered_map<std::string, std::size_t>>();
    if (files) {
        std::unordered_map<std::string, std::size_t> byProgram;
        for (std::size_t index = 0; index < applications.size(); ++index) {
            const std::string& program = applications[index]->program;
            if (program.empty()) continue;
            // Both the path as written and the place where it really lies lead to the index. If
            // /opt/Sky/run is a link to /opt/Sky/bin/sky, a login item naming either is found.
            // `emplace` keeps the first entry, so of two applications with one program the earlier
            // in the list owns it.
            byProgram.emplace(program, index);
            byProgram.emplace(UninstallLocations::realLocation(program).string(), index);
        }
        for (const auto& node : files->candidates(Category::loginItems)) {
            if (fs::path(node->url()).extension() != ".desktop") continue;
            const auto entry = DesktopEntry::read(node->url());
            if (!entry) continue;
            const std::string program = BundleInfo::programWord(entry->argv);
            // The map is looked up by absolute path, so a bare command such as "skyprobe" cannot
            // be assigned here and is left to the matcher.
            if (program.empty() || program.front() != '/') continue;
            // Brings the path into the form of `program`: /opt/Sky/../Sky/run becomes
            // /opt/Sky/run.
            const fs::path normal = fs::path(program).lexically_normal();
            for (const auto& candidate : {normal.string(), UninstallLocations::realLocation(normal).string()})
                if (const auto owner = byProgram.find(candidate); !candidate.empty() && owner != byProgram.end()) {
                    // The written path is tried before the real one, and the first hit settles the
                    // owner.
                    loginItemOwners->emplace(node->url(), owner->second);
                    break;
                }
        }
    }
    auto group = std::make_shared<GroupProcedure>(std::vector<std::shared_ptr<Procedure>>{}, kMaxParallelSteps);
    // The procedures share the matcher, the files and both sets and may run in parallel, so these
    // must be complete before this loop.
    for (std::size_t index = 0; index < applications.size(); ++index) {
        auto match = std::make_shared<SimpleMatchSupportingFilesProcedure>(index, matcher, files, excluded,
                                                                          loginItemOwners);
        // Replaces the item's resources as a whole instead of adding to them.
        auto step = makeResultStep<std::vector<ApplicationResourceGroupPtr>, ApplicationItem>(
            match, applications[index],
            [](ApplicationItem& item, const std::vector<ApplicationResourceGroupPtr>& groups) { item.resources = groups; });
        group->addChild(match);
        group->addChild(step);
    }
    std::weak_ptr<ApplicationScanner> weak = weak_from_this();
    auto next = AsyncProcedure::make([weak] {
        if (auto owner = weak.lock()) {
            // Said before the sizes are queued: with nothing to measure the finish follows at once, on another
            // thread, and must not reach the listeners ahead of this step.
            owner->notifyProgress(Category::supportFiles, 0.85);
            owner->computeSizes();
        }
    });
    next->addDependency(group);
    queue_->add(group);
    queue_->add(next);
}

bool ApplicationScanner::mayOffer(const DeletionOffer& offer, const std::string& path) const {
    if (offer.isDeletableInHome(path)) return true;
    // Of /opt an install folder directly in it or an AppImage anywhere below it; the system's logs.
    const std::filesystem::path file(path);
    // A path that passes this test is decided here and never reaches the log rule. With /opt as
    // the folder, /opt/SkyProbe passes because its parent is /opt, and /opt/tools/Sky.AppImage by
    // its kind, while /opt/SkyProbe/readme.txt is refused.
    if (offer.isDeletableSystemPath(path, {locations_.opt}))
        return file.parent_path() == locations_.opt.lexically_normal() || ApplicationItem::isAppImage(file);
    return offer.isDeletableSystemPath(path, {locations_.systemLogs});
}

// The order matters: first the files that may not be offered are removed, so that they neither
// count nor use up a hard link; then files with several names are settled; then the folders are
// measured. Groups are filtered in place and may end up empty.
void ApplicationScanner::computeSizes() {
    // Only what the daemon deletes for this user is offered.
    const DeletionOffer offer(locations_.home, locations_.administrator);
    for (const auto& application : applications())
        for (const auto& resources : application->allGroups())
            std::erase_if(resources->files, [&](const ApplicationResourcePtr& file) { return !mayOffer(offer, file->url); });
    auto group = std::make_shared<GroupProcedure>(std::vector<std::shared_ptr<Procedure>>{}, kMaxParallelSteps);
    // A file with several names counts at one of them, in all applications together.
    auto inodes = std::make_shared<InodeLedger>();
    for (const auto& application : applications()) {
        for (const auto& resources : application->allGroups()) {
            for (const auto& resource : resources->files) {
                struct stat info {};
                // Only files with more than one name reach the ledger. Of two names for the same
                // 4096-byte file, the first met keeps 4096 and the second is set to 0. A file that
                // lstat cannot read keeps its size.
                if (resource->type == NodeType::file && ::lstat(resource->url.c_str(), &info) == 0 && info.st_nlink > 1 &&
                    !inodes->firstSighting(info.st_dev, info.st_ino))
                    resource->size = 0;
            }
        }
    }
    // Adds a size scan and a step that copies its result into the resource. The ledger filled
    // above goes along, so names already met are known to the folder scans as well.
    auto measure = [&group, &inodes](const ApplicationResourcePtr& resource) {
        auto size = SizeProcedure::make(resource->url, inodes);
        auto step = std::make_shared<BlockProcedure>([size, resource](BlockProcedure& self) {
            const auto output = size->output();
            // Without a value the old size stays; the step finishes either way, because the
            // closing step waits for the whole group.
            if (const auto* value = output.value()) resource->size = *value;
            self.finish();
        });
        step->addDependency(size);
        group->addChild(size);
        group->addChild(step);
    };
    for (const auto& application : applications()) {
        // Folders among the resources are always measured; files keep the size they already have.
        for (const auto& resources : application->resources)
            for (const auto& resource : resources->files)
                if (resource->type == NodeType::directory) measure(resource);
        for (const auto& resource : application->binaries->files)
            if (resource->size == 0 && resource->type == NodeType::directory) measure(resource);
    }
    std::weak_ptr<ApplicationScanner> weak = weak_from_this();
    auto finish = std::make_shared<BlockProcedure>([weak](BlockProcedure& self) {
        if (auto owner = weak.lock()) {
            owner->post([weak] {
                auto scanner = weak.lock();
                if (!scanner) return;
                // Cleared before the listeners are told, so one of them can call `start` from
                // `scannerDidFinish` without being turned away.
                scanner->isRunning_.store(false);
                for (const auto& listener : scanner->listeners()) listener->scannerDidFinish();
            });
        }
        self.finish();
    });
    finish->addDependency(group);
    queue_->add(group);
    queue_->add(finish);
}

}  // namespace korvel
