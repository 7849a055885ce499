/*
 * Broadcasts a reconnect event to registered handlers. Registering, removing and signalling are
 * all enqueued on one serial queue, which makes their order the order of the calls and spares the
 * map a lock.
 */
#include "KorvelKit/Daemon/StatsClientRecoverySignal.hpp"

#include <utility>

namespace korvel {

StatsClientRecoverySignal::StatsClientRecoverySignal()
    : queue_("org.brenlow.KorvelKit.StatsClientRecoverySignal", platform::QualityOfService::unspecified) {}

std::shared_ptr<StatsClientRecoverySignal> StatsClientRecoverySignal::create() {
    return std::shared_ptr<StatsClientRecoverySignal>(new StatsClientRecoverySignal());
}

void StatsClientRecoverySignal::registerContinuation(const UUID& id, Continuation continuation) {
    registerHandler(id, [continuation] { continuation.yield(StatsClientRecoveryEvent{}); });
    std::weak_ptr<StatsClientRecoverySignal> weak = weak_from_this();
    // The weak reference avoids a cycle, since the signal already holds the continuation.
    // Registration is enqueued first, so the removal always runs after it and leaves no stale
    // entry.
    continuation.setOnTermination([weak, id](platform::StreamTermination) {
        if (auto signal = weak.lock()) signal->remove(id);
    });
}

void StatsClientRecoverySignal::registerHandler(const UUID& id, std::function<void()> handler) {
    queue_.async([this, id, handler = std::move(handler)]() mutable {
        // A second registration under the same id replaces the first.
        registrations_.insert_or_assign(id, std::move(handler));
    });
}

void StatsClientRecoverySignal::remove(const UUID& id) {
    queue_.async([this, id] { registrations_.erase(id); });
}

void StatsClientRecoverySignal::signal() {
    queue_.async([this] {
        // A handler may call remove() here: the erase is only enqueued, so the map does not change
        // during the loop.
        for (const auto& [id, handler] : registrations_) handler();
    });
}

std::size_t StatsClientRecoverySignal::registrationCount() {
    // Waits for the queue, so a handler running on it must not call this.
    return queue_.sync([this] { return registrations_.size(); });
}

}  // namespace korvel
