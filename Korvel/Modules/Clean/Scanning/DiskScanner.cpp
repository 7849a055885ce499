#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Timers/RepeatingTimer.hpp"

namespace korvel {

namespace {

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

constexpr std::size_t kMaxThreads = 32;  // operations beyond the running ones wait in the queue

bool hasBundleEnding(std::string_view name) {
    return name.ends_with("undle") || name.ends_with("kext") || name.ends_with(".app");
}

// "Gone" is not "unreadable": a folder removed or replaced during the run is simply not there any more.
bool isVanished(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ESTALE; }

// The `index`th buffer of the folder this thread reads. A thread's buffers are made once and reused: an operation
// reads one folder at a time, and a folder's buffers are done with before its subfolders are read. Every folder
// takes two (the last read is the empty one), and a large one up to `kMaxBatchBuffers`; made for each folder,
// they were an allocation and a release of 100 kB per folder, which the scanning threads queued for.
char* readBuffer(std::size_t index) {
    thread_local std::vector<std::unique_ptr<char[]>> buffers;
    while (buffers.size() <= index) buffers.emplace_back(new char[DiskScanner::kReadBufferSize]);
    return buffers[index].get();
}

// The device as stat gives it (st_dev), so that ledgers filled from stat and from statx agree.
std::uint64_t deviceOf(const struct statx& info) { return makedev(info.stx_dev_major, info.stx_dev_minor); }

}  // namespace

// One folder a run reads: held open (as a path descriptor) for its own operation and for the subfolders opened
// by their paths below it, with its file system, its ledger, its collectors and what it reports.
class ScanRoot {
public:
    std::string path;
    std::shared_ptr<const platform::UniqueFd> anchor;
    std::uint64_t device = 0;
    std::uint64_t mountId = 0;
    bool hasMountId = false;
    std::shared_ptr<InodeLedger> inodes;
    std::vector<FileCollectorPtr> collectors;
    std::atomic<std::int64_t> counted{0}, bytes{0};

