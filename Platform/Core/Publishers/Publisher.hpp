#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/Completion.hpp"

namespace platform {

/// The two callbacks of one subscription. `receiveCompletion` may be empty.
template <class T>
struct Subscriber {
    std::function<void(const T&)> receiveValue;
    std::function<void(const Completion&)> receiveCompletion;
};

/// A previous-and-current pair; `previous` is absent for the first value.
template <class T>
struct PreviousCurrentPair {
    std::optional<T> previous;
    T current;
    bool operator==(const PreviousCurrentPair&) const = default;
};

/// A previous-and-current pair that started from an initial value, so both are always present.
template <class T>
struct PreviousCurrentValues {
    T previous;
    T current;
    bool operator==(const PreviousCurrentValues&) const = default;
};

namespace detail {

/// The delivery rules every subscription obeys: no value after the completion, at most one completion, and
/// nothing at all once the subscription is cancelled.
template <class T>
class Gate {
public:
    explicit Gate(Subscriber<T> subscriber) : subscriber_(std::move(subscriber)) {}
    void value(const T& value) const {
        if (!closed_.load(std::memory_order_acquire) && subscriber_.receiveValue) subscriber_.receiveValue(value);
    }
    void complete(const Completion& completion) {
        if (!closed_.exchange(true, std::memory_order_acq_rel) && subscriber_.receiveCompletion)
            subscriber_.receiveCompletion(completion);
    }
    void close() { closed_.store(true, std::memory_order_release); }

private:
    Subscriber<T> subscriber_;
    std::atomic<bool> closed_{false};
};

/// Several subscriptions ended as one (the inner subscriptions of flatMap, the sources of merge and
/// combineLatest).
class CancellableSet {
public:
    using ID = std::uint64_t;
    ID reserve() {
        std::lock_guard lock(mutex_);
        const ID id = nextID_++;
        if (!cancelled_) live_.emplace(id, AnyCancellable{});
        return id;
    }
    /// Stores the handle for a reserved id, unless that entry has ended meanwhile (then the handle is dropped).
    void attach(ID id, AnyCancellable handle) {
        std::unique_lock lock(mutex_);
        if (auto it = live_.find(id); it != live_.end()) {
            it->second = std::move(handle);
            return;
        }
        lock.unlock();
        handle.cancel();
    }
    void remove(ID id) {
        AnyCancellable handle;
        {
            std::lock_guard lock(mutex_);
            auto it = live_.find(id);
            if (it == live_.end()) return;
            handle = std::move(it->second);
            live_.erase(it);
        }
        // Dropped outside the lock: cancelling may reach back into this set.
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return live_.size();
    }
    void cancelAll() {
        std::map<ID, AnyCancellable> ending;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            ending.swap(live_);
        }
    }

private:
    mutable std::mutex mutex_;
    std::map<ID, AnyCancellable> live_;
    ID nextID_ = 1;
    bool cancelled_ = false;
};

}  // namespace detail

/// A type-erased source of values over time, in the style of a reactive publisher framework.
///
/// Delivery rules, the same for every publisher and operator here:
/// - values arrive on the thread that produced them, unless receiveOn/debounce/throttle move them to a queue;
/// - after a completion (finished or failed) nothing else arrives; after the subscription's AnyCancellable is
///   cancelled or dropped no new delivery starts;
/// - demand is unlimited: a subscriber receives every value;
/// - a subject stores a new value first and then delivers it, so a subscriber that reads the subject (or a
///   Published property) inside its callback sees the new value. Will-change signals of observable objects are
///   the one exception by design: they carry no value and fire before the change is stored.
/// Publishers are cheap to copy; every subscription gets its own operator state.
template <class T>
class Publisher {
public:
    using Output = T;
    using SubscribeFunction = std::function<AnyCancellable(Subscriber<T>)>;

    /// A publisher that never emits and never completes.
    Publisher() : Publisher(SubscribeFunction([](Subscriber<T>) { return AnyCancellable{}; })) {}
    explicit Publisher(SubscribeFunction subscribe)
        : subscribe_(std::make_shared<const SubscribeFunction>(std::move(subscribe))) {}

