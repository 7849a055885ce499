#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "Platform/Core/Publishers/Publisher.hpp"
#include "Platform/Core/Publishers/SubjectCore.hpp"

namespace platform {

/// A subject that holds a current value: a new subscriber receives the current value at once, then every later
/// one.
///
/// Order: send() stores the value first and then delivers it, so value() read inside a subscriber's callback is
/// already the new value. send() may be called from any thread; subscribers are called on the sending thread.
/// Sends from different threads at the same time are delivered in no defined order. After a completion the value
/// no longer changes and new subscribers receive only the completion. Copies share one value and subscriber list.
template <class T>
class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial) : state_(std::make_shared<State>(std::move(initial))) {}

    T value() const {
        std::lock_guard lock(state_->core->mutex());
        return state_->value;
    }
    void send(const T& value) const {
        state_->core->sendValue(value, [&] { state_->value = value; });
    }
    void send(const Completion& completion) const { state_->core->sendCompletion(completion); }

    Publisher<T> publisher() const {
        std::weak_ptr<State> weak = state_;
        return Publisher<T>([weak](Subscriber<T> subscriber) {
            auto state = weak.lock();
            if (!state) return AnyCancellable{};
            // The initial value is read under the subscriber list's lock, which send() also takes to store.
            return state->core->add(std::move(subscriber), [raw = state.get()] { return std::optional<T>(raw->value); });
        });
    }
    operator Publisher<T>() const { return publisher(); }

    bool hasSubscribers() const { return state_->core->hasSubscribers(); }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        std::shared_ptr<detail::SubjectCore<T>> core = std::make_shared<detail::SubjectCore<T>>();
        T value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