    /// Whether an entry lies on another mount than the root (by mount id where the kernel gives one).
    bool isOtherMount(std::uint64_t entryDevice, bool entryHasMountId, std::uint64_t entryMountId) const {
        if (hasMountId && entryHasMountId) return entryMountId != mountId;
        return entryDevice != device;
    }
    void reportUnreadable(const std::string& folder) {
        std::lock_guard lock(mutex_);
        unreadable_.push_back(folder);
    }
    void reportOtherFileSystem(const std::string& entry) {
        std::lock_guard lock(mutex_);
        otherFileSystems_.push_back(entry);
    }
    void fill(DiskScanResult& result) {
        std::lock_guard lock(mutex_);
        result.totalFilesScanned = counted.load();
        result.totalBytes = bytes.load();
        result.unreadableFolders = std::move(unreadable_);
        result.otherFileSystems = std::move(otherFileSystems_);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> unreadable_, otherFileSystems_;
};

bool InodeLedger::firstSighting(std::uint64_t device, std::uint64_t inode, std::int64_t bytes) {
    std::lock_guard lock(mutex_);
    return seen_.try_emplace({device, inode}, bytes).second;
}

std::vector<InodeLedger::Sighting> InodeLedger::sightings() const {
    std::lock_guard lock(mutex_);
    std::vector<Sighting> all;
    all.reserve(seen_.size());
    for (const auto& [key, bytes] : seen_) all.push_back({key.device, key.inode, bytes});
    return all;
}

DiskScanner::DiskScanner(ProgressHandler progressHandler, bool buildTree)
    : buildTree(buildTree), progressHandler_(std::move(progressHandler)) {}

DiskScanner::~DiskScanner() {
    progressTimer_.reset();
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
        pending_.clear();
    }
    workAvailable_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void DiskScanner::resetRunState() {
    filesScanned.store(0);
    isCancelled.store(false);
}

void DiskScanner::startProgressTimer() {
    if (!progressHandler_) return;
    progressTimer_ = std::make_unique<RepeatingTimer>(kProgressInterval);
    progressTimer_->setEventHandler([this] { progressHandler_(0, false); });
    progressTimer_->resume();
}

void DiskScanner::stopProgressTimer() {
    if (progressTimer_) progressTimer_->suspend();
}

DiskScanResult DiskScanner::run(const FileNodePtr& root) {
    auto results = run(std::vector<Root>{Root{root, std::nullopt, nullptr}});
    return std::move(results.front());
}

std::vector<DiskScanResult> DiskScanner::run(std::vector<Root> roots) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<ScanRoot>> runRoots;
    std::vector<std::unique_ptr<ScanOperation>> operations;
    for (const auto& root : roots) {
        auto& runRoot = *runRoots.emplace_back(std::make_unique<ScanRoot>());
        runRoot.path = root.node->url();
        runRoot.inodes = root.inodes ? root.inodes : settings.inodes ? settings.inodes : std::make_shared<InodeLedger>();
        runRoot.collectors = root.collectors ? *root.collectors : collectors;
        auto anchor = std::make_shared<platform::UniqueFd>(
            ::open(runRoot.path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!*anchor) {
            if (!isVanished(errno)) runRoot.reportUnreadable(runRoot.path);
            continue;
        }
        runRoot.anchor = anchor;
        struct statx info {};
        if (::statx(anchor->get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0) {
            runRoot.device = deviceOf(info);
            runRoot.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
            runRoot.mountId = info.stx_mnt_id;
        }
        auto& operation = *operations.emplace_back(std::make_unique<ScanOperation>(
            *this, runRoot, root.node, runRoot.anchor, pathComponentCount(runRoot.path)));
        operation.setCountsWhenStarted(true);
    }
    if (!isCancelled.load() && !operations.empty()) push(std::move(operations));
    {
        std::unique_lock lock(queueMutex_);
        queueEmpty_.wait(lock, [&] { return pending_.empty() && running_ == 0; });
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<DiskScanResult> results(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        results[i].root = roots[i].node;
        results[i].elapsed = elapsed;
        runRoots[i]->anchor.reset();
        runRoots[i]->fill(results[i]);
    }
    return results;
}

void DiskScanner::cancel() {
    isCancelled.store(true);
    std::lock_guard lock(queueMutex_);
    // Dropped operations never read their folder, so they are no longer counted as active (a root waiting to
    // start was not counted yet).
    const auto counted = std::count_if(pending_.begin(), pending_.end(), [](const auto& operation) {
        return !operation->countsWhenStarted();
    });
    activeThreads.fetch_sub(static_cast<int>(counted));
    pending_.clear();
    if (running_ == 0) queueEmpty_.notify_all();
}

void DiskScanner::enqueue(ScanRoot& root, FileNodePtr folder, ScanOperation::Folder parent, int componentCount) {
    push(std::make_unique<ScanOperation>(*this, root, std::move(folder), std::move(parent), componentCount));
}

void DiskScanner::enqueueHelpers(const std::shared_ptr<ScanFolderBatch>& batch, int count) {
    std::vector<std::unique_ptr<ScanOperation>> helpers;
    helpers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) helpers.push_back(std::make_unique<ScanOperation>(*this, batch));
    push(std::move(helpers));
}

void DiskScanner::push(std::unique_ptr<ScanOperation> operation) {
    std::vector<std::unique_ptr<ScanOperation>> one;
    one.push_back(std::move(operation));
    push(std::move(one));
}

void DiskScanner::push(std::vector<std::unique_ptr<ScanOperation>> operations) {
    const int count = static_cast<int>(std::count_if(operations.begin(), operations.end(), [](const auto& operation) {
        return !operation->countsWhenStarted();
    }));
    activeThreads.fetch_add(count);
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) {
            activeThreads.fetch_sub(count);
            return;
        }
        for (auto& operation : operations) {
            pending_.push_back(std::move(operation));
            if (static_cast<int>(pending_.size()) > idleThreads_ && threads_.size() < kMaxThreads)
                threads_.emplace_back([this] { worker(); });
        }
    }
    // Woken once the lock is let go, so that a waking thread does not wait for it at once. The run stays open
    // meanwhile: the roots are pushed by `run` itself and every other push by an operation still running.
    for (std::size_t i = 0; i < operations.size(); ++i) workAvailable_.notify_one();
}

void DiskScanner::worker() {
    // The queue's lock is taken once per operation: the end of one and the wait for the next share it.
    std::unique_lock lock(queueMutex_);
    for (;;) {
        ++idleThreads_;
        workAvailable_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        --idleThreads_;
        if (pending_.empty()) return;
        std::unique_ptr<ScanOperation> operation = std::move(pending_.front());
        pending_.pop_front();
        ++running_;
        lock.unlock();
        if (operation->countsWhenStarted()) activeThreads.fetch_add(1);
        operation->main();
        operation.reset();
        lock.lock();
        if (--running_ == 0 && pending_.empty()) queueEmpty_.notify_all();
    }
}

int DiskScanner::openFolder(const ScanRoot& root, const FileNode& folder, int parent) {
    // The root by its anchor; any other folder by its own name in its parent, so that no path grows past the
    // limit however deep the tree. Without a parent's descriptor, by its path below the root.
    std::string name(folder.url() == root.path ? std::string_view(".") : folder.name());
    if (parent < 0) {
        std::string_view relative = folder.url();
        relative.remove_prefix(std::min(relative.size(), root.path.size()));
        while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
        name = relative.empty() ? std::string(".") : std::string(relative);
        parent = root.anchor->get();
    }
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    const long fd = ::syscall(SYS_openat2, parent, name.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);

    // Kernels before 5.6: open by the name (never followed) and compare the mount.
    const int opened = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) return -1;
    struct statx info {};
    if (::statx(opened, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0 &&
        !root.isOtherMount(deviceOf(info), (info.stx_mask & STATX_MNT_ID) != 0, info.stx_mnt_id))
        return opened;
    ::close(opened);
    errno = EXDEV;
    return -1;
}

// What the entries of one stretch of a folder gave: the nodes in the order read (kept for the tree), the
// subfolders to enter, the bytes of the files and the count of nodes made.
struct EntryYield {
    std::vector<FileNodePtr> nodes;
    std::vector<FileNodePtr> subfolders;
    std::int64_t bytes = 0;
    std::int64_t counted = 0;
};

// Turns the entries of one read of a folder into nodes: one statx each, the mount and the ledger asked, the
// collectors offered each node.
class ScanEntryReader {
public:
    ScanEntryReader(DiskScanner& scanner, ScanRoot& root, const FileNodePtr& folder, int fd, bool enterSubfolders)
        : scanner_(scanner), root_(root), folder_(folder), fd_(fd), enterSubfolders_(enterSubfolders) {}

