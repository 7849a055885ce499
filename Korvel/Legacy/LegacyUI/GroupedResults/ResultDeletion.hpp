#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel::ResultDeletion {

/// The rules of deleting chosen results through the daemon, the same for the cleaner and the uninstaller: what
/// is sent, in which requests, and what the answer means for the list and for the user.

using Outcome = PrivilegedFileDeleteOutcome;
/// Deletes one request of at most kBatchLimit paths; one outcome per path. May throw.
using Deleter = std::function<std::vector<Outcome>(const std::vector<std::string>& paths)>;

/// The daemon takes at most this many paths in one request.
inline constexpr std::size_t kBatchLimit = 200;

/// The paths a deletion of these file entries sends: each once, and none that lies inside another one, by path
/// components ("a/x" lies inside "a", "a-old" does not). Sub-groups stand for no file of their own.
std::vector<std::string> deletionPaths(const GroupedNodeList& entries);

/// Every path sent in requests of at most kBatchLimit, the answers merged in order. A request that throws ends the
/// deletion: its paths and the later ones are `failed` and `error` holds what it threw. A reply with fewer
/// outcomes than paths leaves the rest `failed`. `answered`, when given, hears after each request how many
/// paths have had their answer.
std::vector<Outcome> deleteInBatches(const std::vector<std::string>& paths, const Deleter& deleter,
                                     std::exception_ptr& error,
                                     const std::function<void(std::size_t answered)>& answered = {});

/// What a finished deletion did.
struct Summary {
    std::vector<std::string> leaving;  // deleted, or gone already: their rows leave the list
    std::size_t deleted = 0;
    std::size_t refused = 0;  // everything else
    /// The refusals by kind, in the order the user reads them; kinds without a path are left out.
    std::vector<std::pair<Outcome, std::size_t>> refusals;
};
Summary summarise(const std::vector<std::string>& paths, const std::vector<Outcome>& outcomes);

/// The alert's text for what stayed: how many, then how many for each reason ("Outside your home folder: 2"),
/// unless every one failed for no reason the daemon named; last, what the user can do about them.
std::string refusalMessage(const Summary& summary);

/// The file entries of `groups` that are one of `paths` or lie inside one of them.
GroupedNodeList entriesAt(const GroupedNodeList& groups, const std::vector<std::string>& paths);

}  // namespace korvel::ResultDeletion
