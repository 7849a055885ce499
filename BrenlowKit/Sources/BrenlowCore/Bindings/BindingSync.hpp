#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "BrenlowCore/Bindings/Binding.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace brenlow {

namespace detail {

/// Keeps subscriptions alive for as long as a QObject (a view) lives.
class SubscriptionHolder final : public QObject {
public:
    explicit SubscriptionHolder(QObject* owner) : QObject(owner) {}
    std::vector<platform::AnyCancellable> subscriptions;
};

void keepAlive(QObject* owner, platform::AnyCancellable subscription);

}  // namespace detail

/// The publisher's first value, then nothing more.
template <class T>
platform::Publisher<T> firstValue(const platform::Publisher<T>& publisher) {
    return platform::Publisher<T>([publisher](platform::Subscriber<T> subscriber) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        return publisher.subscribe(
            {[subscriber, done](const T& value) {
                 if (done->exchange(true)) return;
                 if (subscriber.receiveValue) subscriber.receiveValue(value);
                 if (subscriber.receiveCompletion) subscriber.receiveCompletion(platform::Completion::finished());
             },
             [subscriber, done](const platform::Completion& completion) {
                 if (!done->exchange(true) && subscriber.receiveCompletion) subscriber.receiveCompletion(completion);
             }});
    });
}

/// Everything but the publisher's first value.
template <class T>
platform::Publisher<T> droppingFirst(const platform::Publisher<T>& publisher) {
    return platform::Publisher<T>([publisher](platform::Subscriber<T> subscriber) {
        auto seen = std::make_shared<std::atomic<bool>>(false);
        return publisher.subscribe({[subscriber, seen](const T& value) {
                                        if (!seen->exchange(true)) return;
                                        if (subscriber.receiveValue) subscriber.receiveValue(value);
                                    },
                                    subscriber.receiveCompletion});
    });
}

/// The first value at once, then at most one per `interval` (the latest) on `queue`.
template <class T>
platform::Publisher<T> firstThenThrottled(const platform::Publisher<T>& publisher, platform::Clock::Duration interval,
                                          platform::DispatchQueue& queue, std::shared_ptr<platform::Clock> clock = nullptr) {
    auto first = firstValue(publisher);
    auto rest = droppingFirst(publisher).throttle(interval, queue, true, clock);
    return platform::Publisher<T>([first, rest](platform::Subscriber<T> subscriber) {
        // The first value, then the rest: the rest subscription starts only after the first one has finished.
        auto holder = std::make_shared<platform::AnyCancellable>();
        auto firstSubscription = first.subscribe(
            {subscriber.receiveValue, [rest, subscriber, holder](const platform::Completion& completion) {
                 if (completion.isFailure()) {
                     if (subscriber.receiveCompletion) subscriber.receiveCompletion(completion);
                     return;
                 }
                 *holder = rest.subscribe(subscriber);
             }});
        return platform::AnyCancellable([firstSubscription = std::make_shared<platform::AnyCancellable>(
                                             std::move(firstSubscription)),
                                         holder]() mutable {
            firstSubscription->cancel();
            holder->cancel();
        });
    });
}

/// Keeps `binding` in step with `publisher` for as long as `view` lives: its first value at once, then at most
/// one value per `interval` (the latest) on `queue`; a value equal to the binding's current one is not written.
/// Without a publisher nothing changes.
template <class T>
void syncBinding(QObject* view, Binding<T> binding, const std::optional<platform::Publisher<T>>& publisher,
                 platform::Clock::Duration interval, platform::DispatchQueue& queue,
                 std::shared_ptr<platform::Clock> clock = nullptr) {
    if (!publisher) return;
    detail::keepAlive(view, firstThenThrottled(*publisher, interval, queue, clock).sink([binding](const T& value) {
        if (!(binding.get() == value)) binding.set(value);
    }));
}

/// The same for every value, with `isDuplicate(received, current)` deciding what is not written.
template <class T>
void syncBinding(QObject* view, Binding<T> binding, const std::optional<platform::Publisher<T>>& publisher,
                 std::function<bool(const T&, const T&)> isDuplicate = {}) {
    if (!publisher) return;
    detail::keepAlive(view, publisher->sink([binding, isDuplicate](const T& value) {
        const bool duplicate = isDuplicate ? isDuplicate(value, binding.get()) : binding.get() == value;
        if (!duplicate) binding.set(value);
    }));
}

/// Assigns the publisher's first value and then its throttled values (consecutive duplicates removed) to the
/// binding; ends when the returned subscription is cancelled or dropped.
template <class T>
platform::AnyCancellable assignToBinding(const platform::Publisher<T>& publisher, Binding<T> binding,
                                         platform::Clock::Duration interval, platform::DispatchQueue& queue,
                                         std::shared_ptr<platform::Clock> clock = nullptr) {
    return firstThenThrottled(publisher, interval, queue, clock).removeDuplicates().sink([binding](const T& value) {
        binding.set(value);
    });
}

}  // namespace brenlow
