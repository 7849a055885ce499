#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

/// The first value at once, on the thread it comes on; after it at most one value per `interval` (the latest)
/// on `queue`. The first value opens the first interval, so a burst gives its first value at once and its last
/// one when the interval ends, and nothing in between. One subscription to `publisher`: a publisher that replays
/// its current value delivers it once, and a value that follows the first is never lost. When the source
/// finishes, a value still collected is delivered before the completion; a failure drops it.
template <class T>
platform::Publisher<T> firstThenThrottled(const platform::Publisher<T>& publisher, platform::Clock::Duration interval,
                                          platform::DispatchQueue& queue, std::shared_ptr<platform::Clock> clock = nullptr) {
    if (!clock) clock = queue.clock();
    return platform::Publisher<T>([publisher, interval, target = queue.weakReference(),
                                   clock](platform::Subscriber<T> down) {
        struct State {
            std::mutex mutex;
            bool seenFirst = false;
            std::optional<T> pending;
            bool windowOpen = false;
            bool ended = false;
            platform::Clock::AlarmID alarm = 0;
            std::function<void()> openWindow;  // called with the mutex held
        };
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weakState = state;
        state->openWindow = [weakState, interval, target, clock, down] {
            auto state = weakState.lock();
            state->windowOpen = true;
            state->alarm = clock->scheduleAlarm(
                clock->monotonicNow() + interval, platform::Clock::Duration::zero(),
                [weakState, target, down](platform::AlarmDelivery delivery) {
                    target.deliver(
                        [weakState, down] {
                            auto state = weakState.lock();
                            if (!state) return;
                            std::optional<T> due;
                            {
                                std::lock_guard lock(state->mutex);
                                state->alarm = 0;
                                if (state->ended) return;
                                due = std::exchange(state->pending, std::nullopt);
                                if (due) state->openWindow();
                                else state->windowOpen = false;
                            }
                            if (due) down.receiveValue(*due);
                        },
                        delivery);
                });
        };
        platform::AnyCancellable upstream = publisher.subscribe(
            {[state, down, target](const T& value) {
                 bool first = false;
                 {
                     std::lock_guard lock(state->mutex);
                     if (state->ended) return;
                     if (state->windowOpen) {
                         state->pending = value;
                         return;
                     }
                     first = !std::exchange(state->seenFirst, true);
                     state->openWindow();
                 }
                 if (first) down.receiveValue(value);
                 else target.deliver([down, value] { down.receiveValue(value); }, platform::AlarmDelivery::post);
             },
             [state, down, target, clock](const platform::Completion& completion) {
                 std::optional<T> pending;
                 {
                     std::lock_guard lock(state->mutex);
                     state->ended = true;
                     if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
                     pending = std::exchange(state->pending, std::nullopt);
                 }
                 if (!down.receiveCompletion && !pending) return;
                 target.deliver(
                     [down, completion, pending] {
                         if (pending && completion.isFinished()) down.receiveValue(*pending);
                         if (down.receiveCompletion) down.receiveCompletion(completion);
                     },
                     platform::AlarmDelivery::post);
             }});
        auto up = std::make_shared<platform::AnyCancellable>(std::move(upstream));
        // The subscription owns the operator state; the alarms only refer to it weakly.
        return platform::AnyCancellable([state, up, clock] {
            up->cancel();
            std::lock_guard lock(state->mutex);
            state->ended = true;
            if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
        });
    });
}

/// Passes the first value on and drops each later value equal to the later value before it: consecutive
/// duplicates are removed from everything after the first value, which takes no part in the comparison.
template <class T>
platform::Publisher<T> removingDuplicatesAfterFirst(const platform::Publisher<T>& publisher) {
    return platform::Publisher<T>([publisher](platform::Subscriber<T> down) {
        struct State {
            std::mutex mutex;
            bool seenFirst = false;
            std::optional<T> last;
        };
        auto state = std::make_shared<State>();
        return publisher.subscribe({[state, down](const T& value) {
                                        {
                                            std::lock_guard lock(state->mutex);
                                            if (state->seenFirst) {
                                                if (state->last && *state->last == value) return;
                                                state->last = value;
                                            }
                                            state->seenFirst = true;
                                        }
                                        down.receiveValue(value);
                                    },
                                    down.receiveCompletion});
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
