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
class ScanEntryReader;
class ScanFolderBatch;
class ScanRoot;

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
    /// The sizes of the files (and of the links, when listed) counted, each file with several names once.
    std::int64_t totalBytes = 0;
    /// Folders that could not be opened or read (no permission, I/O error), by path.
    std::vector<std::string> unreadableFolders;
    /// Entries on another file system or mount than the root's (mount points, bind-mounted files): neither
    /// listed nor entered.
    std::vector<std::string> otherFileSystems;
};

/// Reads one folder, and the folders below it that it does not hand to operations of their own; or helps
/// another operation with the entries of one large read.
class ScanOperation {
public:
    using Folder = std::shared_ptr<const platform::UniqueFd>;
    /// `parent`: the open folder that holds `node` (the root's anchor for the root); none: `node` is opened by its
    /// path below the root.
    ScanOperation(DiskScanner& scanner, ScanRoot& root, FileNodePtr node, Folder parent, int componentCount)
        : scanner_(scanner), root_(&root), node_(std::move(node)), parent_(std::move(parent)),
          componentCount_(componentCount) {}
    /// A helper: reads stretches of `batch` while any are left.
    ScanOperation(DiskScanner& scanner, std::shared_ptr<ScanFolderBatch> batch)
        : scanner_(scanner), componentCount_(0), batch_(std::move(batch)) {}

    void main();
    /// Reads `folder` (whose path has `componentCount` components), opened by its name in `parent`: every file
    /// and folder entry becomes a node offered to the collectors; subfolders are entered once the folder is read,
    /// inline or as new operations, each opened relative to this folder's descriptor.
    void traverse(const FileNodePtr& folder, const Folder& parent, int componentCount, bool ownTraversal);

    const FileNodePtr& node() const { return node_; }
    /// A root's own operation is counted active once it starts, so that the roots waiting their turn do not
    /// keep the folders below the running ones from being shared out.
    bool countsWhenStarted() const { return countsWhenStarted_; }
    void setCountsWhenStarted(bool counts) { countsWhenStarted_ = counts; }

private:
    DiskScanner& scanner_;
    ScanRoot* root_ = nullptr;
    FileNodePtr node_;
    Folder parent_;
    int componentCount_;
    std::shared_ptr<ScanFolderBatch> batch_;
    bool countsWhenStarted_ = false;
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
/// whenever fewer than 32 operations are counted active, and read inline (depth-first, by the operation that
/// found it) otherwise. One read of a folder with many entries (a folder of thousands of files would otherwise
/// be one thread's statx after statx while the others idle) is shared out in stretches to helper operations, as
/// many as there are free places below that bound; the folder's nodes keep their order. `activeThreads` counts
/// operations queued or running (helpers too); inline traversals leave it alone.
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
    static constexpr int kMaxActiveOperations = 32;
    /// A read with at least this many entries is shared out, in stretches of `kBatchStretch` entries.
    static constexpr std::size_t kBatchEntries = 256;
    static constexpr std::size_t kBatchStretch = 64;
    /// How many reads of one folder are kept before its entries are made nodes.
    static constexpr std::size_t kMaxBatchBuffers = 8;
    /// How many folder descriptors one thread holds open for its inline subtrees before it opens subfolders by
    /// their paths below the root (while those stay below the path limit).
    static constexpr int kMaxHeldFolders = 16;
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

    /// One of several folders read by one run.
    struct Root {
        FileNodePtr node;
        /// The collectors offered this root's nodes; none: the scanner's `collectors`.
        std::optional<std::vector<FileCollectorPtr>> collectors;
        /// The files already counted; none: `settings.inodes`, or else a ledger of the root's own.
        std::shared_ptr<InodeLedger> inodes;
    };
    /// Reads several folders in one run, each as `run` reads one (its own mount, ledger and collectors), on the
    /// threads they share: the folders of a root that is a tree of its own are shared out as soon as the roots
    /// waiting to start leave threads idle. One result per root in the order given; `elapsed` is the run's.
    std::vector<DiskScanResult> run(std::vector<Root> roots);
    /// Drops the queued operations and stops new ones; running ones finish their folder and inline subtrees.
    void cancel();

private:
    friend class ScanOperation;
    friend class ScanEntryReader;

    void enqueue(ScanRoot& root, FileNodePtr folder, ScanOperation::Folder parent, int componentCount);
    void enqueueHelpers(const std::shared_ptr<ScanFolderBatch>& batch, int count);
    void push(std::unique_ptr<ScanOperation> operation);
    void push(std::vector<std::unique_ptr<ScanOperation>> operations);
    void settleOperation() { activeThreads.fetch_sub(1); }
    /// Opens a folder of `root` by its name in `parent` for reading; -1 with errno set when it cannot (EXDEV:
    /// another mount).
    static int openFolder(const ScanRoot& root, const FileNode& folder, int parent);
    void worker();

    ProgressHandler progressHandler_;
    std::unique_ptr<RepeatingTimer> progressTimer_;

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
