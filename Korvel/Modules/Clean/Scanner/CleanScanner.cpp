#include "Korvel/Modules/Clean/Scanner/CleanScanner.hpp"

#include <algorithm>
#include <random>
#include <thread>
#include <unordered_set>

#include <sys/stat.h>
#include <unordered_map>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/Mail/MailAttachmentsProcedure.hpp"
#include "Korvel/Modules/Clean/Procedures/ApplicationProcedures.hpp"
#include "Korvel/Modules/Clean/Procedures/DeveloperCleanScanProcedure.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "Korvel/Modules/Clean/Procedures/SpotlightQueryProcedure.hpp"
#include "Korvel/Modules/Clean/Scanner/DeletionOffer.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace fs = std::filesystem;
namespace L = LocalizedString;

namespace {

constexpr std::int64_t kLargeFileSize = 100000000;

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips ".gz", ".xz", ".bz2" or ".zst" and then a rotation number (".1") from the end of a name.
std::string_view withoutRotation(std::string_view name, bool& rotated) {
    for (std::string_view suffix : {".gz", ".xz", ".bz2", ".zst"}) {
        if (name.ends_with(suffix)) {
            name.remove_suffix(suffix.size());
            rotated = true;
            break;
        }
    }
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && isDigits(name.substr(dot + 1))) {
        name = name.substr(0, dot);
        rotated = true;
    } else if (name.ends_with(".old")) {
        name.remove_suffix(4);
        rotated = true;
    } else if (name.size() > 9 && name[name.size() - 9] == '-' && isDigits(name.substr(name.size() - 8))) {
        name.remove_suffix(9);  // dateext rotation: "syslog-20261224"
        rotated = true;
    }
    return name;
}

// Installer packages, disk images and large files anywhere in the home folder, from one walk.
std::shared_ptr<SpotlightQueryProcedure> makeHomeSearch(const fs::path& home) {
    return SpotlightQueryProcedure::make(
        std::vector<SpotlightQuery>{SpotlightQuery::fileExtensions({"pkg", "deb", "rpm"}),
                                    SpotlightQuery::fileExtensions({"dmg", "iso", "img"}),
                                    SpotlightQuery::largerThan(kLargeFileSize)},
        home.string());
}

CleanScanItemSet plainItems(const std::vector<FileNodePtr>& nodes) {
    CleanScanItemSet items;
    for (const auto& node : nodes) items.insert(CleanScanItem::make(node));
    return items;
}

std::vector<FileNodePtr> filesUnder(const CollectedFiles& files, const std::string& key) {
    const auto found = files.find(key);
    return found == files.end() ? std::vector<FileNodePtr>{} : found->second;
}

// The last four characters of an item's name, compared exactly.
std::string lastFour(const CleanScanItem& item) {
    const auto name = item.name();
    if (!name || name->size() < 4) return name.value_or("");
    return name->substr(name->size() - 4);
}

// The item with only the files that `keep` accepts (a bundle keeps its accepted children); none when nothing
// is left.
CleanScanItemPtr filtered(const CleanScanItemPtr& item, const std::function<bool(const FileNode&)>& keep) {
    if (!item) return nullptr;
    if (item->file) return keep(*item->file) ? item : nullptr;
    std::vector<CleanScanItemPtr> children;
    for (const auto& child : item->children)
        if (auto kept = filtered(child, keep)) children.push_back(std::move(kept));
    if (children.empty()) return nullptr;
    if (children == item->children) return item;
    return CleanScanItem::make(nullptr, std::move(children), item->_name, item->_icon);
}

void forEachFile(const CleanScanItemPtr& item, const std::function<void(CleanScanItem&)>& visit) {
    if (!item) return;
    if (item->file) visit(*item);
    for (const auto& child : item->children) forEachFile(child, visit);
}

// The paths `filtered` asks about below `item`: an item's own file, or else its children's.
void collectJudgedPaths(const CleanScanItemPtr& item, std::vector<std::string>& paths) {
    if (!item) return;
    if (item->file) {
        paths.push_back(item->file->url());
        return;
    }
    for (const auto& child : item->children) collectJudgedPaths(child, paths);
}

