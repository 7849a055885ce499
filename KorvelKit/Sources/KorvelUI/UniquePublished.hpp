#pragma once

#include <memory>
#include <utility>

#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace korvel {

// A published property of an observable object that announces only real changes: writing a value equal to the
// current one does nothing (no will-change signal, no delivery); a different value fires the owner's signal
// once, is stored, then delivered. publisher() emits the current value at subscription, then every change.
// Confined to the owner's thread, like the owner.
template <class T>
class UniquePublished {
public:
    explicit UniquePublished(T initial = T{}, const platform::ObservableObjectPublisher* owner = nullptr)
        : state_(std::make_shared<State>(std::move(initial))), owner_(owner) {}
    UniquePublished(const UniquePublished&) = delete;
    UniquePublished& operator=(const UniquePublished&) = delete;

    const T& get() const { return state_->value; }
    operator const T&() const { return state_->value; }

    // Whether the value changed.
    bool set(T value) {
        if (value == state_->value) return false;
        if (owner_) owner_->send();
        state_->value = std::move(value);
        state_->changes.send(state_->value);
        return true;
    }
    // An in-place change that leaves the value equal announces nothing.
    template <class F>
    bool modify(F change) {
        T copy = state_->value;
        change(copy);
        return set(std::move(copy));
    }

    platform::Publisher<T> publisher() const {
        std::weak_ptr<State> weak = state_;
        return platform::Publisher<T>([weak](platform::Subscriber<T> subscriber) {
            auto state = weak.lock();
            if (!state) return platform::AnyCancellable{};
            subscriber.receiveValue(state->value);
            return state->changes.publisher().subscribe(std::move(subscriber));
        });
    }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        platform::PassthroughSubject<T> changes;
    };
    std::shared_ptr<State> state_;
    const platform::ObservableObjectPublisher* owner_;
};

}  // namespace korvel
