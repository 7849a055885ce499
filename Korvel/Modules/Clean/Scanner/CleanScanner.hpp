#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Korvel/Modules/Clean/Scanner/ApplicationBundle.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanGroup.hpp"
#include "Korvel/Modules/Clean/Scanner/CleanScanItem.hpp"
#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"
#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

class SpotlightQueryProcedure;

/// Hears a clean scan's start, progress and end, always on the main thread. Listeners with the same
/// `listenerIdentifier` count as one.
class CleanScannerListener {
public:
    virtual ~CleanScannerListener() = default;
    virtual std::string listenerIdentifier() const = 0;
    virtual void scannerDidStart() = 0;
    virtual void scannerDidFinish() = 0;
    virtual void scannerDidUpdate(const std::string& status, double progress) = 0;
};

/// A random progress verb ("Digging through", "Inspecting", ...), localized.
std::string randomScanStatusTitle();

using CleanScanGroups = std::map<CleanScanGroup, CleanScanItemSet>;

/// Runs one complete scan of the cleaner: the applications first, then a fixed chain of category scans on its
/// own queue (one after the other), reporting to its listeners on the main thread. Beside them, from the start,
/// one walk of the home folder answers the chain's three home searches, and once the log and cache groups are
/// listed their folder items are sized. A scan cannot be cancelled; starting one while one runs only logs a
/// warning.
class CleanScanner : public std::enable_shared_from_this<CleanScanner> {
public:
    /// Where the categories come from (the user's folders on Linux).
    struct Locations {
        std::filesystem::path home;
        std::filesystem::path caches;        // $XDG_CACHE_HOME
        std::filesystem::path logs;          // $XDG_STATE_HOME/log
        std::filesystem::path stateHome;     // $XDG_STATE_HOME
        std::filesystem::path dataHome;      // $XDG_DATA_HOME (the trash, the X server's logs)
        /// XDG_DOWNLOAD_DIR and the desktop; none when absent (platform::KnownFolders::userDirectory): nothing
        /// of them is listed.
        std::optional<std::filesystem::path> downloads;
        std::optional<std::filesystem::path> desktop;
        std::filesystem::path systemLogs;    // /var/log
        std::filesystem::path packageCache;  // /var/cache/apt/archives; empty: not scanned
        std::optional<std::vector<std::filesystem::path>> applicationFolders;  // none: the XDG ones
        /// Whether the daemon deletes system places (the system logs, the package cache) for this user; without
        /// it they are not offered.
        bool administrator = false;
        /// The user's folders from the XDG settings (the desktop from user-dirs.dirs), the system's own places.
        static Locations current();
    };
    using MainPoster = std::function<void(std::function<void()>)>;

    static const std::shared_ptr<CleanScanner>& shared();
    /// `postToMain` none: the main queue.
    explicit CleanScanner(Locations locations, MainPoster postToMain = {});
    ~CleanScanner();

    bool isRunning() const { return isRunning_.load(); }
    CleanScanGroups groups() const;
    void setGroups(CleanScanGroups groups);
    void reset() { setGroups({}); }
    ApplicationBundleSet allApplications() const;

    void addListener(const std::shared_ptr<CleanScannerListener>& listener);
    void removeListener(const CleanScannerListener& listener);
    std::vector<std::shared_ptr<CleanScannerListener>> listeners() const;

    /// Begins a scan; on the main thread.
    void start();

private:
    /// A folder item's size as read on its own: its total, and the files of several names it counted.
    struct FolderSize {
        std::int64_t total = 0;
        std::shared_ptr<InodeLedger> inodes;
    };
    using FolderSizes = std::unordered_map<std::string, FolderSize>;
    class FolderSizesProcedure;
    /// What the settling asks of a listed path: whether it may be offered, and what lstat tells of it (whether
    /// it is one of several names of a file, and that file's blocks).
    struct PathCheck {
        bool offered = false;
        bool examined = false;  // lstat answered
        std::uint64_t device = 0, inode = 0, links = 0;
        std::int64_t bytes = 0;
    };
    using PathChecks = std::unordered_map<std::string, PathCheck>;
    class PathChecksProcedure;

    void makeProcedures();
    void notifyProgress(CleanScanGroup group, double fraction);
    void finish();
    void replace(CleanScanGroup group, CleanScanItemSet items);
    /// Keeps only what the daemon deletes for this user, each path in one group, a file with several names
    /// counted at one of them, and gives the log and cache folders their sizes (`folders`, by path). `checked`:
    /// the paths checked already, while the folders were read; the others are checked here.
    void settleGroups(const FolderSizes& folders, PathChecks checked = {});
    /// Checks each path (on several threads).
    PathChecks checkedPaths(std::vector<std::string> paths) const;
    /// What lstat tells of `path`; not examined when it cannot.
    static PathCheck examined(const std::string& path);
    void add(CleanScanGroup group, const CleanScanItemSet& items);
    void post(std::function<void()> work);

    Locations locations_;
    MainPoster postToMain_;
    std::atomic<bool> isRunning_{false};
    mutable std::mutex mutex_;
    CleanScanGroups groups_;
    ApplicationBundleSet allApplications_;
    std::vector<std::shared_ptr<CleanScannerListener>> listeners_;
    std::unique_ptr<ProcedureQueue> queue_;
    /// The two long reads (the home walk, the folders' sizes), each started as soon as it may: on the chain's
    /// queue they waited for places the short reads held.
    std::unique_ptr<ProcedureQueue> readsQueue_;
    std::shared_ptr<InodeLedger> inodes_;  // the current scan's: a file counts once in all its items
    std::shared_ptr<SpotlightQueryProcedure> homeSearch_;  // started with the scan, until the chain is made
};

/// The order in which the groups claim a path: a path listed by several groups stays in the first of them.
const std::vector<CleanScanGroup>& cleanClaimOrder();

/// Items for nodes grouped by file name: a name held by one node gives its plain item; a name held by n > 1
/// nodes gives one item named "<name> (n copies)" holding the n plain items.
std::vector<CleanScanItemPtr> groupedByFileName(const std::vector<FileNodePtr>& nodes);

/// Whether a file name looks like a log (".log", ".log.N", ".log.N.gz", ".log.old") and, for the system log
/// folder, like a rotated or archived one (".N", ".N.gz", ".old", archived journals).
bool looksLikeLogFile(std::string_view name);
bool looksLikeRotatedLog(std::string_view name);

}  // namespace korvel