// Runs `work(i)` for each i below `count` on several threads: each check of a listed path resolves it and reads
// its folder (a few system calls), and the package cache alone lists more than a thousand files.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    };
    constexpr std::size_t itemsPerThread = 128;
    const std::size_t wanted = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, (count + itemsPerThread - 1) / itemsPerThread});
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) helpers.emplace_back(worker);
    worker();
    for (auto& helper : helpers) helper.join();
}

// The paths `filtered` asks about in `groups`, each once.
std::vector<std::string> judgedPaths(const CleanScanGroups& groups) {
    std::vector<std::string> paths;
    for (const auto& [group, items] : groups)
        for (const auto& item : items) collectJudgedPaths(item, paths);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Whether `path` lies below one of the `listed` paths.
bool heldByListed(const std::unordered_set<std::string>& listed, std::string_view path) {
    for (auto slash = path.rfind('/'); slash != std::string_view::npos && slash > 0; slash = path.rfind('/')) {
        path = path.substr(0, slash);
        if (listed.contains(std::string(path))) return true;
    }
    return false;
}

// A bundle's size is its children's, again after theirs changed.
std::uint64_t summed(CleanScanItem& item) {
    if (item.file) return item.size;
    std::uint64_t total = 0;
    for (const auto& child : item.children)
        if (child) total += summed(*child);
    return item.size = total;
}

}  // namespace

const std::vector<CleanScanGroup>& cleanClaimOrder() {
    // The order of the scan's categories; a disk image or a package is that, not a download.
    static const std::vector<CleanScanGroup> order{
        CleanScanGroup::userLogs, CleanScanGroup::userCache,  CleanScanGroup::systemLogs,
        CleanScanGroup::diskImages, CleanScanGroup::packages, CleanScanGroup::downloads,
        CleanScanGroup::largeFiles, CleanScanGroup::developer, CleanScanGroup::mailAttachments};
    return order;
}

bool looksLikeLogFile(std::string_view name) {
    bool rotated = false;
    const auto base = withoutRotation(name, rotated);
    return base.ends_with(".log") || base.ends_with(".log.old") || name == ".xsession-errors" ||
           name == ".xsession-errors.old";
}

bool looksLikeRotatedLog(std::string_view name) {
    if (name.ends_with(".journal~")) return true;                                       // a journal cut short
    if (name.ends_with(".journal") && name.find('@') != std::string_view::npos) return true;  // an archived journal
    bool rotated = false;
    withoutRotation(name, rotated);
    return rotated;
}

std::string randomScanStatusTitle() {
    const std::string* titles[] = {
        &L::cleanDiggingThrough(), &L::cleanBrowsingThrough(), &L::cleanFlippingThrough(), &L::cleanInspecting(),
        &L::cleanSubdividing(),    &L::cleanPartitioning(),    &L::cleanAssessing(),       &L::cleanStudying(),
        &L::cleanExploring(),      &L::cleanProbing(),         &L::cleanScanning(),        &L::cleanSkimmingThrough(),
        &L::cleanLookingIn(),      &L::cleanInvestigating(),   &L::cleanTraversing(),      &L::cleanMapping(),
        &L::cleanCollecting(),
    };
    thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(0, 16);
    return *titles[pick(random)];
}

std::vector<CleanScanItemPtr> groupedByFileName(const std::vector<FileNodePtr>& nodes) {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<FileNodePtr>> byName;
    for (const auto& node : nodes) {
        const std::string name(node->name());
        auto& list = byName[name];
        if (list.empty()) order.push_back(name);
        list.push_back(node);
    }
    std::vector<CleanScanItemPtr> items;
    for (const auto& name : order) {
        const auto& list = byName[name];
        if (list.size() == 1) {
            items.push_back(CleanScanItem::make(list.front()));
            continue;
        }
        std::vector<CleanScanItemPtr> copies;
        for (const auto& node : list) copies.push_back(CleanScanItem::make(node));
        // The icon of a bundle of copies is the first file's own; the page shows a file's icon from its path.
        items.push_back(CleanScanItem::make(nullptr, std::move(copies),
                                            L::cleanGroupCopies(name, static_cast<std::int64_t>(list.size())),
                                            list.front()->url()));
    }
    return items;
}

