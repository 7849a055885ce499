#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Korvel/Modules/Uninstall/Applications/ApplicationItem.hpp"
#include "Korvel/Modules/Uninstall/Applications/SupportFilesScanProcedure.hpp"
#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

class DeletionOffer;

/// Hears an uninstaller scan's start, progress and end, always on the main thread. Listeners with the same
/// `listenerIdentifier` count as one.
class ApplicationScannerListener {
public:
    virtual ~ApplicationScannerListener() = default;
    virtual std::string listenerIdentifier() const = 0;
    virtual void scannerDidStart() = 0;
    virtual void scannerDidFinish() = 0;
    virtual void scannerDidUpdate(const std::string& status, double progress) = 0;
};

/// Runs one uninstaller scan on its own serial queue: the applications of the desktop entry folders, then the
/// AppImages of the user's folders (merged into them), the support-file folders listed once, then for every
/// application in parallel its first binary's size and nested applications, its support files, and the sizes
/// of the folders among them. What a package of the system's package manager lists is never a support file.
/// Reports six fixed milestones and the finish on the main thread. A scan cannot be
/// cancelled; `start` while one runs only logs a warning.
class ApplicationScanner : public std::enable_shared_from_this<ApplicationScanner> {
public:
    using MainPoster = std::function<void(std::function<void()>)>;

    static const std::shared_ptr<ApplicationScanner>& shared();
    /// `postToMain` none: the main queue.
    explicit ApplicationScanner(UninstallLocations locations, MainPoster postToMain = {});
    ~ApplicationScanner();

    bool isRunning() const { return isRunning_.load(); }
    std::vector<ApplicationItemPtr> applications() const;
    ApplicationSupportFilesPtr supportFiles() const;
    /// Drops the results (the page calls it once it has taken them).
    void reset();

    void addListener(const std::shared_ptr<ApplicationScannerListener>& listener);
    void removeListener(const ApplicationScannerListener& listener);
    std::vector<std::shared_ptr<ApplicationScannerListener>> listeners() const;

    /// Begins a scan; on the main thread.
    void start();

    /// Groups of parallel steps run at most this many children at once.
    static constexpr int kMaxParallelSteps = 8;

private:
    void notifyProgress(ApplicationResourceGroup::Category category, double progress);
    void scanBundles();
    void matchSupportFiles();
    void computeSizes();
    /// Whether the daemon deletes `path` for this user as part of an uninstall.
    bool mayOffer(const DeletionOffer& offer, const std::string& path) const;
    void post(std::function<void()> work);

    UninstallLocations locations_;
    MainPoster postToMain_;
    std::atomic<bool> isRunning_{false};
    mutable std::mutex mutex_;
    std::vector<ApplicationItemPtr> applications_;
    ApplicationSupportFilesPtr supportFiles_;
    std::shared_ptr<const PackageDatabase> packages_;
    std::vector<std::shared_ptr<ApplicationScannerListener>> listeners_;
    std::unique_ptr<ProcedureQueue> queue_;
};

}  // namespace korvel
