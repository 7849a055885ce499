#include "Korvel/New/Stores/LiveStatistics.hpp"

#include <algorithm>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

LiveStatistics& LiveStatistics::shared() {
    // Never released: pages hold their attachments until the program ends, which closes it.
    static auto* live = new std::shared_ptr<LiveStatistics>(make(
        [](const LiveStatisticsRequest& request) {
            auto client = StatsClient::shared();
            return client->updates(StatsSubscriptionRequest(client->clientID(), StatsSubscriptionID::random(),
                                                            request.statistics, request.services, request.frequency));
        },
        [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); }));
    return **live;
}

LiveStatistics::Attach LiveStatistics::sharedAttach() {
    return [](LiveStatisticsRequest request, Receive receive) {
        return shared().attach(std::move(request), std::move(receive));
    };
}

std::shared_ptr<LiveStatistics> LiveStatistics::make(Open open, Post post) {
    return std::shared_ptr<LiveStatistics>(new LiveStatistics(std::move(open), std::move(post)));
}

LiveStatistics::LiveStatistics(Open open, Post post) : open_(std::move(open)), post_(std::move(post)) {}

LiveStatistics::~LiveStatistics() { stopStream(); }

std::optional<LiveStatisticsRequest> LiveStatistics::merged(const std::vector<LiveStatisticsRequest>& requests) {
    if (requests.empty()) return std::nullopt;
    LiveStatisticsRequest result;
    result.frequency = requests.front().frequency;
    for (const auto& request : requests) {
        result.statistics.insert(request.statistics.begin(), request.statistics.end());
        result.services.insert(request.services.begin(), request.services.end());
        if (tickMultiplier(request.frequency) < tickMultiplier(result.frequency)) result.frequency = request.frequency;
    }
    return result;
}

bool LiveStatistics::covers(const LiveStatisticsRequest& asked, const LiveStatisticsRequest& request) {
    return std::ranges::includes(asked.statistics, request.statistics) &&
           std::ranges::includes(asked.services, request.services);
}

platform::AnyCancellable LiveStatistics::attach(LiveStatisticsRequest request, Receive receive) {
    if (closed_ || !receive) return {};
    const std::uint64_t id = nextID_++;
    listeners_.push_back({.id = id, .request = std::move(request), .receive = std::move(receive)});
    scheduleReconcile();
    return platform::AnyCancellable([weak = weak_from_this(), id] {
        if (auto self = weak.lock()) self->detach(id);
    });
}

platform::AnyCancellable LiveStatistics::attachAhead(LiveStatisticsRequest request) {
    auto held = attach(std::move(request), [](const StatsUpdateBatch&) {});
    askNow();
    return held;
}

// The turn's reconcile, posted by the attach, then finds the stream as asked.
void LiveStatistics::askNow() {
    if (reconcileScheduled_) reconcile();
}

void LiveStatistics::detach(std::uint64_t id) {
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
    scheduleReconcile();
}

void LiveStatistics::close() {
    closed_ = true;
    listeners_.clear();
    asked_.reset();
    ++generation_;
    stopStream();
}

// A page that leaves and the next that attaches in the same turn change the stream once.
void LiveStatistics::scheduleReconcile() {
    if (reconcileScheduled_ || closed_) return;
    reconcileScheduled_ = true;
    post_([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->reconcile();
    });
}

void LiveStatistics::reconcile() {
    reconcileScheduled_ = false;
    if (closed_) return;
    std::vector<LiveStatisticsRequest> requests;
    for (const auto& listener : listeners_) requests.push_back(listener.request);
    auto wanted = merged(requests);
    if (wanted == asked_) return;
    // The stream whose batch is nearest stays until the new one delivers: the last that delivered, else the
    // first still waiting for its first batch (asked for earlier, the daemon reads it first).
    if (stream_ && (stream_->delivered || !replaced_)) replaced_.emplace(std::move(*stream_));
    stream_.reset();
    asked_ = std::move(wanted);
    if (!asked_) {
        replaced_.reset();
        return;
    }
    if (replaced_) replaced_->batchesSinceReplaced = 0;
    const std::uint64_t generation = ++generation_;
    // Opening returns at once (the client subscribes on its own); the batches are heard on the client's thread
    // as they come and handed to the GUI thread from there.
    try {
        stream_.emplace(Opened{.stream = open_(*asked_), .request = *asked_, .generation = generation});
    } catch (const std::exception& error) {
        brenlow::AppLogger::logError(error, {"LiveStatistics.cpp", "reconcile()", 0});
        return;
    }
    stream_->stream.forEach([weak = weak_from_this(), post = post_, generation](StatsUpdateBatch batch) {
        post([weak, generation, batch = std::move(batch)] {
            if (auto self = weak.lock()) self->deliver(generation, batch);
        });
    });
}

// Dropping a stream stops it at once: the client sends its unsubscribe and winds its loop down off this thread.
// A batch it was handing over meanwhile is of a generation no longer open and is dropped on arrival.
void LiveStatistics::stopStream() {
    stream_.reset();
    replaced_.reset();
}

void LiveStatistics::deliver(std::uint64_t generation, const StatsUpdateBatch& batch) {
    if (!asked_) return;
    if (replaced_ && generation == replaced_->generation) {
        deliverReplaced(batch);
        return;
    }
    if (!stream_ || generation != stream_->generation) return;
    // The reopened stream's first batch is a reading out of turn: the pages the stream it replaces carried and
    // served hear the next tick, as they would have from that stream, and are not rebuilt for a reading only a
    // moment newer than their last; the pages that asked for more hear it at once.
    std::optional<LiveStatisticsRequest> served;
    if (!stream_->delivered && replaced_ && replaced_->delivered) served = replaced_->request;
    stream_->delivered = true;
    replaced_.reset();
    hand(batch, stream_->request.frequency, std::nullopt, served);
}

void LiveStatistics::deliverReplaced(const StatsUpdateBatch& batch) {
    // The new request's first batch never came: the daemon has nothing for it, and the old stream goes.
    if (++replaced_->batchesSinceReplaced > replacedStreamBatchLimit) {
        replaced_.reset();
        return;
    }
    const LiveStatisticsRequest request = replaced_->request;
    hand(batch, request.frequency, request, std::nullopt);
}

void LiveStatistics::hand(const StatsUpdateBatch& batch, StatisticUpdateFrequency frequency,
                          const std::optional<LiveStatisticsRequest>& onlyCovered,
                          const std::optional<LiveStatisticsRequest>& servedBefore) {
    const std::int64_t ticks = tickMultiplier(frequency);
    std::vector<std::uint64_t> due;
    for (auto& listener : listeners_) {
        // A page whose request the stream does not carry waits for the one that does.
        if (onlyCovered && !covers(*onlyCovered, listener.request)) continue;
        if (servedBefore && !listener.heardNothing && covers(*servedBefore, listener.request)) continue;
        listener.ticksSinceDelivery += ticks;
        if (!listener.heardNothing && listener.ticksSinceDelivery < tickMultiplier(listener.request.frequency)) continue;
        listener.heardNothing = false;
        listener.ticksSinceDelivery = 0;
        due.push_back(listener.id);
    }
    // A page may leave, or another attach, while it hears the batch.
    for (const std::uint64_t id : due) {
        auto found = std::ranges::find_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
        if (found == listeners_.end()) continue;
        const Receive receive = found->receive;
        receive(batch);
    }
}

}  // namespace korvel