CleanScanner::Locations CleanScanner::Locations::current() {
    const platform::KnownFolders folders;
    Locations locations;
    locations.home = folders.home();
    locations.caches = folders.caches();
    locations.logs = folders.logs();
    locations.stateHome = folders.logs().parent_path();
    locations.dataHome = folders.applicationSupport();
    locations.downloads = folders.downloads();
    locations.desktop = folders.desktop();
    locations.systemLogs = "/var/log";
    locations.packageCache = "/var/cache/apt/archives";
    locations.administrator = DeletionOffer::callerIsAdministrator();
    return locations;
}

const std::shared_ptr<CleanScanner>& CleanScanner::shared() {
    static const auto scanner = std::make_shared<CleanScanner>(Locations::current());
    return scanner;
}

CleanScanner::CleanScanner(Locations locations, MainPoster postToMain)
    : locations_(std::move(locations)), postToMain_(std::move(postToMain)), queue_(std::make_unique<ProcedureQueue>(3)),
      readsQueue_(std::make_unique<ProcedureQueue>(2)) {}

CleanScanner::~CleanScanner() {
    releaseOffThisThread(std::move(queue_));
    releaseOffThisThread(std::move(readsQueue_));
}

void CleanScanner::post(std::function<void()> work) {
    if (postToMain_) {
        postToMain_(std::move(work));
    } else {
        platform::DispatchQueue::main().async(std::move(work));
    }
}

CleanScanGroups CleanScanner::groups() const {
    std::lock_guard lock(mutex_);
    return groups_;
}

void CleanScanner::setGroups(CleanScanGroups groups) {
    std::lock_guard lock(mutex_);
    groups_ = std::move(groups);
}

ApplicationBundleSet CleanScanner::allApplications() const {
    std::lock_guard lock(mutex_);
    return allApplications_;
}

void CleanScanner::addListener(const std::shared_ptr<CleanScannerListener>& listener) {
    std::lock_guard lock(mutex_);
    for (const auto& existing : listeners_)
        if (existing->listenerIdentifier() == listener->listenerIdentifier()) return;
    listeners_.push_back(listener);
}

void CleanScanner::removeListener(const CleanScannerListener& listener) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const auto& existing) {
        return existing->listenerIdentifier() == listener.listenerIdentifier();
    });
}

std::vector<std::shared_ptr<CleanScannerListener>> CleanScanner::listeners() const {
    std::lock_guard lock(mutex_);
    return listeners_;
}

void CleanScanner::replace(CleanScanGroup group, CleanScanItemSet items) {
    std::lock_guard lock(mutex_);
    groups_[group] = std::move(items);
}

void CleanScanner::add(CleanScanGroup group, const CleanScanItemSet& items) {
    std::lock_guard lock(mutex_);
    groups_[group].insert(items.begin(), items.end());
}

void CleanScanner::start() {
    if (isRunning_.exchange(true)) {
        brenlow::AppLogger::warning("Clean Scanner is already running");
        return;
    }
    std::weak_ptr<CleanScanner> weak = weak_from_this();
    post([weak] {
        if (auto self = weak.lock())
            for (const auto& listener : self->listeners()) listener->scannerDidStart();
    });
    // The home walk depends on no category: it runs from the start, beside the applications and the chain.
    homeSearch_ = makeHomeSearch(locations_.home);
    readsQueue_->add(homeSearch_);
    auto applications = ApplicationBundleScanProcedure::make(locations_.applicationFolders);
    auto step = makeResultStep<std::vector<ApplicationBundlePtr>, CleanScanner>(
        applications, shared_from_this(), [](CleanScanner& owner, const std::vector<ApplicationBundlePtr>& bundles) {
            {
                std::lock_guard lock(owner.mutex_);
                owner.allApplications_.clear();
                for (const auto& bundle : bundles) owner.allApplications_.insert(bundle);  // the first of an id stays
            }
            // The chain is made here, on the scan's queue: by way of the main thread it would wait for the
            // frame the page is drawing.
            owner.makeProcedures();
        });
    queue_->add(applications);
    queue_->add(step);
}

void CleanScanner::notifyProgress(CleanScanGroup group, double fraction) {
    std::weak_ptr<CleanScanner> weak = weak_from_this();
    post([weak, group, fraction] {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& listener : self->listeners())
            listener->scannerDidUpdate(randomScanStatusTitle() + " " + title(group) + "...", fraction);
    });
}