    void read(const LinuxDirent64& entry, EntryYield& yield) const;

private:
    DiskScanner& scanner_;
    ScanRoot& root_;
    const FileNodePtr& folder_;
    const int fd_;
    const bool enterSubfolders_;
};

namespace {

// Whether a folder entry may be a node (files, folders, links when listed, and names whose type the file
// system did not say): devices, sockets, pipes and unlisted links are not even looked at.
bool isCandidate(const LinuxDirent64& entry, bool listLinks) {
    const char* name = entry.d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) return false;
    if (name[0] == '\0') {
        brenlow::AppLogger::info("Encountered an unknown file");
        return false;
    }
    return entry.d_type == DT_DIR || entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN ||
           (entry.d_type == DT_LNK && listLinks);
}

}  // namespace

// The entries of a large folder, several threads turning them into nodes: its stretches are taken in turn by
// the reading thread and by helper operations; each stretch's yield has a slot of its own, so the folder's nodes
// keep the order they were read in. The reading thread waits for the stretches others took, which are running,
// before it goes on. A helper that starts once every stretch is taken finds none left and touches nothing but
// the counters: the reader and the entries belong to the reading thread and are gone or reused by then.
class ScanFolderBatch {
public:
    ScanFolderBatch(const ScanEntryReader& reader, const std::vector<const LinuxDirent64*>& entries)
        : reader_(reader), entries_(entries),
          stretches_((entries.size() + DiskScanner::kBatchStretch - 1) / DiskScanner::kBatchStretch),
          yields_(stretches_) {}

    /// Reads stretches until none is left.
    void work() {
        for (std::size_t index; (index = next_.fetch_add(1)) < stretches_;) {
            const std::size_t end = std::min(entries_.size(), (index + 1) * DiskScanner::kBatchStretch);
            for (std::size_t i = index * DiskScanner::kBatchStretch; i < end; ++i) reader_.read(*entries_[i], yields_[index]);
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == stretches_) done_.notify_all();
        }
    }
    /// Once every stretch is read, their yields in order.
    std::vector<EntryYield>& wait() {
        for (std::size_t seen; (seen = done_.load(std::memory_order_acquire)) < stretches_;) done_.wait(seen);
        return yields_;
    }

