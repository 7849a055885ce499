/*
 * Moves batches from a blocking reply stream into a queue that a test can wait on with a time
 * limit. The reader thread pushes each batch and then one closing event, finished or failed; the
 * test's thread takes them out under the same mutex.
 */
#include "BatchReader.hpp"

#include "Platform/IPC/IPCError.hpp"

namespace korvel {

BatchReader::BatchReader(platform::ipc::ReplyStream<StatsUpdateBatch> stream)
    : stream_(std::make_unique<platform::ipc::ReplyStream<StatsUpdateBatch>>(std::move(stream))) {
    thread_ = std::thread([this] {
        try {
            while (auto batch = stream_->next()) push({Event::Kind::batch, std::move(batch), {}});
            push({Event::Kind::finished, std::nullopt, {}});
        } catch (const std::exception& error) {
            push({Event::Kind::failed, std::nullopt, error.what()});
        }
    });
}

BatchReader::~BatchReader() {
    // Cancelling must come before the join, since the thread may be blocked waiting for the
    // stream's next batch.
    stream_->cancel();
    thread_.join();
}

void BatchReader::push(Event event) {
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    changed_.notify_all();
}

BatchReader::Event BatchReader::next(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate covers events queued before the wait began. A default Event has the kind
    // timedOut.
    if (!changed_.wait_for(lock, limit, [this] { return !events_.empty(); })) return Event{};
    // The end of a stream stays queued: every later call sees it too.
    if (events_.front().kind != Event::Kind::batch) return events_.front();
    Event event = std::move(events_.front());
    events_.pop_front();
    return event;
}

std::optional<StatsUpdateBatch> BatchReader::nextBatch(std::chrono::milliseconds limit) {
    Event event = next(limit);
    return event.kind == Event::Kind::batch ? std::move(event.batch) : std::nullopt;
}

}  // namespace korvel
