#pragma once

#include <optional>

#include "KorvelDaemonStats/Hub/StatsCollectionSnapshot.hpp"
#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel {

// Cuts one subscriber's batch out of a collection shared by every subscriber served from it: only what the
// request selects, with the services the batch speaks for in declaration order. Nothing when the batch would
// carry nothing at all.
std::optional<StatsUpdateBatch> assembleUpdateBatch(const StatsSubscriptionRequest& request,
                                                    const StatsCollectionSnapshot& snapshot, Date generatedAt);

}  // namespace korvel
