#include "Korvel/Modules/Clean/Procedures/FileScanner.hpp"

#include <optional>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Modules/Clean/Procedures/FileScanProcedure.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

FileScanner::FileScanner(std::string url, std::vector<SearchFileCollector::Evaluator> evaluators, MainPoster postToMain)
    : url_(std::move(url)), evaluators_(std::move(evaluators)), postToMain_(std::move(postToMain)),
      updateTimer_(std::make_unique<RepeatingTimer>(0.1)), queue_(std::make_unique<ProcedureQueue>(1)) {}

FileScanner::~FileScanner() {
    updateTimer_.reset();
    releaseOffThisThread(std::move(queue_));
}

void FileScanner::post(std::function<void()> work) {
    if (postToMain_) {
        postToMain_(std::move(work));
    } else {
        platform::DispatchQueue::main().async(std::move(work));
    }
}

void FileScanner::start() {
    if (isRunning_.exchange(true)) {
        brenlow::AppLogger::warning("File Scanner is already running");
        return;
    }
    auto collector = std::make_shared<SearchFileCollector>(evaluators_);
    std::weak_ptr<FileScanner> weak = weak_from_this();
    updateTimer_->setEventHandler([weak, collector] {
        auto self = weak.lock();
        if (!self) return;
        self->post([weak, collector] {
            auto scanner = weak.lock();
            if (!scanner || !scanner->callbacks.scanUpdate) return;
            // Read under the collector's lock: the search may still be adding.
            auto [files, count] = collector->withLock([&] { return std::pair(collector->files(), collector->evaluatedCount()); });
            scanner->callbacks.scanUpdate(files, count);
        });
    });
    auto scan = FileScanProcedure::make(url_, {collector}, true, std::nullopt);
    // The finish step always ends the search, also when the scan was cancelled before it ran (then nothing is
    // reported), so that a stopped search never keeps the scanner busy.
    std::weak_ptr<FileScanProcedure> weakScan = scan;
    auto finish = makeOwnedStep<FileScanner>(shared_from_this(), [collector, weakScan](FileScanner& owner) {
        std::weak_ptr<FileScanner> weakOwner = owner.weak_from_this();
        std::optional<std::int64_t> count;
        if (auto done = weakScan.lock())
            if (const auto output = done->output(); output.value()) count = output.value()->totalFilesScanned;
        const auto files = collector->files();
        owner.isRunning_.store(false);
        owner.post([weakOwner, files, count] {
            auto scanner = weakOwner.lock();
            if (!scanner) return;
            if (!scanner->isRunning()) scanner->updateTimer_->suspend();  // unless a new search began meanwhile
            if (count && scanner->callbacks.didFinishScanningFiles) scanner->callbacks.didFinishScanningFiles(files, *count);
        });
    });
    finish->addDependency(scan);
    {
        std::lock_guard lock(mutex_);
        currentScan_ = scan;
    }
    updateTimer_->resume();
    queue_->add(scan);
    queue_->add(finish);
}

void FileScanner::stop() {
    if (!isRunning_.load()) return;
    brenlow::AppLogger::info("Stop: Cancel all Filescanner operations");
    // The scan is cancelled, never the finish step: it has to run to end the search.
    std::shared_ptr<Procedure> scan;
    {
        std::lock_guard lock(mutex_);
        scan = currentScan_.lock();
    }
    if (scan) scan->cancel();
    updateTimer_->suspend();
}

}  // namespace korvel
