/*
 * Keeps the queue and clock shared by all view models. Subscribing operations read them through
 * delivery() as they subscribe, so a new setting reaches only later subscriptions.
 */
#include "BrenlowCore/ViewModel/ViewModel.hpp"

namespace brenlow {

namespace {
platform::DispatchQueue* deliveryQueue = nullptr;
std::shared_ptr<platform::Clock>& deliveryClock() {
    static std::shared_ptr<platform::Clock> clock;
    return clock;
}
}  // namespace

void ViewModel::setDeliveryQueue(platform::DispatchQueue* queue, std::shared_ptr<platform::Clock> clock) {
    deliveryQueue = queue;
    deliveryClock() = std::move(clock);
}

std::pair<platform::DispatchQueue*, std::shared_ptr<platform::Clock>> ViewModel::delivery() {
    // A null queue means the main one.
    return {deliveryQueue ? deliveryQueue : &platform::DispatchQueue::main(), deliveryClock()};
}

}  // namespace brenlow
