#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"
#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

/// One scanner run over one location: the collectors keep what they find; the output is the run's result.
/// `depthLimit` counts levels below the root (none: no limit). Cancelling a running scan stops the scanner, and
/// the procedure still finishes with what was read; cancelled before it runs, its output stays pending.
class FileScanProcedure : public OutputProcedure<DiskScanResult> {
public:
    FileScanProcedure(std::string url, std::vector<FileCollectorPtr> collectors, bool searchBundles,
                      std::optional<int> depthLimit);
    static std::shared_ptr<FileScanProcedure> make(std::string url, std::vector<FileCollectorPtr> collectors,
                                                   bool searchBundles, std::optional<int> depthLimit) {
        return std::make_shared<FileScanProcedure>(std::move(url), std::move(collectors), searchBundles, depthLimit);
    }

    const std::string& url() const { return url_; }
    const std::vector<FileCollectorPtr>& collectors() const { return collectors_; }
    bool searchBundles() const { return searchBundles_; }
    std::optional<int> depthLimit() const { return depthLimit_; }
    /// The scanner of the current run; none before it and after a cancellation.
    std::shared_ptr<DiskScanner> scanner() const;
    /// Folders whose names start with "." are entered unless this is turned off before the run.
    void setEnterHiddenFolders(bool enter) { enterHiddenFolders_ = enter; }
    /// Symbolic links are listed as link nodes (never followed) when this is turned on before the run.
    void setListLinks(bool list) { listLinks_ = list; }
    /// The files already counted by the other runs of a scan (see DiskScanner), set before the run.
    void setInodeLedger(std::shared_ptr<InodeLedger> inodes) { inodes_ = std::move(inodes); }

protected:
    void execute() override;
    void procedureDidCancel(std::exception_ptr) override;
    /// Stops the scanner of the run; false when there was none.
    bool stopScanner();

    bool buildTree_ = false;
    bool enterHiddenFolders_ = true;
    bool listLinks_ = false;
    std::shared_ptr<InodeLedger> inodes_;

private:
    std::string url_;
    std::vector<FileCollectorPtr> collectors_;
    bool searchBundles_;
    std::optional<int> depthLimit_;
    mutable std::mutex scannerMutex_;
    std::shared_ptr<DiskScanner> scanner_;
};

/// One scanner run that keeps the whole tree of a location (with folder sizes) instead of collecting.
class DiskMapProcedure : public FileScanProcedure {
public:
    DiskMapProcedure(std::string url, bool searchBundles, std::optional<int> depthLimit)
        : FileScanProcedure(std::move(url), {}, searchBundles, depthLimit) {
        buildTree_ = true;
    }

protected:
    void procedureDidCancel(std::exception_ptr) override;
};

}  // namespace korvel