// The full sizes of the log and cache groups' folder items, read beside the home walk, all in one run of the
// scanner so that they share its threads (a large folder among many small ones is read by many). Each folder is
// read with a ledger of its own; what it shares with the listed files and the folders before it is taken off
// once the groups are settled, so the totals are those of one pass after the settling, in the groups' order.
class CleanScanner::FolderSizesProcedure final : public Procedure {
public:
    explicit FolderSizesProcedure(std::weak_ptr<CleanScanner> scanner) : scanner_(std::move(scanner)) {}

    FolderSizes sizes() const {
        std::lock_guard lock(mutex_);
        return sizes_;
    }

protected:
    void execute() override {
        std::vector<DiskScanner::Root> roots;
        if (auto scanner = scanner_.lock()) {
            const auto groups = scanner->groups();
            std::unordered_set<std::string> measured;
            for (const auto group : {CleanScanGroup::userLogs, CleanScanGroup::systemLogs, CleanScanGroup::userCache}) {
                const auto found = groups.find(group);
                if (found == groups.end()) continue;
                for (const auto& item : found->second) {
                    if (!item->file || !item->file->isDirectory() || !measured.insert(item->file->url()).second) continue;
                    roots.push_back({FileNode::make(item->file->url(), nullptr, 0, NodeType::directory),
                                     std::vector<FileCollectorPtr>{}, std::make_shared<InodeLedger>()});
                }
            }
        }
        if (!roots.empty()) {
            auto disk = std::make_shared<DiskScanner>();
            disk->settings.searchBundles = true;  // a folder's size is all that is in it
            disk->resetRunState();
            {
                std::lock_guard lock(mutex_);
                disk_ = disk;
            }
            if (isCancelled()) disk->cancel();  // a cancellation that came before the scanner was published
            const auto results = disk->run(roots);
            std::lock_guard lock(mutex_);
            disk_.reset();
            for (std::size_t i = 0; i < roots.size(); ++i)
                sizes_[roots[i].node->url()] = FolderSize{results[i].totalBytes, roots[i].inodes};
        }
        finish();
    }
    void procedureDidCancel(std::exception_ptr) override {
        std::lock_guard lock(mutex_);
        if (disk_) disk_->cancel();
    }

private:
    std::weak_ptr<CleanScanner> scanner_;
    mutable std::mutex mutex_;
    std::shared_ptr<DiskScanner> disk_;
    FolderSizes sizes_;
};

// The checks of the paths listed before the home walk's finds are sorted in (the logs, the caches, the downloads,
// the desktop, the package cache), made while the home walk and the folders' sizes read, so that the settling
// checks only what came after them. The groups not yet listed in this scan still hold the last scan's items.
class CleanScanner::PathChecksProcedure final : public Procedure {
public:
    explicit PathChecksProcedure(std::weak_ptr<CleanScanner> scanner) : scanner_(std::move(scanner)) {}

    PathChecks checks() const {
        std::lock_guard lock(mutex_);
        return checks_;
    }

protected:
    void execute() override {
        if (auto scanner = scanner_.lock()) {
            CleanScanGroups listed = scanner->groups();
            std::erase_if(listed, [](const auto& entry) {
                return entry.first == CleanScanGroup::largeFiles || entry.first == CleanScanGroup::developer ||
                       entry.first == CleanScanGroup::mailAttachments;
            });
            auto checks = scanner->checkedPaths(judgedPaths(listed));
            std::lock_guard lock(mutex_);
            checks_ = std::move(checks);
        }
        finish();
    }

private:
    std::weak_ptr<CleanScanner> scanner_;
    mutable std::mutex mutex_;
    PathChecks checks_;
};

CleanScanner::PathCheck CleanScanner::examined(const std::string& path) {
    PathCheck check;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return check;
    check.examined = true;
    check.device = info.st_dev;
    check.inode = info.st_ino;
    check.links = info.st_nlink;
    check.bytes = static_cast<std::int64_t>(info.st_blocks) * 512;
    return check;
}

