#include "KorvelKit/Daemon/StatsClientRecoverySignal.hpp"

#include <utility>

namespace korvel {

StatsClientRecoverySignal::StatsClientRecoverySignal()
    : queue_("org.brenlow.KorvelKit.StatsClientRecoverySignal", platform::QualityOfService::unspecified) {}

std::shared_ptr<StatsClientRecoverySignal> StatsClientRecoverySignal::create() {
    return std::shared_ptr<StatsClientRecoverySignal>(new StatsClientRecoverySignal());
}

void StatsClientRecoverySignal::registerContinuation(const UUID& id, Continuation continuation) {
    queue_.async([this, id, continuation] { continuations_.insert_or_assign(id, continuation); });
    std::weak_ptr<StatsClientRecoverySignal> weak = weak_from_this();
    continuation.setOnTermination([weak, id](platform::StreamTermination) {
        if (auto signal = weak.lock()) signal->remove(id);
    });
}

void StatsClientRecoverySignal::remove(const UUID& id) {
    queue_.async([this, id] { continuations_.erase(id); });
}

void StatsClientRecoverySignal::signal() {
    queue_.async([this] {
        for (const auto& [id, continuation] : continuations_) continuation.yield(StatsClientRecoveryEvent{});
    });
}

std::size_t StatsClientRecoverySignal::registrationCount() {
    return queue_.sync([this] { return continuations_.size(); });
}

}  // namespace korvel