    static Publisher never() { return Publisher(); }
    /// Finishes at once without emitting.
    static Publisher empty() {
        return Publisher([](Subscriber<T> s) {
            if (s.receiveCompletion) s.receiveCompletion(Completion::finished());
            return AnyCancellable{};
        });
    }
    /// Emits one value, then finishes.
    static Publisher just(T value) {
        return Publisher([value = std::move(value)](Subscriber<T> s) {
            s.receiveValue(value);
            if (s.receiveCompletion) s.receiveCompletion(Completion::finished());
            return AnyCancellable{};
        });
    }
    /// Fails at once.
    static Publisher fail(std::exception_ptr error) {
        return Publisher([error](Subscriber<T> s) {
            if (s.receiveCompletion) s.receiveCompletion(Completion::failed(error));
            return AnyCancellable{};
        });
    }

    AnyCancellable subscribe(Subscriber<T> subscriber) const {
        auto gate = std::make_shared<detail::Gate<T>>(std::move(subscriber));
        auto upstream = std::make_shared<AnyCancellable>((*subscribe_)(Subscriber<T>{
            [gate](const T& value) { gate->value(value); },
            [gate](const Completion& completion) { gate->complete(completion); }}));
        return AnyCancellable([gate, upstream] {
            gate->close();
            upstream->cancel();
        });
    }
    AnyCancellable sink(std::function<void(const T&)> receiveValue) const {
        return subscribe({std::move(receiveValue), nullptr});
    }
    AnyCancellable sink(std::function<void(const Completion&)> receiveCompletion,
                        std::function<void(const T&)> receiveValue) const {
        return subscribe({std::move(receiveValue), std::move(receiveCompletion)});
    }