CleanScanner::PathChecks CleanScanner::checkedPaths(std::vector<std::string> paths) const {
    if (paths.empty()) return {};  // nothing to read the mount table for
    const DeletionOffer offer(locations_.home, locations_.administrator);
    const std::vector<fs::path> systemPlaces{locations_.systemLogs, locations_.packageCache};
    std::vector<PathCheck> checks(paths.size());
    inParallel(paths.size(), [&](std::size_t i) {
        checks[i] = examined(paths[i]);
        checks[i].offered = offer.mayOffer(paths[i], systemPlaces);
    });
    PathChecks checked;
    checked.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) checked.emplace(std::move(paths[i]), checks[i]);
    return checked;
}

void CleanScanner::settleGroups(const FolderSizes& folders, PathChecks checked) {
    std::lock_guard lock(mutex_);
    // 1. Only what the daemon deletes for this user.
    {
        std::vector<std::string> paths = judgedPaths(groups_);
        std::erase_if(paths, [&](const std::string& path) { return checked.contains(path); });
        checked.merge(checkedPaths(std::move(paths)));
    }
    for (auto& [group, items] : groups_) {
        CleanScanItemSet kept;
        for (const auto& item : items)
            if (auto left = filtered(item, [&](const FileNode& file) {
                    auto found = checked.find(file.url());
                    if (found == checked.end()) found = checked.insert(*checkedPaths({file.url()}).begin()).first;
                    return found->second.offered;
                }))
                kept.insert(std::move(left));
        items = std::move(kept);
    }
    // 2. Each path in one group: a folder takes what it holds (by path components), and of equal paths the
    // first group in claim order keeps it.
    std::unordered_set<std::string> listed;
    for (const auto& [group, items] : groups_)
        for (const auto& item : items) forEachFile(item, [&](CleanScanItem& file) { listed.insert(file.file->url()); });
    std::unordered_set<std::string> claimed;
    for (const auto group : cleanClaimOrder()) {
        const auto found = groups_.find(group);
        if (found == groups_.end()) continue;
        // Within a group an item's order is the set's; two items of one group never share a path.
        CleanScanItemSet kept;
        for (const auto& item : found->second) {
            std::vector<std::string> taken;
            auto left = filtered(item, [&](const FileNode& file) {
                if (heldByListed(listed, file.url()) || claimed.contains(file.url())) return false;
                taken.push_back(file.url());
                return true;
            });
            claimed.insert(taken.begin(), taken.end());
            if (left) kept.insert(std::move(left));
        }
        found->second = std::move(kept);
    }
    // 3. A file with several names counts its blocks at the first one only; the size pass goes on with the
    // same ledger, so a folder holding another name of a listed file does not count it again.
    for (auto& [group, items] : groups_) {
        for (const auto& item : items) {
            forEachFile(item, [&](CleanScanItem& file) {
                if (file.file->isDirectory()) return;
                const auto found = checked.find(file.file->url());
                const PathCheck info = found != checked.end() ? found->second : examined(file.file->url());
                if (!info.examined || info.links < 2) return;
                file.size = inodes_->firstSighting(info.device, info.inode, info.bytes) ? static_cast<std::uint64_t>(info.bytes) : 0;
            });
            summed(*item);
        }
    }
    // 4. The folders' sizes, in the order user logs, system logs, user cache: a file of several names that a
    // listed file or an earlier folder counted already is taken off.
    for (const auto group : {CleanScanGroup::userLogs, CleanScanGroup::systemLogs, CleanScanGroup::userCache}) {
        const auto found = groups_.find(group);
        if (found == groups_.end()) continue;
        for (const auto& item : found->second) {
            if (!item->file || !item->file->isDirectory()) continue;
            const auto size = folders.find(item->file->url());
            if (size == folders.end()) continue;
            std::int64_t total = size->second.total;
            for (const auto& sighting : size->second.inodes->sightings())
                if (!inodes_->firstSighting(sighting.device, sighting.inode, sighting.bytes)) total -= sighting.bytes;
            item->size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, total));
        }
    }
}

