/*
 * Runs one DiskScanner over one location as a procedure. execute() sets up a fresh scanner,
 * publishes it under scannerMutex_ so that a cancelling thread can reach it, and passes the run's
 * result to setOutput() before it finishes. stopScanner() takes the published scanner back out
 * under the same mutex and cancels it; both procedureDidCancel() overrides go through it.
 */
#include "Korvel/Modules/Clean/Procedures/FileScanProcedure.hpp"

#include <cstdio>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

FileScanProcedure::FileScanProcedure(std::string url, std::vector<FileCollectorPtr> collectors, bool searchBundles,
                                     std::optional<int> depthLimit)
    : url_(std::move(url)), collectors_(std::move(collectors)), searchBundles_(searchBundles),
      depthLimit_(depthLimit) {}

std::shared_ptr<DiskScanner> FileScanProcedure::scanner() const {
    std::lock_guard lock(scannerMutex_);
    return scanner_;
}

void FileScanProcedure::execute() {
    auto scanner = std::make_shared<DiskScanner>();
    scanner->resetRunState();
    scanner->buildTree = buildTree_;
    scanner->startProgressTimer();
    scanner->collectors = collectors_;
    auto root = FileNode::make(url_, nullptr, 0, NodeType::directory);
    DiskScanner::Settings settings;
    settings.searchBundles = searchBundles_;
    settings.enterHiddenFolders = enterHiddenFolders_;
    settings.listLinks = listLinks_;
    settings.inodes = inodes_;
    // The scanner's limit counts path components of the whole path, so the relative limit is
    // shifted by the root's own count: a root of 3 components with a limit of 2 gives 5.
    if (depthLimit_) settings.maxDepth = pathComponentCount(url_) + *depthLimit_;
    scanner->settings = settings;
    {
        std::lock_guard lock(scannerMutex_);
        scanner_ = scanner;
    }
    if (isCancelled()) scanner->cancel();  // a cancellation that came before the scanner was published
    auto result = scanner->run(root);
    scanner->stopProgressTimer();
    setOutput(std::move(result));
    finish();
}

bool FileScanProcedure::stopScanner() {
    std::shared_ptr<DiskScanner> scanner;
    {
        std::lock_guard lock(scannerMutex_);
        // Taking the pointer out makes a second call find null and return false. The scanner is
        // cancelled after the lock is released.
        scanner = std::exchange(scanner_, nullptr);
    }
    if (!scanner) return false;
    scanner->cancel();
    return true;
}

void FileScanProcedure::procedureDidCancel(std::exception_ptr) {
    if (stopScanner()) std::puts("DiskScanner Stop");
    brenlow::AppLogger::warning("Procedure Did Cancel");
}

void DiskMapProcedure::procedureDidCancel(std::exception_ptr) {
    stopScanner();
    std::puts("Did Cancel");
}

}  // namespace korvel