private:
    const ScanEntryReader& reader_;
    const std::vector<const LinuxDirent64*>& entries_;
    const std::size_t stretches_;
    std::vector<EntryYield> yields_;
    std::atomic<std::size_t> next_{0}, done_{0};
};

void ScanEntryReader::read(const LinuxDirent64& entry, EntryYield& yield) const {
    DiskScanner& scanner = scanner_;
    const char* name = entry.d_name;
    const bool listLinks = scanner.settings.listLinks;
    struct statx info {};
    if (::statx(fd_, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_BLOCKS | STATX_SIZE | STATX_INO | STATX_NLINK | STATX_MNT_ID, &info) != 0)
        return;  // gone since the folder was read
    NodeType type;
    if (S_ISREG(info.stx_mode)) {
        type = NodeType::file;
    } else if (S_ISDIR(info.stx_mode)) {
        type = NodeType::directory;
    } else if (S_ISLNK(info.stx_mode) && listLinks) {
        type = NodeType::link;  // the link itself, never what it points to
    } else {
        return;
    }
    // A mount point or a bind-mounted file: another file system's (or another place's) entry.
    if (type != NodeType::link && root_.isOtherMount(deviceOf(info), (info.stx_mask & STATX_MNT_ID) != 0, info.stx_mnt_id)) {
        root_.reportOtherFileSystem(appendPathComponent(folder_->url(), name));
        return;
    }
    std::int64_t size = 0;
    if (type != NodeType::directory) {
        size = (info.stx_mask & STATX_BLOCKS) ? static_cast<std::int64_t>(info.stx_blocks) * 512
                                              : static_cast<std::int64_t>(info.stx_size);
        if (type == NodeType::file && info.stx_nlink > 1 &&
            !root_.inodes->firstSighting(deviceOf(info), info.stx_ino, size))
            size = 0;  // counted at another of its names
    }
    if (type != NodeType::directory) yield.bytes += size;
    ++yield.counted;
    const bool enter = type == NodeType::directory && enterSubfolders_ &&
                       (scanner.settings.searchBundles || !hasBundleEnding(name)) &&
                       (scanner.settings.enterHiddenFolders || name[0] != '.');
    // A node of its own only for an entry that is kept: in the tree, entered, or taken by a collector. The
    // others (most files of a search, every file of a size pass) are offered to the collectors by a stand-in
    // this thread reuses, so they cost no allocation.
    FileNodePtr node;
    const auto made = [&]() -> const FileNodePtr& {
        if (!node) node = FileNode::make(appendPathComponent(folder_->url(), name), folder_, size, type);
        return node;
    };
    if (scanner.buildTree || enter) {
        made();
        for (const auto& collector : root_.collectors) collector->collect(node);
    } else if (!root_.collectors.empty()) {
        thread_local FileNode standIn(std::string(), nullptr, 0, NodeType::file);
        standIn.standFor(folder_, name, size, type);
        for (const auto& collector : root_.collectors) collector->collect(standIn, made);
    }
    if (enter) yield.subfolders.push_back(node);
    if (scanner.buildTree) yield.nodes.push_back(std::move(node));
}

void ScanOperation::main() {
    if (batch_) {
        batch_->work();
        scanner_.settleOperation();
        return;
    }
    traverse(node_, parent_, componentCount_, true);
}

