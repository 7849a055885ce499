#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Procedures/FileScanProcedure.hpp"
#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// One FileScanProcedure per location, one after the other, with the same collectors (so their files gather
/// over all locations). The output sums the runs: no root, the group's elapsed time, the total count.
class GroupFileScanProcedure : public OutputGroupProcedure<DiskScanResult> {
public:
    static std::shared_ptr<GroupFileScanProcedure> make(std::vector<std::string> locations,
                                                        std::vector<FileCollectorPtr> collectors, bool searchBundles,
                                                        std::optional<int> depthLimit);
    GroupFileScanProcedure() : OutputGroupProcedure<DiskScanResult>({}, 1) {}

    /// One result per finished scan, in the order their steps ran.
    std::vector<DiskScanResult> scanResults() const;

protected:
    void groupWillStart() override;
    void groupWillFinish() override;

private:
    mutable std::mutex mutex_;
    std::vector<DiskScanResult> scanResults_;
    std::optional<std::chrono::steady_clock::time_point> startDate_;
};

/// Collector name to the nodes that collector kept.
using CollectedFiles = std::map<std::string, std::vector<FileNodePtr>>;

/// One scan of `url` whose collectors are made from options (bundles not entered); the output maps each
/// collector's name to its files, a later collector of the same name replacing an earlier one.
class SimpleFileScanProcedure : public OutputGroupProcedure<CollectedFiles> {
public:
    static std::shared_ptr<SimpleFileScanProcedure> make(std::string url, std::vector<FileCollectorOptions> options,
                                                         int depthLimit);
    void store(CollectedFiles files) { setOutput(std::move(files)); }
};

/// The total size in bytes of everything below `url`, bundles included, at any depth.
class SizeProcedure : public OutputGroupProcedure<std::int64_t> {
public:
    /// `inodes`: the files a scan has counted already (none: this measure's own).
    static std::shared_ptr<SizeProcedure> make(std::string url, std::shared_ptr<InodeLedger> inodes = nullptr);
    void store(std::int64_t size) { setOutput(size); }
};

}  // namespace korvel
