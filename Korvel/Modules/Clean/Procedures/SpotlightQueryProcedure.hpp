#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// What a home search looks for: files whose extension is one of `extensions` (compared without regard to
/// case), or files larger than `minimumSize` bytes.
struct SpotlightQuery {
    std::vector<std::string> extensions;
    std::optional<std::int64_t> minimumSize;

    static SpotlightQuery fileExtensions(std::vector<std::string> extensions) { return {std::move(extensions), {}}; }
    static SpotlightQuery largerThan(std::int64_t bytes) { return {{}, bytes}; }
    bool matches(const FileNode& node) const;
};

/// Finds files anywhere in the home folder, as a desktop search index would: a walk of the home folder that
/// lists hidden folders but does not enter them (caches and settings are the other categories' business) and
/// never leaves the home folder's file system. Files in the OneDrive, Documents/OneDrive and Dropbox folders of
/// the home folder (a plain text prefix test) are left out. The output is largest first.
class SpotlightQueryProcedure : public OutputGroupProcedure<std::vector<FileNodePtr>> {
public:
    /// `home` none: the user's home folder.
    static std::shared_ptr<SpotlightQueryProcedure> make(SpotlightQuery query,
                                                         std::optional<std::string> home = std::nullopt);
    /// Several queries answered by one walk: `results()[i]` holds the files of `queries[i]`, largest first; the
    /// output is the first query's.
    static std::shared_ptr<SpotlightQueryProcedure> make(std::vector<SpotlightQuery> queries,
                                                         std::optional<std::string> home = std::nullopt);
    const std::vector<std::string>& excludedPaths() const { return excludedPaths_; }
    /// Once finished, the files of each query.
    std::vector<std::vector<FileNodePtr>> results() const;

private:
    void store(std::vector<std::vector<FileNodePtr>> results);

    std::vector<std::string> excludedPaths_;
    mutable std::mutex mutex_;
    std::vector<std::vector<FileNodePtr>> results_;
};

}  // namespace korvel
