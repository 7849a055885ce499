#pragma once

#include <memory>
#include <utility>

#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace platform {

/// A published property of an observable object.
///
/// Writing it (set, or modify for an in-place change) first fires the owner's will-change signal, then stores
/// the new value, then delivers it to the subscribers of publisher(): like every subject here, subscribers see
/// the value after it is stored. publisher() emits the current value at subscription, then every write.
/// Confined to its owner's thread (no locks), like the owner.
template <class T>
class Published {
public:
    explicit Published(T initial = T{}, const ObservableObjectPublisher* owner = nullptr)
        : state_(std::make_shared<State>(std::move(initial))), owner_(owner) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return state_->value; }
    operator const T&() const { return state_->value; }

    void set(T value) {
        if (owner_) owner_->send();
        state_->value = std::move(value);
        state_->changes.send(state_->value);
    }
    Published& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    /// Changes the value in place (an append, say); announced and delivered as one write.
    template <class F>
    void modify(F change) {
        T copy = state_->value;
        change(copy);
        set(std::move(copy));
    }

    Publisher<T> publisher() const {
        std::weak_ptr<State> weak = state_;
        return Publisher<T>([weak](Subscriber<T> subscriber) {
            auto state = weak.lock();
            if (!state) return AnyCancellable{};
            subscriber.receiveValue(state->value);
            return state->changes.publisher().subscribe(std::move(subscriber));
        });
    }

    /// Writes every value of `source` into this property, for as long as the property lives (a new binding
    /// replaces the old one).
    void assign(const Publisher<T>& source) {
        binding_ = source.sink([this](const T& value) { set(value); });
    }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        PassthroughSubject<T> changes;
    };
    std::shared_ptr<State> state_;
    const ObservableObjectPublisher* owner_;
    AnyCancellable binding_;  // declared last: ends before the state it writes to
};

}  // namespace platform
