#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "Korvel/Modules/Cooling/CoolingStatsCache.hpp"

namespace korvel::coolingtests {

using Stream = CoolingStatsCache::Stream;

/// A hand-moved GUI queue: the reader thread posts, the test runs what was posted.
struct PostedWork {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;

    void post(std::function<void()> job) {
        std::lock_guard lock(mutex);
        work.push_back(std::move(job));
        changed.notify_all();
    }
    /// Runs the next posted job; false when none came within 10 s.
    bool runNext() {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return !work.empty(); })) return false;
        auto job = std::move(work.front());
        work.pop_front();
        lock.unlock();
        job();
        return true;
    }
    CoolingStatsCache::Post poster() {
        return [this](std::function<void()> job) { post(std::move(job)); };
    }
};

/// Subscriptions handed out one by one: the next prepared stream, or a failure when none is left.
struct Subscriptions {
    std::deque<std::shared_ptr<Stream>> streams;
    int count = 0;
    std::set<WidgetStatistic> asked;
    std::optional<StatisticUpdateFrequency> frequency;

    CoolingStatsCache::Subscribe subscribe() {
        return [this](const std::set<WidgetStatistic>& statistics, StatisticUpdateFrequency f) -> Stream {
            ++count;
            asked = statistics;
            frequency = f;
            if (streams.empty()) throw std::runtime_error("the daemon is not there");
            auto stream = std::move(*streams.front());
            streams.pop_front();
            return stream;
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
