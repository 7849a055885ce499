#pragma once

#include <functional>

#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel {

// The two ends of one subscriber's reply stream: send emits the next batch, finish ends the stream. The
// engine calls them only on its queue, one at a time, and finish exactly once per subscription.
struct StatsSubscriptionSink {
    std::function<void(const StatsUpdateBatch&)> send;
    std::function<void()> finish;
};

}  // namespace korvel
