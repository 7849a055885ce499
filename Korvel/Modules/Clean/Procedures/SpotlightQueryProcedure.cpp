/*
 * Answers one or several file queries with a single walk of the home folder. make() lowercases the
 * wanted extensions, lets the collector keep each node that at least one query matches, and adds a
 * result step that drops excluded paths and splits the finds by query. store() then keeps all the
 * lists under mutex_ and publishes the first one as the output.
 */
#include "Korvel/Modules/Clean/Procedures/SpotlightQueryProcedure.hpp"

#include <algorithm>

#include "Korvel/Modules/Clean/Procedures/FileScanProcedure.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace {

// Changes ASCII letters only, whatever the locale: 'A' is 65 and becomes 97, 'a'. Bytes of
// multi-byte UTF-8 characters stay as they are.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

}  // namespace

// Each condition that is set must hold, and a query with none set matches every file. The size
// test is strict: a minimum of 100 rejects 100 bytes and accepts 101. Only the node's extension is
// lowercased here, so the query's own must be lowercase already, which make() sees to.
bool SpotlightQuery::matches(const FileNode& node) const {
    if (node.type() != NodeType::file) return false;
    if (minimumSize && node.size() <= *minimumSize) return false;
    if (!extensions.empty()) {
        const auto extension = lowercase(node.fileExtension());
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return false;
    }
    return true;
}

std::shared_ptr<SpotlightQueryProcedure> SpotlightQueryProcedure::make(SpotlightQuery query,
                                                                       std::optional<std::string> home) {
    return make(std::vector<SpotlightQuery>{std::move(query)}, std::move(home));
}

std::shared_ptr<SpotlightQueryProcedure> SpotlightQueryProcedure::make(std::vector<SpotlightQuery> queries,
                                                                       std::optional<std::string> home) {
    auto group = std::make_shared<SpotlightQueryProcedure>();
    std::string folder = home ? *home : platform::KnownFolders().home().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    group->excludedPaths_ = {folder + "/OneDrive", folder + "/Documents/OneDrive", folder + "/Dropbox"};
    for (auto& query : queries)
        for (auto& extension : query.extensions) extension = lowercase(extension);
    // One walk keeps what any query asks for; the step sorts the finds by query.
    auto collector = std::make_shared<SearchFileCollector>(std::vector<SearchFileCollector::Evaluator>{
        [queries](const FileNode& node) {
            return std::any_of(queries.begin(), queries.end(), [&](const SpotlightQuery& query) { return query.matches(node); });
        }},
        true);
    auto scan = FileScanProcedure::make(folder, {collector}, true, std::nullopt);
    // Must come before the scan runs, because execute() reads the flag once when it fills in the
    // settings.
    scan->setEnterHiddenFolders(false);
    auto step = makeResultStep<DiskScanResult, SpotlightQueryProcedure>(
        scan, group, [collector, queries](SpotlightQueryProcedure& owner, const DiskScanResult&) {
            // One list per query from the start, so a query without finds keeps an empty list and
            // the indices still line up with `queries`.
            std::vector<std::vector<FileNodePtr>> results(queries.size());
            for (auto& node : collector->files()) {
                const bool excluded = std::any_of(owner.excludedPaths_.begin(), owner.excludedPaths_.end(),
                                                  [&](const std::string& prefix) { return node->url().starts_with(prefix); });
                if (excluded) continue;
                // Found as a result, the file stands alone: no parent.
                FileNodePtr found;
                // The parentless node is made at the first match and shared by later ones: a file
                // that matches queries 0 and 2 appears in both lists as the same object.
                for (std::size_t i = 0; i < queries.size(); ++i) {
                    if (!queries[i].matches(*node)) continue;
                    if (!found) found = FileNode::make(node->url(), nullptr, node->size(), NodeType::file);
                    results[i].push_back(found);
                }
            }
            // Files of equal size keep the collector's order, as the sort is stable. The
            // comparison has to stay strict, since "greater or equal" is not a valid ordering for
            // the sort.
            for (auto& files : results)
                std::stable_sort(files.begin(), files.end(),
                                 [](const FileNodePtr& a, const FileNodePtr& b) { return a->size() > b->size(); });
            owner.store(std::move(results));
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

void SpotlightQueryProcedure::store(std::vector<std::vector<FileNodePtr>> results) {
    // The first list is copied before `results` is moved away; no queries at all give an empty
    // output. results_ is filled before the output is set, so whoever reacts to the output finds
    // the lists complete, and the lock is released by then, so a call to results() from there
    // cannot deadlock.
    std::vector<FileNodePtr> first = results.empty() ? std::vector<FileNodePtr>{} : results.front();
    {
        std::lock_guard lock(mutex_);
        results_ = std::move(results);
    }
    setOutput(std::move(first));
}

std::vector<std::vector<FileNodePtr>> SpotlightQueryProcedure::results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

}  // namespace korvel
