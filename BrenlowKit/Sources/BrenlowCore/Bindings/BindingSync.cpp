/*
 * Ties subscriptions to a QObject's life: they collect in one SubscriptionHolder child, made on
 * first use, which Qt deletes with its owner.
 */
#include "BrenlowCore/Bindings/BindingSync.hpp"

namespace brenlow::detail {

void keepAlive(QObject* owner, platform::AnyCancellable subscription) {
    if (!owner) return;
    SubscriptionHolder* holder = nullptr;
    for (QObject* child : owner->children())
        if ((holder = dynamic_cast<SubscriptionHolder*>(child))) break;
    if (!holder) holder = new SubscriptionHolder(owner);
    holder->subscriptions.push_back(std::move(subscription));
}

}  // namespace brenlow::detail
