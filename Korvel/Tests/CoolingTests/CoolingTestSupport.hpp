#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"
#include "Korvel/Tests/StoresTests/PostedWork.hpp"

namespace korvel::coolingtests {

using Stream = LiveStatistics::Stream;

using test::PostedWork;

/// Subscriptions handed out one by one, as the live statistics hand them: the next prepared stream, read on a
/// thread of its own with each batch heard through `posted`, or a failure when none is left.
struct Subscriptions {
    std::deque<std::shared_ptr<Stream>> streams;
    int count = 0;
    std::set<WidgetStatistic> asked;
    std::optional<StatisticUpdateFrequency> frequency;

    LiveStatistics::Attach attach(PostedWork& posted) {
        return [this, &posted](LiveStatisticsRequest request, LiveStatistics::Receive receive) {
            ++count;
            asked = request.statistics;
            frequency = request.frequency;
            if (streams.empty()) throw std::runtime_error("the daemon is not there");
            auto stream = streams.front();
            streams.pop_front();
            auto reader = std::make_shared<std::jthread>([stream, receive, &posted](std::stop_token stop) {
                while (auto batch = stream->next(stop)) posted.post([receive, batch = *batch] { receive(batch); });
            });
            // Leaving stops the reader; the last copy of the cancellation joins it.
            return platform::AnyCancellable([reader] { reader->request_stop(); });
        };
    }
    /// Prepares the next subscription's stream and gives its producer's end.
    Stream::Continuation add() {
        auto [stream, continuation] = Stream::makeStream();
        streams.push_back(std::make_shared<Stream>(std::move(stream)));
        return continuation;
    }
};

}  // namespace korvel::coolingtests
