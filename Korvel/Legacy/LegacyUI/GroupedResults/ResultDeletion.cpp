/*
 * Turns chosen entries into paths to send, sends them in batches, and turns the outcomes into a
 * summary, an alert text and the entries affected. The result of deletionPaths() feeds
 * deleteInBatches(), and both the paths and the outcomes feed summarise(). Outcomes belong to
 * paths by index, so the path list must keep its order between those calls. entriesAt() goes back
 * from paths to entries, including those inside a folder that deletionPaths() left out as covered.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/ResultDeletion.hpp"

#include <algorithm>
#include <set>

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel::ResultDeletion {

namespace L = LocalizedString;

namespace {

// The folders above `path`, component by component ("/h/a/x": "/h", "/h/a").
template <class Visit>
bool anyFolderAbove(const std::string& path, Visit visit) {
    // Starting at 1 skips the leading slash, whose prefix would be an empty string. The part after
    // the last slash is never cut off as a prefix, so "/h/a/x" does not visit itself.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (visit(path.substr(0, slash))) return true;
    return false;
}

}  // namespace

std::vector<std::string> deletionPaths(const GroupedNodeList& entries) {
    std::set<std::string> unique;
    for (const auto& node : entries) {
        auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
        if (item && !isSubGroup(*node) && !item->path().empty()) unique.insert(item->path());
    }
    // Not the kept path just before in byte order: "a-old" and "a.x" sort between "a" and "a/x".
    std::vector<std::string> paths;
    // Each folder above is looked up in the full set, which works whatever sorts in between. From
    // "/h/a", "/h/a-old" and "/h/a/x" the first two stay, and the third goes because "/h/a" is in
    // the set.
    for (const auto& path : unique)
        if (!anyFolderAbove(path, [&](const std::string& folder) { return unique.count(folder) > 0; }))
            paths.push_back(path);
    return paths;
}

std::vector<Outcome> deleteInBatches(const std::vector<std::string>& paths, const Deleter& deleter,
                                     std::exception_ptr& error, const std::function<void(std::size_t)>& answered) {
    // Starting from failed means that a short reply or an exception needs no clean-up: slots
    // without an answer already hold the right value.
    std::vector<Outcome> outcomes(paths.size(), Outcome::failed);
    // For 450 paths and a limit of 200 the ranges are 0 to 200, 200 to 400 and 400 to 450, the end
    // excluded.
    for (std::size_t start = 0; start < paths.size(); start += kBatchLimit) {
        const auto end = std::min(paths.size(), start + kBatchLimit);
        const std::vector<std::string> batch(paths.begin() + static_cast<std::ptrdiff_t>(start),
                                             paths.begin() + static_cast<std::ptrdiff_t>(end));
        try {
            const auto answers = deleter(batch);
            // Bounded by both sizes, so surplus answers cannot spill into the next batch's slots.
            for (std::size_t i = 0; i < batch.size() && i < answers.size(); ++i) outcomes[start + i] = answers[i];
        } catch (...) {
            // error is written only here; pass it in null to be able to tell a throw from a normal
            // end.
            error = std::current_exception();
            break;
        }
        // Gets the running total, not the batch size: 200, 400, 450 in the example above. It runs
        // outside the try, so an exception from the callback leaves this function instead of
        // landing in error.
        if (answered) answered(end);
    }
    return outcomes;
}

Summary summarise(const std::vector<std::string>& paths, const std::vector<Outcome>& outcomes) {
    // This order is also the order of the refusals in the summary. Each outcome that counts as a
    // refusal must be listed, because its position here is its index into counts.
    constexpr Outcome kOrder[] = {Outcome::outsideHome,     Outcome::protectedFolder, Outcome::noPermission,
                                  Outcome::otherFileSystem, Outcome::interrupted,     Outcome::failed};
    Summary summary;
    std::vector<std::size_t> counts(std::size(kOrder), 0);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Outcome outcome = i < outcomes.size() ? outcomes[i] : Outcome::failed;
        if (outcome == Outcome::deleted || outcome == Outcome::alreadyGone) {
            summary.leaving.push_back(paths[i]);
            // A path that was already gone leaves the list without counting as deleted, so leaving
            // can be longer than deleted says.
            if (outcome == Outcome::deleted) ++summary.deleted;
            continue;
        }
        ++summary.refused;
        ++counts[static_cast<std::size_t>(std::find(std::begin(kOrder), std::end(kOrder), outcome) - std::begin(kOrder))];
    }
    for (std::size_t k = 0; k < std::size(kOrder); ++k)
        if (counts[k] > 0) summary.refusals.emplace_back(kOrder[k], counts[k]);
    return summary;
}

std::string refusalMessage(const Summary& summary) {
    const auto count = static_cast<std::int64_t>(summary.refused);
    std::string text = count == 1 ? L::cleanDeleteFailMessageOne() : L::cleanDeleteFailMessage(count);
    // When failed is the sole kind, a line per reason would just repeat the total, so the text
    // goes straight to the next step.
    if (summary.refusals.size() == 1 && summary.refusals.front().first == Outcome::failed)
        return text + "\n\n" + L::cleanDeleteFailNextStep();
    text += "\n";
    for (const auto& [outcome, number] : summary.refusals) {
        const auto n = static_cast<std::int64_t>(number);
        text += "\n";
        switch (outcome) {
            case Outcome::outsideHome: text += L::cleanDeleteRefusedOutsideHome(n); break;
            case Outcome::protectedFolder: text += L::cleanDeleteRefusedProtected(n); break;
            case Outcome::noPermission: text += L::cleanDeleteRefusedPermission(n); break;
            case Outcome::otherFileSystem: text += L::cleanDeleteRefusedOtherFileSystem(n); break;
            case Outcome::interrupted: text += L::cleanDeleteRefusedInterrupted(n); break;
            default: text += L::cleanDeleteRefusedOther(n); break;
        }
    }
    return text + "\n\n" + L::cleanDeleteFailNextStep();
}

GroupedNodeList entriesAt(const GroupedNodeList& groups, const std::vector<std::string>& paths) {
    const std::set<std::string> gone(paths.begin(), paths.end());
    GroupedNodeList entries;
    for (const auto& group : groups)
        for (const auto& node : group->descendants()) {
            auto* item = dynamic_cast<GroupedResultsItem*>(node.get());
            if (!item || isSubGroup(*node) || item->path().empty()) continue;
            const std::string& path = item->path();
            // With "/h/a" among the paths, the entries "/h/a" and "/h/a/x" match, while "/h/a-old"
            // does not.
            if (gone.count(path) || anyFolderAbove(path, [&](const std::string& folder) { return gone.count(folder) > 0; }))
                entries.push_back(node);
        }
    return entries;
}

}  // namespace korvel::ResultDeletion