void ScanOperation::traverse(const FileNodePtr& folder, const Folder& parent, int componentCount, bool ownTraversal) {
    DiskScanner& scanner = scanner_;
    ScanRoot& root = *root_;
    const int fd = DiskScanner::openFolder(root, *folder, parent ? parent->get() : -1);
    if (fd < 0) {
        const int error = errno;
        if (error == EXDEV) {
            root.reportOtherFileSystem(folder->url());
        } else if (!isVanished(error)) {
            root.reportUnreadable(folder->url());
        }
        if (ownTraversal) scanner.settleOperation();
        return;
    }
    // Kept open until every subfolder has been opened from it (queued operations share it).
    auto directory = std::make_shared<const platform::UniqueFd>(fd);
    const int childComponents = componentCount + 1;
    const bool enterSubfolders = !scanner.settings.maxDepth || childComponents < *scanner.settings.maxDepth;
    const bool listLinks = scanner.settings.listLinks;
    const ScanEntryReader reader(scanner, root, folder, fd, enterSubfolders);
    EntryYield yield;
    // The entries read so far and not yet made nodes: a large folder is read on into buffers of its own (up to
    // `kMaxBatchBuffers`) before its entries are shared out, so that the helpers are called once per stretch of
    // thousands of entries rather than once per read.
    std::vector<const LinuxDirent64*> entries;
    std::size_t buffersUsed = 0;
    const auto makeNodes = [&] {
        int helpers = 0;
        if (entries.size() >= DiskScanner::kBatchEntries && !scanner.isCancelled.load()) {
            const auto stretches = (entries.size() + DiskScanner::kBatchStretch - 1) / DiskScanner::kBatchStretch;
            helpers = std::min<int>(static_cast<int>(stretches) - 1,
                                    DiskScanner::kMaxActiveOperations - scanner.activeThreads.load());
        }
        if (helpers <= 0) {
            for (const auto* entry : entries) reader.read(*entry, yield);
        } else {
            auto batch = std::make_shared<ScanFolderBatch>(reader, entries);
            scanner.enqueueHelpers(batch, helpers);
            batch->work();
            for (auto& part : batch->wait()) {
                yield.bytes += part.bytes;
                yield.counted += part.counted;
                yield.nodes.insert(yield.nodes.end(), std::make_move_iterator(part.nodes.begin()),
                                   std::make_move_iterator(part.nodes.end()));
                yield.subfolders.insert(yield.subfolders.end(), std::make_move_iterator(part.subfolders.begin()),
                                        std::make_move_iterator(part.subfolders.end()));
            }
        }
        entries.clear();
        buffersUsed = 0;
    };
    for (;;) {
        char* const into = readBuffer(buffersUsed);
        const long length = ::syscall(SYS_getdents64, fd, into, DiskScanner::kReadBufferSize);
        if (length <= 0) {
            if (length < 0 && !isVanished(errno)) root.reportUnreadable(folder->url());
            break;
        }
        ++buffersUsed;
        for (long offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(into + offset);
            if (isCandidate(*entry, listLinks)) entries.push_back(entry);
            offset += entry->d_reclen;
        }
        if (buffersUsed == DiskScanner::kMaxBatchBuffers) makeNodes();
    }
    makeNodes();
    if (scanner.buildTree) {
        if (folder->children().empty()) {
            folder->setChildren(std::move(yield.nodes));
        } else {
            for (auto& node : yield.nodes) folder->appendChild(std::move(node));
        }
    }
    scanner.filesScanned.fetch_add(yield.counted, std::memory_order_relaxed);
    root.counted.fetch_add(yield.counted, std::memory_order_relaxed);
    root.bytes.fetch_add(yield.bytes, std::memory_order_relaxed);
    // Folder sizes grow once per folder read (by the sum of its files) rather than once per file: the totals are
    // the same, and the ancestors near the root are not fought over by every thread for every file.
    if (scanner.buildTree && yield.bytes != 0) {
        for (auto ancestor = folder; ancestor; ancestor = ancestor->parent()) ancestor->addSize(yield.bytes);
    }
    if (ownTraversal) scanner.settleOperation();

    // A thread going deep inline holds a descriptor per level: past a bound, a folder whose subfolders' paths
    // stay below the limit lets its descriptor go, and they are opened by their paths below the root.
    auto& subfolders = yield.subfolders;
    thread_local int heldFolders = 0;
    const bool held = !subfolders.empty() && (heldFolders < DiskScanner::kMaxHeldFolders ||
                                              folder->url().size() - root.path.size() + NAME_MAX + 2 >= PATH_MAX);
    if (!held) directory.reset();
    if (held) ++heldFolders;
    for (auto& subfolder : subfolders) {
        if (scanner.activeThreads.load() < DiskScanner::kMaxActiveOperations) {
            if (!scanner.isCancelled.load()) scanner.enqueue(root, std::move(subfolder), directory, childComponents);
        } else {
            traverse(subfolder, directory, childComponents, false);
        }
    }
    if (held) --heldFolders;
}

}  // namespace korvel
