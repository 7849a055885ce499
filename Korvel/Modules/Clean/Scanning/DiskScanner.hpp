#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"
#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace korvel {

class RepeatingTimer;
class DiskScanner;

/// The files (device, inode) already counted: a file with several names counts its bytes at its first name
/// only. One ledger may serve several runs, so that a whole scan counts each file once.
class InodeLedger {
public:
    /// True the first time a file is offered, false ever after. `device` as stat's st_dev gives it; `bytes` is
    /// what the file was counted with at that first sighting.
    bool firstSighting(std::uint64_t device, std::uint64_t inode, std::int64_t bytes = 0);

    struct Sighting {
        std::uint64_t device = 0, inode = 0;
        std::int64_t bytes = 0;
    };
    /// Every file counted so far, with its bytes, in no particular order.
    std::vector<Sighting> sightings() const;

private:
    struct Key {
        std::uint64_t device = 0, inode = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return std::hash<std::uint64_t>{}(key.inode * 31 + key.device); }
    };
    mutable std::mutex mutex_;
    std::unordered_map<Key, std::int64_t, KeyHash> seen_;
};

/// The result of one run. Folders that could not be read and entries on another mount are reported beside the
/// count; neither makes the run fail.
struct DiskScanResult {
    FileNodePtr root;
    double elapsed = 0;
    std::int64_t totalFilesScanned = 0;
    /// Folders that could not be opened or read (no permission, I/O error), by path.
    std::vector<std::string> unreadableFolders;
    /// Entries on another file system or mount than the root's (mount points, bind-mounted files): neither
    /// listed nor entered.
    std::vector<std::string> otherFileSystems;
};

/// Reads one folder, and the folders below it that it does not hand to operations of their own.
class ScanOperation {
public:
    using Folder = std::shared_ptr<const platform::UniqueFd>;
    /// `parent`: the open folder that holds `node` (the run's anchor for the root); none: `node` is opened by its
    /// path below the root.
    ScanOperation(DiskScanner& scanner, FileNodePtr node, Folder parent, int componentCount)
        : scanner_(scanner), node_(std::move(node)), parent_(std::move(parent)), componentCount_(componentCount) {}

    void main() { traverse(node_, parent_, componentCount_, true); }
    /// Reads `folder` (whose path has `componentCount` components), opened by its name in `parent`: every file
    /// and folder entry becomes a node offered to the collectors; subfolders are entered once the folder is read,
    /// inline or as new operations, each opened relative to this folder's descriptor.
    void traverse(const FileNodePtr& folder, const Folder& parent, int componentCount, bool ownTraversal);

    const FileNodePtr& node() const { return node_; }

private:
    DiskScanner& scanner_;
    FileNodePtr node_;
    Folder parent_;
    int componentCount_;
};

/// The parallel directory scanner: the settings, counters and worker threads of one scan run.
///
/// Each folder is read with `getdents64` (104,704-byte buffer) and one `statx` per entry; a subfolder is opened
/// by its name relative to its parent's descriptor with `openat2`, refusing links (RESOLVE_NO_SYMLINKS) and mount
/// crossings (RESOLVE_NO_XDEV), so a scan never follows a link and never enters another file system, even when
/// a folder is swapped for a link during the run, and reads trees deeper than the path limit. An entry on
/// another mount than the root's (a mount point, a bind-mounted file) is no node: it is reported in
/// `otherFileSystems`. Links (unless `listLinks`), devices, sockets and pipes are neither nodes nor counted.
///
/// A file's size is what it takes on disk (`st_blocks` x 512, as du counts): a sparse file counts its
/// allocated blocks, and a file with several names counts at the first name the run's `InodeLedger` sees (0 at
/// the others).
///
/// A folder's entry count is not known before it is read, so a subfolder is handed to an operation of its own
/// whenever fewer than 16 operations are counted active, and read inline (depth-first, by the operation that
/// found it) otherwise. `activeThreads` counts operations queued or running; inline traversals leave it alone.
class DiskScanner {
public:
    struct Settings {
        bool searchBundles = false;
        /// A subfolder is entered only when its path has fewer components than this.
        std::optional<int> maxDepth;
        /// When false, folders whose names start with "." are listed but not entered (the home search).
        bool enterHiddenFolders = true;
        /// When true, symbolic links are listed as `link` nodes of their own size (never followed, never
        /// entered); otherwise they are left out like devices, sockets and pipes.
        bool listLinks = false;
        /// Shared by the runs of one scan so that a hard-linked file counts once in all; none: the run's own.
        std::shared_ptr<InodeLedger> inodes;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    using ProgressHandler = std::function<void(double, bool)>;

    static constexpr std::size_t kReadBufferSize = 104704;
    static constexpr int kMaxActiveOperations = 16;
    /// How many folder descriptors one thread holds open for its inline subtrees before it opens subfolders by
    /// their paths below the root (while those stay below the path limit).
    static constexpr int kMaxHeldFolders = 24;
    static constexpr double kProgressInterval = 1.0 / 15.0;

    explicit DiskScanner(ProgressHandler progressHandler = {}, bool buildTree = false);
    ~DiskScanner();
    DiskScanner(const DiskScanner&) = delete;
    DiskScanner& operator=(const DiskScanner&) = delete;

    // Run setup, before the run starts.
    std::vector<FileCollectorPtr> collectors;
    Settings settings;
    bool buildTree = false;
    int rootDepth = 0;
    std::int64_t targetSize = 0;

    std::atomic<int> activeThreads{0};
    std::atomic<std::int64_t> filesScanned{0};
    std::atomic<bool> isCancelled{false};

    /// Resets `filesScanned` and `isCancelled`.
    void resetRunState();
    /// When a progress handler was given, ticks it with (0, false) every 1/15 s until `stopProgressTimer`.
    void startProgressTimer();
    void stopProgressTimer();

    /// Reads everything below `root` (a folder node) and waits until every operation has ended. A root that
    /// cannot be opened gives a count of 0 and no children; a root that is a link is not read.
    DiskScanResult run(const FileNodePtr& root);
    /// Drops the queued operations and stops new ones; running ones finish their folder and inline subtrees.
    void cancel();

private:
    friend class ScanOperation;
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t mountId = 0;
        bool hasMountId = false;
    };

    void enqueue(FileNodePtr folder, ScanOperation::Folder parent, int componentCount);
    void settleOperation() { activeThreads.fetch_sub(1); }
    /// Opens a folder by its name in `parent` for reading; -1 with errno set when it cannot (EXDEV: another
    /// mount).
    int openFolder(const FileNode& folder, int parent) const;
    bool isOtherMount(std::uint64_t device, bool hasMountId, std::uint64_t mountId) const;
    void reportUnreadable(const std::string& path);
    void reportOtherFileSystem(const std::string& path);
    void worker();

    ProgressHandler progressHandler_;
    std::unique_ptr<RepeatingTimer> progressTimer_;

    // The run's root, held open (as a path descriptor) for the root's own operation.
    std::shared_ptr<const platform::UniqueFd> anchor_;
    std::shared_ptr<InodeLedger> inodes_;
    std::string rootPath_;
    Identity rootIdentity_;

    std::mutex reportMutex_;
    std::vector<std::string> unreadable_, otherFileSystems_;

    // The operation queue: threads are started on demand and kept for the scanner's life.
    std::mutex queueMutex_;
    std::condition_variable workAvailable_, queueEmpty_;
    std::deque<std::unique_ptr<ScanOperation>> pending_;
    int running_ = 0;
    int idleThreads_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace korvel
