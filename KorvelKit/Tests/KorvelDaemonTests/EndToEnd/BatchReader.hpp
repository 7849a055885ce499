#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "Platform/IPC/ReplyStream.hpp"

namespace korvel {

// Reads a subscription's reply stream on a thread of its own, so that a test can wait for the next batch with a
// time limit. Destroying the reader cancels the stream.
class BatchReader {
public:
    struct Event {
        enum class Kind { batch, finished, failed, timedOut };
        Kind kind = Kind::timedOut;
        std::optional<StatsUpdateBatch> batch;
        std::string error;  // for failed
    };

    explicit BatchReader(platform::ipc::ReplyStream<StatsUpdateBatch> stream);
    ~BatchReader();
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // The next thing that happened on the stream, or timedOut after `limit`.
    Event next(std::chrono::milliseconds limit);
    // The next batch; none when the stream ended or nothing came within `limit`.
    std::optional<StatsUpdateBatch> nextBatch(std::chrono::milliseconds limit);

private:
    void push(Event event);

    std::unique_ptr<platform::ipc::ReplyStream<StatsUpdateBatch>> stream_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::thread thread_;
};

}  // namespace korvel
