/*
 * Builds groups that wrap file scans and turn what they find into one output. Each make() pairs a
 * FileScanProcedure with a result step that depends on it, so collectors shared by both are filled
 * by the scan before the step reads them. The steps hold their group weakly, because the group
 * takes them as children and a strong pointer back would keep it alive forever. A scan without an
 * output leaves its step with nothing to store.
 */
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"

#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"

namespace korvel {

std::shared_ptr<GroupFileScanProcedure> GroupFileScanProcedure::make(std::vector<std::string> locations,
                                                                     std::vector<FileCollectorPtr> collectors,
                                                                     bool searchBundles,
                                                                     std::optional<int> depthLimit) {
    auto group = std::make_shared<GroupFileScanProcedure>();
    for (auto& location : locations) {
        auto scan = FileScanProcedure::make(std::move(location), collectors, searchBundles, depthLimit);
        auto step = makeResultStep<DiskScanResult, GroupFileScanProcedure>(
            scan, group, [](GroupFileScanProcedure& owner, const DiskScanResult& result) {
                // scanResults() may be called from another thread while scans are still running,
                // so the append needs the lock.
                std::lock_guard lock(owner.mutex_);
                owner.scanResults_.push_back(result);
            });
        group->addChild(scan);
        group->addChild(step);
    }
    return group;
}

std::vector<DiskScanResult> GroupFileScanProcedure::scanResults() const {
    std::lock_guard lock(mutex_);
    return scanResults_;
}

void GroupFileScanProcedure::groupWillStart() {
    std::lock_guard lock(mutex_);
    startDate_ = std::chrono::steady_clock::now();
}

// Adds up the results that the steps stored: two runs of 120 and 30 files give a total of 150, and
// the folder lists are joined in the same order. A scan that left no output is not in scanResults_
// and adds nothing.
void GroupFileScanProcedure::groupWillFinish() {
    DiskScanResult summary;
    std::lock_guard lock(mutex_);
    // Elapsed time is measured from groupWillStart() to now, not summed from the runs, so it
    // includes the time between scans. Without a start date the field keeps its default.
    if (startDate_) {
        summary.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *startDate_).count();
    }
    for (const auto& result : scanResults_) {
        summary.totalFilesScanned += result.totalFilesScanned;
        summary.unreadableFolders.insert(summary.unreadableFolders.end(), result.unreadableFolders.begin(),
                                         result.unreadableFolders.end());
        summary.otherFileSystems.insert(summary.otherFileSystems.end(), result.otherFileSystems.begin(),
                                        result.otherFileSystems.end());
    }
    setOutput(std::move(summary));
}

std::shared_ptr<SimpleFileScanProcedure> SimpleFileScanProcedure::make(std::string url,
                                                                       std::vector<FileCollectorOptions> options,
                                                                       int depthLimit) {
    auto group = std::make_shared<SimpleFileScanProcedure>();
    std::vector<FileCollectorPtr> collectors;
    for (auto option : options) collectors.push_back(makeCollector(option));
    auto scan = FileScanProcedure::make(std::move(url), collectors, false, depthLimit);
    auto step = makeResultStep<DiskScanResult, SimpleFileScanProcedure>(
        scan, group, [collectors](SimpleFileScanProcedure& owner, const DiskScanResult&) {
            CollectedFiles files;
            // The files come from the captured collectors, not from the scan's result, whose value
            // only tells that the run produced one.
            for (const auto& collector : collectors) files[collector->name()] = collector->files();
            owner.store(std::move(files));
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

std::shared_ptr<SizeProcedure> SizeProcedure::make(std::string url, std::shared_ptr<InodeLedger> inodes) {
    auto group = std::make_shared<SizeProcedure>();
    auto sizes = std::make_shared<SizeCollector>();
    auto scan = FileScanProcedure::make(std::move(url), {sizes}, true, std::nullopt);
    // Has to be set before the scan executes, since execute() copies the ledger into the scanner's
    // settings. A null ledger is passed on as it is.
    scan->setInodeLedger(std::move(inodes));
    auto step = makeResultStep<DiskScanResult, SizeProcedure>(
        scan, group, [sizes](SizeProcedure& owner, const DiskScanResult&) { owner.store(sizes->totalSize()); });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

}  // namespace korvel
