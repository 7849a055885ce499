#pragma once

#include <functional>

#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel {

// The two ends of one subscriber's reply stream: send emits the next batch and tells whether the stream is still
// there (false: its client has gone away, and nothing sent from now on arrives); finish ends the stream. The
// engine calls them only on its queue, one at a time, and finish exactly once per subscription.
struct StatsSubscriptionSink {
    std::function<bool(const StatsUpdateBatch&)> send;
    std::function<void()> finish;
};

}  // namespace korvel
