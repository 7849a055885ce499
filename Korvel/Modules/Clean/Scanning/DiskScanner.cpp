#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

constexpr std::size_t kMaxThreads = 24;  // operations beyond the active bound wait in the queue

bool hasBundleEnding(std::string_view name) {
    return name.ends_with("undle") || name.ends_with("kext") || name.ends_with(".app");
}

// "Gone" is not "unreadable": a folder removed or replaced during the run is simply not there any more.
bool isVanished(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ESTALE; }

char* readBuffer() {
    // One buffer per thread: an operation reads one folder at a time, and a folder's buffer is done with before
    // its subfolders are read.
    thread_local std::unique_ptr<char[]> buffer(new char[DiskScanner::kReadBufferSize]);
    return buffer.get();
}

// The device as stat gives it (st_dev), so that ledgers filled from stat and from statx agree.
std::uint64_t deviceOf(const struct statx& info) { return makedev(info.stx_dev_major, info.stx_dev_minor); }

}  // namespace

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
    const auto start = std::chrono::steady_clock::now();
    rootPath_ = root->url();
    {
        std::lock_guard lock(reportMutex_);
        unreadable_.clear();
        otherFileSystems_.clear();
    }
    inodes_ = settings.inodes ? settings.inodes : std::make_shared<InodeLedger>();
    auto anchor = std::make_shared<platform::UniqueFd>(::open(rootPath_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    anchor_ = anchor;
    if (!*anchor) {
        if (!isVanished(errno)) reportUnreadable(rootPath_);
    } else {
        struct statx info {};
        if (::statx(anchor->get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0) {
            rootIdentity_.device = deviceOf(info);
            rootIdentity_.hasMountId = (info.stx_mask & STATX_MNT_ID) != 0;
            rootIdentity_.mountId = info.stx_mnt_id;
        }
        if (!isCancelled.load()) {
            activeThreads.fetch_add(1);
            std::lock_guard lock(queueMutex_);
            pending_.push_back(std::make_unique<ScanOperation>(*this, root, anchor_, pathComponentCount(rootPath_)));
            if (static_cast<int>(pending_.size()) > idleThreads_ && threads_.size() < kMaxThreads)
                threads_.emplace_back([this] { worker(); });
            workAvailable_.notify_one();
        }
    }
    {
        std::unique_lock lock(queueMutex_);
        queueEmpty_.wait(lock, [&] { return pending_.empty() && running_ == 0; });
    }
    anchor_.reset();
    DiskScanResult result;
    result.root = root;
    result.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.totalFilesScanned = filesScanned.load();
    std::lock_guard lock(reportMutex_);
    result.unreadableFolders = unreadable_;
    result.otherFileSystems = otherFileSystems_;
    return result;
}

void DiskScanner::cancel() {
    isCancelled.store(true);
    std::lock_guard lock(queueMutex_);
    // Dropped operations never read their folder, so they are no longer counted as active.
    activeThreads.fetch_sub(static_cast<int>(pending_.size()));
    pending_.clear();
    if (running_ == 0) queueEmpty_.notify_all();
}

void DiskScanner::enqueue(FileNodePtr folder, ScanOperation::Folder parent, int componentCount) {
    activeThreads.fetch_add(1);
    std::lock_guard lock(queueMutex_);
    if (stopping_) {
        activeThreads.fetch_sub(1);
        return;
    }
    pending_.push_back(std::make_unique<ScanOperation>(*this, std::move(folder), std::move(parent), componentCount));
    if (static_cast<int>(pending_.size()) > idleThreads_ && threads_.size() < kMaxThreads)
        threads_.emplace_back([this] { worker(); });
    workAvailable_.notify_one();
}

void DiskScanner::worker() {
    for (;;) {
        std::unique_ptr<ScanOperation> operation;
        {
            std::unique_lock lock(queueMutex_);
            ++idleThreads_;
            workAvailable_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            --idleThreads_;
            if (pending_.empty()) return;
            operation = std::move(pending_.front());
            pending_.pop_front();
            ++running_;
        }
        operation->main();
        operation.reset();
        std::lock_guard lock(queueMutex_);
        if (--running_ == 0 && pending_.empty()) queueEmpty_.notify_all();
    }
}

bool DiskScanner::isOtherMount(std::uint64_t device, bool hasMountId, std::uint64_t mountId) const {
    if (rootIdentity_.hasMountId && hasMountId) return mountId != rootIdentity_.mountId;
    return device != rootIdentity_.device;
}

int DiskScanner::openFolder(const FileNode& folder, int parent) const {
    // The root by its anchor; any other folder by its own name in its parent, so that no path grows past the
    // limit however deep the tree. Without a parent's descriptor, by its path below the root.
    std::string name(folder.url() == rootPath_ ? std::string_view(".") : folder.name());
    if (parent < 0) {
        std::string_view relative = folder.url();
        relative.remove_prefix(std::min(relative.size(), rootPath_.size()));
        while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
        name = relative.empty() ? std::string(".") : std::string(relative);
        parent = anchor_->get();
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
        !isOtherMount(deviceOf(info), (info.stx_mask & STATX_MNT_ID) != 0, info.stx_mnt_id))
        return opened;
    ::close(opened);
    errno = EXDEV;
    return -1;
}

void DiskScanner::reportUnreadable(const std::string& path) {
    std::lock_guard lock(reportMutex_);
    unreadable_.push_back(path);
}

void DiskScanner::reportOtherFileSystem(const std::string& path) {
    std::lock_guard lock(reportMutex_);
    otherFileSystems_.push_back(path);
}

void ScanOperation::traverse(const FileNodePtr& folder, const Folder& parent, int componentCount, bool ownTraversal) {
    DiskScanner& scanner = scanner_;
    const int fd = scanner.openFolder(*folder, parent ? parent->get() : -1);
    if (fd < 0) {
        const int error = errno;
        if (error == EXDEV) {
            scanner.reportOtherFileSystem(folder->url());
        } else if (!isVanished(error)) {
            scanner.reportUnreadable(folder->url());
        }
        if (ownTraversal) scanner.settleOperation();
        return;
    }
    // Kept open until every subfolder has been opened from it (queued operations share it).
    auto directory = std::make_shared<const platform::UniqueFd>(fd);
    char* const buffer = readBuffer();
    const int childComponents = componentCount + 1;
    const bool enterSubfolders = !scanner.settings.maxDepth || childComponents < *scanner.settings.maxDepth;
    const bool searchBundles = scanner.settings.searchBundles;
    const bool enterHidden = scanner.settings.enterHiddenFolders;
    const bool listLinks = scanner.settings.listLinks;
    const bool buildTree = scanner.buildTree;
    const auto& collectors = scanner.collectors;
    std::vector<FileNodePtr> subfolders;
    std::int64_t folderBytes = 0;
    std::int64_t counted = 0;

    for (;;) {
        const long length = ::syscall(SYS_getdents64, fd, buffer, DiskScanner::kReadBufferSize);
        if (length <= 0) {
            if (length < 0 && !isVanished(errno)) scanner.reportUnreadable(folder->url());
            break;
        }
        for (long offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            if (name[0] == '\0') {
                brenlow::AppLogger::info("Encountered an unknown file");
                continue;
            }
            if (entry->d_type != DT_DIR && entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN &&
                !(entry->d_type == DT_LNK && listLinks))
                continue;  // links, devices, sockets and pipes
            struct statx info {};
            if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                        STATX_TYPE | STATX_BLOCKS | STATX_SIZE | STATX_INO | STATX_NLINK | STATX_MNT_ID, &info) != 0)
                continue;  // gone since the folder was read
            NodeType type;
            if (S_ISREG(info.stx_mode)) {
                type = NodeType::file;
            } else if (S_ISDIR(info.stx_mode)) {
                type = NodeType::directory;
            } else if (S_ISLNK(info.stx_mode) && listLinks) {
                type = NodeType::link;  // the link itself, never what it points to
            } else {
                continue;
            }
            // A mount point or a bind-mounted file: another file system's (or another place's) entry.
            if (type != NodeType::link &&
                scanner.isOtherMount(deviceOf(info), (info.stx_mask & STATX_MNT_ID) != 0, info.stx_mnt_id)) {
                scanner.reportOtherFileSystem(appendPathComponent(folder->url(), name));
                continue;
            }
            std::int64_t size = 0;
            if (type != NodeType::directory) {
                size = (info.stx_mask & STATX_BLOCKS) ? static_cast<std::int64_t>(info.stx_blocks) * 512
                                                      : static_cast<std::int64_t>(info.stx_size);
                if (type == NodeType::file && info.stx_nlink > 1 &&
                    !scanner.inodes_->firstSighting(deviceOf(info), info.stx_ino, size))
                    size = 0;  // counted at another of its names
            }
            auto node = FileNode::make(appendPathComponent(folder->url(), name), folder, size, type);
            if (type != NodeType::directory) folderBytes += size;
            if (buildTree) folder->appendChild(node);
            for (const auto& collector : collectors) collector->collect(node);
            ++counted;
            if (type == NodeType::directory && enterSubfolders && (searchBundles || !hasBundleEnding(name)) &&
                (enterHidden || name[0] != '.'))
                subfolders.push_back(std::move(node));
        }
    }
    scanner.filesScanned.fetch_add(counted, std::memory_order_relaxed);
    // Folder sizes grow once per folder read (by the sum of its files) rather than once per file: the totals are
    // the same, and the ancestors near the root are not fought over by every thread for every file.
    if (buildTree && folderBytes != 0) {
        for (auto ancestor = folder; ancestor; ancestor = ancestor->parent()) ancestor->addSize(folderBytes);
    }
    if (ownTraversal) scanner.settleOperation();

    // A thread going deep inline holds a descriptor per level: past a bound, a folder whose subfolders' paths
    // stay below the limit lets its descriptor go, and they are opened by their paths below the root.
    thread_local int heldFolders = 0;
    const bool held = !subfolders.empty() && (heldFolders < DiskScanner::kMaxHeldFolders ||
                                              folder->url().size() - scanner.rootPath_.size() + NAME_MAX + 2 >= PATH_MAX);
    if (!held) directory.reset();
    if (held) ++heldFolders;
    for (auto& subfolder : subfolders) {
        if (scanner.activeThreads.load() < DiskScanner::kMaxActiveOperations) {
            if (!scanner.isCancelled.load()) scanner.enqueue(std::move(subfolder), directory, childComponents);
        } else {
            traverse(subfolder, directory, childComponents, false);
        }
    }
    if (held) --heldFolders;
}

}  // namespace korvel
