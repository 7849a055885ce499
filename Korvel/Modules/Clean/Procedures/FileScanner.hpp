#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"
#include "Korvel/Procedures/Procedure.hpp"
#include "KorvelFoundation/Timers/RepeatingTimer.hpp"

namespace korvel {

/// Searches everything below one folder (bundles included) for the files and folders that all its evaluators
/// accept, reports the growing result ten times a second while it runs and the final result once, both on the
/// main thread. One search at a time.
class FileScanner : public std::enable_shared_from_this<FileScanner> {
public:
    using Result = std::function<void(const std::vector<FileNodePtr>& files, std::int64_t count)>;
    struct Callbacks {
        /// The files kept so far and the number of entries looked at so far.
        Result scanUpdate;
        /// The files kept and the number of entries scanned (files and folders, not only those kept).
        Result didFinishScanningFiles;
    };
    using MainPoster = std::function<void(std::function<void()>)>;

    /// `postToMain` none: the main queue.
    FileScanner(std::string url, std::vector<SearchFileCollector::Evaluator> evaluators, MainPoster postToMain = {});
    ~FileScanner();

    Callbacks callbacks;
    bool isRunning() const { return isRunning_.load(); }
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    void start();
    /// Cancels the running search (its finish step still reports what was read); nothing when none runs.
    void stop();

private:
    void post(std::function<void()> work);

    std::string url_;
    std::vector<SearchFileCollector::Evaluator> evaluators_;
    MainPoster postToMain_;
    std::atomic<bool> isRunning_{false};
    std::unique_ptr<RepeatingTimer> updateTimer_;
    std::unique_ptr<ProcedureQueue> queue_;
    std::mutex mutex_;
    std::weak_ptr<Procedure> currentScan_;
};

}  // namespace korvel