void CleanScanner::makeProcedures() {
    inodes_ = std::make_shared<InodeLedger>();
    notifyProgress(CleanScanGroup::userLogs, 0.05);
    const auto& at = locations_;
    std::vector<ApplicationBundlePtr> applications;
    for (const auto& bundle : allApplications()) applications.push_back(bundle);
    auto self = shared_from_this();
    std::vector<std::shared_ptr<Procedure>> operations;
    std::shared_ptr<Procedure> previous;
    std::vector<std::shared_ptr<Procedure>> finalDependencies;
    // A category's read depends on no other category: the reads run side by side from here. What they found is
    // taken into the groups by their steps, one after the other in the chain's order, as each step waits for its
    // read and for the step before it.
    auto chain = [&](const std::shared_ptr<Procedure>& procedure, const std::shared_ptr<Procedure>& step) {
        const auto& taker = step ? step : procedure;
        if (previous) taker->addDependency(previous);
        operations.push_back(procedure);
        if (step) operations.push_back(step);
        previous = taker;
    };
    auto matchingStep = [&](std::vector<CleanMatchingScanProcedure::Location> locations, CleanScanGroup group,
                            CleanScanGroup next, double fraction) {
        const auto kind = group == CleanScanGroup::userCache ? CleanMatchingScanProcedure::Kind::caches
                                                             : CleanMatchingScanProcedure::Kind::logs;
        auto procedure = CleanMatchingScanProcedure::make(std::move(locations), applications, kind);
        auto step = makeResultStep<std::vector<CleanScanItemPtr>, CleanScanner>(
            procedure, self, [group, next, fraction](CleanScanner& owner, const std::vector<CleanScanItemPtr>& items) {
                owner.replace(group, CleanScanItemSet(items.begin(), items.end()));
                owner.notifyProgress(next, fraction);
            });
        chain(procedure, step);
        finalDependencies.push_back(step);
    };

    // The home walk began with the scan; its finds are sorted into the groups at their turn (6, 7, 9).
    auto homeSearch = std::exchange(homeSearch_, nullptr);
    if (!homeSearch) {
        homeSearch = makeHomeSearch(at.home);
        readsQueue_->add(homeSearch);
    }

    // 1. User logs: the program's own log folder, log files in the state folder, the X session's logs.
    const std::string logs = at.logs.string();
    matchingStep({{logs, 1, {}, {}},
                  {at.stateHome.string(), 4,
                   [logs](const FileNode& node) {
                       return !node.isDirectory() && !node.url().starts_with(logs + "/") && looksLikeLogFile(node.name());
                   },
                   {}},
                  {at.home.string(), 1,
                   [](const FileNode& node) {
                       return !node.isDirectory() && node.name().starts_with(".xsession-errors");
                   },
                   {}},
                  {(at.dataHome / "xorg").string(), 1,
                   [](const FileNode& node) { return !node.isDirectory() && looksLikeLogFile(node.name()); }, {}}},
                 CleanScanGroup::userLogs, CleanScanGroup::userCache, 0.15);
    // 2. User caches: the cache folder, the caches of sandboxed (Flatpak) applications, the trash.
    const std::string flatpaks = (at.home / ".var/app").string();
    const std::string trash = (at.dataHome / "Trash").string();
    matchingStep({{at.caches.string(), 1, {}, {}},
                  {flatpaks, 2,
                   [flatpaks](const FileNode& node) {
                       return node.isDirectory() && node.name() == "cache" &&
                              pathComponentCount(node.url()) == pathComponentCount(flatpaks) + 2;
                   },
                   [](const FileNode& node) { return fs::path(node.url()).parent_path().filename().string(); }},
                  {at.dataHome.string(), 1, [trash](const FileNode& node) { return node.url() == trash; }, {}}},
                 CleanScanGroup::userCache, CleanScanGroup::systemLogs, 0.25);
    // 3. System logs: rotated logs and archived journals, never the live ones.
    matchingStep({{at.systemLogs.string(), 4,
                   [](const FileNode& node) { return !node.isDirectory() && looksLikeRotatedLog(node.name()); }, {}}},
                 CleanScanGroup::systemLogs, CleanScanGroup::downloads, 0.35);
    // The log and cache folders' sizes, read beside the rest of the chain (the home walk above all), from the
    // moment those groups are listed.
    auto folderSizes = std::make_shared<FolderSizesProcedure>(weak_from_this());
    folderSizes->addDependency(previous);
    readsQueue_->add(folderSizes);

    // 4. Downloads. An absent folder is given as no path, which lists nothing.
    {
        auto procedure = SimpleFileScanProcedure::make(
            at.downloads.value_or(fs::path()).string(),
            {FileCollectorOptions::files, FileCollectorOptions::diskImages, FileCollectorOptions::packages}, 1);
        auto step = makeResultStep<CollectedFiles, CleanScanner>(procedure, self, [](CleanScanner& owner, const CollectedFiles& files) {
            owner.replace(CleanScanGroup::downloads, plainItems(filesUnder(files, "files")));
            owner.replace(CleanScanGroup::diskImages, plainItems(filesUnder(files, "diskImages")));
            owner.replace(CleanScanGroup::packages, plainItems(filesUnder(files, "packages")));
            owner.notifyProgress(CleanScanGroup::diskImages, 0.45);
        });
        chain(procedure, step);
    }
    // 5. The desktop.
    {
        auto procedure = SimpleFileScanProcedure::make(
            at.desktop.value_or(fs::path()).string(), {FileCollectorOptions::diskImages, FileCollectorOptions::packages}, 2);
        auto step = makeResultStep<CollectedFiles, CleanScanner>(procedure, self, [](CleanScanner& owner, const CollectedFiles& files) {
            owner.add(CleanScanGroup::diskImages, plainItems(filesUnder(files, "diskImages")));
            owner.add(CleanScanGroup::packages, plainItems(filesUnder(files, "packages")));
        });
        chain(procedure, step);
        finalDependencies.push_back(step);
    }
    // The system's downloaded packages: regular .deb files directly in the package cache (not partial/, not
    // the lock; the scan lists no links). The daemon deletes them for administrators only.
    if (!at.packageCache.empty()) {
        auto procedure =
            SimpleFileScanProcedure::make(at.packageCache.string(), {FileCollectorOptions::packages}, 1);
        auto step = makeResultStep<CollectedFiles, CleanScanner>(
            procedure, self, [](CleanScanner& owner, const CollectedFiles& files) {
                std::vector<FileNodePtr> packages;
                for (const auto& node : filesUnder(files, "packages"))
                    if (node->type() == NodeType::file && node->fileExtension() == "deb") packages.push_back(node);
                owner.add(CleanScanGroup::packages, plainItems(packages));
            });
        chain(procedure, step);
        finalDependencies.push_back(step);
    }
    // What is listed so far is checked beside the home walk.
    auto pathChecks = std::make_shared<PathChecksProcedure>(weak_from_this());
    pathChecks->addDependency(previous);
    operations.push_back(pathChecks);
    // 6, 7, 9. Installer packages, disk images and large files anywhere in the home folder, from the one walk
    // that began with the scan.
    {
        std::weak_ptr<SpotlightQueryProcedure> search = homeSearch;
        auto step = makeOwnedStep<CleanScanner>(self, [search](CleanScanner& owner) {
            const auto source = search.lock();
            const auto results = source ? source->results() : std::vector<std::vector<FileNodePtr>>{};
            if (results.size() != 3) return;
            owner.add(CleanScanGroup::packages, plainItems(results[0]));
            owner.add(CleanScanGroup::diskImages, plainItems(results[1]));
        });
        step->addDependency(homeSearch);
        chain(step, nullptr);
    }
    // 8. What is a disk image or a package is not listed again as a download.
    {
        auto block = makeOwnedStep<CleanScanner>(self, [](CleanScanner& owner) {
            {
                std::lock_guard lock(owner.mutex_);
                auto& downloads = owner.groups_[CleanScanGroup::downloads];
                for (auto group : {CleanScanGroup::diskImages, CleanScanGroup::packages})
                    for (const auto& item : owner.groups_[group]) downloads.erase(item);
            }
            owner.notifyProgress(CleanScanGroup::largeFiles, 0.65);
        });
        chain(block, nullptr);
        finalDependencies.push_back(block);
    }
    // 9. The large files of the same walk.
    {
        std::weak_ptr<SpotlightQueryProcedure> search = homeSearch;
        auto step = makeOwnedStep<CleanScanner>(self, [search](CleanScanner& owner) {
            const auto source = search.lock();
            const auto results = source ? source->results() : std::vector<std::vector<FileNodePtr>>{};
            if (results.size() == 3) owner.replace(CleanScanGroup::largeFiles, plainItems(results[2]));
        });
        chain(step, nullptr);
    }
    // 10. Sort the large files. A large file that another category lists (a download, a disk image, a package)
    // is listed there only, so that no size is counted twice and no path is offered twice.
    {
        auto block = makeOwnedStep<CleanScanner>(self, [](CleanScanner& owner) {
            {
                std::lock_guard lock(owner.mutex_);
                auto& large = owner.groups_[CleanScanGroup::largeFiles];
                for (auto group : {CleanScanGroup::diskImages, CleanScanGroup::packages, CleanScanGroup::downloads})
                    for (const auto& item : owner.groups_[group]) large.erase(item);
                for (auto it = large.begin(); it != large.end();) {
                    const auto ending = lastFour(**it);
                    if (ending == ".app") {
                        it = large.erase(it);
                    } else if (ending == ".pkg" || ending == ".deb" || ending == ".rpm") {
                        owner.groups_[CleanScanGroup::packages].insert(*it);
                        it = large.erase(it);
                    } else if (ending == ".dmg" || ending == ".iso" || ending == ".img") {
                        owner.groups_[CleanScanGroup::diskImages].insert(*it);
                        it = large.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            owner.notifyProgress(CleanScanGroup::developer, 0.8);
        });
        chain(block, nullptr);
        finalDependencies.push_back(block);
    }
    // 11. Developer files.
    {
        auto procedure = DeveloperCleanScanProcedure::make(at.home);
        auto step = makeResultStep<CleanScanItemSet, CleanScanner>(procedure, self, [](CleanScanner& owner, const CleanScanItemSet& items) {
            owner.replace(CleanScanGroup::developer, items);
            owner.notifyProgress(CleanScanGroup::mailAttachments, 0.8);
        });
        chain(procedure, step);
        finalDependencies.push_back(step);
    }
    // 12. Mail attachments.
    {
        auto procedure = MailAttachmentsProcedure::make(at.home);
        auto step = makeResultStep<MailAttachmentsResult, CleanScanner>(
            procedure, self, [](CleanScanner& owner, const MailAttachmentsResult& result) {
                CleanScanItemSet items;
                for (const auto& account : result.attachments) {
                    if (account.files.empty()) continue;
                    items.insert(CleanScanItem::make(nullptr, groupedByFileName(account.files), account.name));
                }
                if (!result.downloads.empty())
                    items.insert(CleanScanItem::make(nullptr, groupedByFileName(result.downloads), L::cleanMailDownloads()));
                owner.replace(CleanScanGroup::mailAttachments, std::move(items));
                std::weak_ptr<CleanScanner> weak = owner.weak_from_this();
                owner.post([weak] {
                    if (auto scanner = weak.lock())
                        for (const auto& listener : scanner->listeners())
                            listener->scannerDidUpdate(L::cleanCalculatingSize(), 1.0);
                });
            });
        chain(procedure, step);
        finalDependencies.push_back(procedure);
    }
    // 13. The groups settled, with the folders' sizes.
    {
        std::weak_ptr<FolderSizesProcedure> sizes = folderSizes;
        std::weak_ptr<PathChecksProcedure> checks = pathChecks;
        auto block = makeOwnedStep<CleanScanner>(self, [sizes, checks](CleanScanner& owner) {
            const auto measured = sizes.lock();
            const auto checked = checks.lock();
            owner.settleGroups(measured ? measured->sizes() : FolderSizes{}, checked ? checked->checks() : PathChecks{});
            owner.finish();
        });
        for (const auto& dependency : finalDependencies) block->addDependency(dependency);
        block->addDependency(folderSizes);
        block->addDependency(pathChecks);
        chain(block, nullptr);
    }
    for (const auto& operation : operations) queue_->add(operation);
}

void CleanScanner::finish() {
    std::weak_ptr<CleanScanner> weak = weak_from_this();
    post([weak] {
        auto scanner = weak.lock();
        if (!scanner) return;
        scanner->isRunning_.store(false);
        for (const auto& listener : scanner->listeners()) listener->scannerDidFinish();
    });
}

}  // namespace korvel