    template <class F>
    auto map(F transform) const -> Publisher<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Publisher<U>([self = *this, transform](Subscriber<U> down) {
            return self.subscribe({[down, transform](const T& value) mutable { down.receiveValue(transform(value)); },
                                   down.receiveCompletion});
        });
    }

    template <class F>
    Publisher filter(F isIncluded) const {
        return Publisher([self = *this, isIncluded](Subscriber<T> down) {
            return self.subscribe({[down, isIncluded](const T& value) mutable {
                                       if (isIncluded(value)) down.receiveValue(value);
                                   },
                                   down.receiveCompletion});
        });
    }

    /// Maps and drops the values for which `transform` gives no value.
    template <class F>
    auto compactMap(F transform) const
        -> Publisher<typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type> {
        using U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type;
        return Publisher<U>([self = *this, transform](Subscriber<U> down) {
            return self.subscribe({[down, transform](const T& value) mutable {
                                       if (auto mapped = transform(value)) down.receiveValue(std::move(*mapped));
                                   },
                                   down.receiveCompletion});
        });
    }

    /// Drops a value equal (by `isDuplicate(previous, value)`) to the one passed on before it.
    template <class F>
    Publisher removeDuplicates(F isDuplicate) const {
        return Publisher([self = *this, isDuplicate](Subscriber<T> down) {
            struct State {
                std::mutex mutex;
                std::optional<T> last;
            };
            auto state = std::make_shared<State>();
            return self.subscribe({[down, isDuplicate, state](const T& value) mutable {
                                       {
                                           std::lock_guard lock(state->mutex);
                                           if (state->last && isDuplicate(*state->last, value)) return;
                                           state->last = value;
                                       }
                                       down.receiveValue(value);
                                   },
                                   down.receiveCompletion});
        });
    }
    Publisher removeDuplicates() const {
        return removeDuplicates([](const T& a, const T& b) { return a == b; });
    }

    /// Pairs every value with the one before it; the first pair has no previous value.
    Publisher<PreviousCurrentPair<T>> withPrevious() const {
        using Pair = PreviousCurrentPair<T>;
        return Publisher<Pair>([self = *this](Subscriber<Pair> down) {
            struct State {
                std::mutex mutex;
                std::optional<T> last;
            };
            auto state = std::make_shared<State>();
            return self.subscribe({[down, state](const T& value) {
                                       Pair pair{std::nullopt, value};
                                       {
                                           std::lock_guard lock(state->mutex);
                                           pair.previous = std::exchange(state->last, value);
                                       }
                                       down.receiveValue(pair);
                                   },
                                   down.receiveCompletion});
        });
    }
    /// Pairs every value with the one before it, the first with `initial`.
    Publisher<PreviousCurrentValues<T>> withPrevious(T initial) const {
        using Pair = PreviousCurrentValues<T>;
        return Publisher<Pair>([self = *this, initial](Subscriber<Pair> down) {
            struct State {
                explicit State(T initial) : last(std::move(initial)) {}
                std::mutex mutex;
                T last;
            };
            auto state = std::make_shared<State>(initial);
            return self.subscribe({[down, state](const T& value) {
                                       Pair pair{value, value};
                                       {
                                           std::lock_guard lock(state->mutex);
                                           pair.previous = std::exchange(state->last, value);
                                       }
                                       down.receiveValue(pair);
                                   },
                                   down.receiveCompletion});
        });
    }

    /// Subscribes to the publisher `transform` gives for every value, any number at once, and passes on all their
    /// values. Finishes when this publisher and every inner one have finished; fails when any of them fails.
    template <class F>
    auto flatMap(F transform) const
        -> Publisher<typename std::decay_t<std::invoke_result_t<F&, const T&>>::Output> {
        using U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::Output;
        return Publisher<U>([self = *this, transform](Subscriber<U> down) {
            struct State {
                std::mutex mutex;
                bool upstreamFinished = false;
                detail::CancellableSet inners;
            };
            auto state = std::make_shared<State>();
            auto finishIfDone = [state, down] {
                bool done;
                {
                    std::lock_guard lock(state->mutex);
                    done = state->upstreamFinished && state->inners.count() == 0;
                }
                if (done) down.receiveCompletion(Completion::finished());
            };
            auto fail = [state, down](const Completion& failure) {
                state->inners.cancelAll();
                down.receiveCompletion(failure);
            };
            AnyCancellable upstream = self.subscribe(
                {[state, down, transform, finishIfDone, fail](const T& value) mutable {
                     Publisher<U> inner = transform(value);
                     const auto id = state->inners.reserve();
                     state->inners.attach(id, inner.subscribe({down.receiveValue,
                                                               [state, id, finishIfDone, fail](const Completion& c) {
                                                                   if (c.isFailure()) return fail(c);
                                                                   state->inners.remove(id);
                                                                   finishIfDone();
                                                               }}));
                 },
                 [state, finishIfDone, fail](const Completion& c) {
                     if (c.isFailure()) return fail(c);
                     {
                         std::lock_guard lock(state->mutex);
                         state->upstreamFinished = true;
                     }
                     finishIfDone();
                 }});
            auto up = std::make_shared<AnyCancellable>(std::move(upstream));
            return AnyCancellable([state, up] {
                up->cancel();
                state->inners.cancelAll();
            });
        });
    }

    /// Delivers values and the completion on `queue`, in order.
    Publisher receiveOn(DispatchQueue& queue) const {
        return Publisher([self = *this, target = queue.weakReference()](Subscriber<T> down) {
            return self.subscribe(
                {[target, down](const T& value) {
                     target.deliver([down, value] { down.receiveValue(value); }, AlarmDelivery::post);
                 },
                 [target, down](const Completion& c) {
                     target.deliver([down, c] { down.receiveCompletion(c); }, AlarmDelivery::post);
                 }});
        });
    }

    /// Passes a value on, on `queue`, once `interval` has passed without a newer one. A pending value is still
    /// delivered when the source finishes (before the completion); a failure drops it. `clock`: none takes the
    /// queue's clock.
    Publisher debounce(Clock::Duration interval, DispatchQueue& queue, std::shared_ptr<Clock> clock = nullptr) const {
        if (!clock) clock = queue.clock();
        return Publisher([self = *this, interval, target = queue.weakReference(), clock](Subscriber<T> down) {
            struct State {
                std::mutex mutex;
                std::optional<T> pending;
                std::uint64_t generation = 0;
                Clock::AlarmID alarm = 0;
            };
            auto state = std::make_shared<State>();
            auto takePending = [state](std::optional<std::uint64_t> generation) {
                std::lock_guard lock(state->mutex);
                std::optional<T> value;
                if (!generation || *generation == state->generation) value = std::exchange(state->pending, std::nullopt);
                return value;
            };
            AnyCancellable upstream = self.subscribe(
                {[state, down, interval, target, clock, takePending](const T& value) {
                     std::lock_guard lock(state->mutex);
                     state->pending = value;
                     const auto generation = ++state->generation;
                     if (state->alarm) clock->cancelAlarm(state->alarm);
                     state->alarm = clock->scheduleAlarm(
                         clock->monotonicNow() + interval, Clock::Duration::zero(),
                         [down, target, generation, takePending](AlarmDelivery delivery) {
                             target.deliver(
                                 [down, generation, takePending] {
                                     if (auto due = takePending(generation)) down.receiveValue(*due);
                                 },
                                 delivery);
                         });
                 },
                 [state, down, target, clock, takePending](const Completion& c) {
                     {
                         std::lock_guard lock(state->mutex);
                         if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
                     }
                     target.deliver(
                         [down, c, takePending] {
                             auto pending = takePending(std::nullopt);
                             if (pending && c.isFinished()) down.receiveValue(*pending);
                             down.receiveCompletion(c);
                         },
                         AlarmDelivery::post);
                 }});
            auto up = std::make_shared<AnyCancellable>(std::move(upstream));
            return AnyCancellable([state, up, clock] {
                up->cancel();
                std::lock_guard lock(state->mutex);
                if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
            });
        });
    }

    /// Passes on at most one value per `interval`, on `queue`: a value that arrives while no interval is open is
    /// delivered at once and opens one; at the end of an interval the value collected during it (the latest when
    /// `latest` is true, else the first) is delivered and opens the next. A collected value is still delivered
    /// when the source finishes; a failure drops it. `clock`: none takes the queue's clock.
    Publisher throttle(Clock::Duration interval, DispatchQueue& queue, bool latest,
                       std::shared_ptr<Clock> clock = nullptr) const {
        if (!clock) clock = queue.clock();
        return Publisher([self = *this, interval, target = queue.weakReference(), clock, latest](Subscriber<T> down) {
            struct State {
                std::mutex mutex;
                std::optional<T> pending;
                bool windowOpen = false;
                bool ended = false;
                Clock::AlarmID alarm = 0;
                std::function<void()> openWindow;  // set below; called with mutex held
            };
            auto state = std::make_shared<State>();
            std::weak_ptr<State> weakState = state;
            state->openWindow = [weakState, interval, target, clock, down] {
                auto state = weakState.lock();
                state->windowOpen = true;
                state->alarm = clock->scheduleAlarm(
                    clock->monotonicNow() + interval, Clock::Duration::zero(),
                    [weakState, target, down](AlarmDelivery delivery) {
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
            AnyCancellable upstream = self.subscribe(
                {[state, down, target, latest](const T& value) {
                     {
                         std::lock_guard lock(state->mutex);
                         if (state->windowOpen) {
                             if (latest || !state->pending) state->pending = value;
                             return;
                         }
                         state->openWindow();
                     }
                     target.deliver([down, value] { down.receiveValue(value); }, AlarmDelivery::post);
                 },
                 [state, down, target, clock](const Completion& c) {
                     std::optional<T> pending;
                     {
                         std::lock_guard lock(state->mutex);
                         state->ended = true;
                         if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
                         pending = std::exchange(state->pending, std::nullopt);
                     }
                     target.deliver(
                         [down, c, pending] {
                             if (pending && c.isFinished()) down.receiveValue(*pending);
                             down.receiveCompletion(c);
                         },
                         AlarmDelivery::post);
                 }});
            auto up = std::make_shared<AnyCancellable>(std::move(upstream));
            // The subscription owns the operator state; the alarms only refer to it weakly.
            return AnyCancellable([state, up, clock] {
                up->cancel();
                std::lock_guard lock(state->mutex);
                state->ended = true;
                if (state->alarm) clock->cancelAlarm(std::exchange(state->alarm, 0));
            });
        });
    }

private:
    std::shared_ptr<const SubscribeFunction> subscribe_;
};

}  // namespace platform
