#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/CombineLatest.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"
#include "Platform/Core/Publishers/Merge.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Publishers/Published.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

// Operators over the platform publishers that the user-interface code shares.
namespace brenlow {

/// The throttle interval of the throttled assignments.
inline constexpr std::chrono::milliseconds kThrottledAssignInterval{50};

namespace detail {
/// A current-value subject holding `value` that emits it at once and never completes; the publisher keeps the
/// subject alive.
template <class T>
platform::Publisher<T> holding(T value) {
    platform::CurrentValueSubject<T> subject(std::move(value));
    return platform::Publisher<T>([subject](platform::Subscriber<T> subscriber) {
        return subject.publisher().subscribe(std::move(subscriber));
    });
}
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

/// Writes the latest value of each 50 ms interval into `object->*member` on `queue` (the main queue unless a
/// test gives another), skipping the write when `isEqual(current, new)`. Holds `object` for as long as the
/// returned subscription lives.
template <class T, class Root, class Equal>
platform::AnyCancellable throttledAssign(const platform::Publisher<T>& publisher, std::shared_ptr<Root> object,
                                         T Root::*member, Equal isEqual,
                                         platform::DispatchQueue& queue = platform::DispatchQueue::main(),
                                         std::shared_ptr<platform::Clock> clock = nullptr) {
    return publisher.throttle(kThrottledAssignInterval, queue, true, std::move(clock))
        .sink([object = std::move(object), member, isEqual](const T& value) mutable {
            if (!isEqual((*object).*member, value)) (*object).*member = value;
        });
}
/// The same with the value type's equality.
template <class T, class Root>
platform::AnyCancellable throttledAssign(const platform::Publisher<T>& publisher, std::shared_ptr<Root> object,
                                         T Root::*member,
                                         platform::DispatchQueue& queue = platform::DispatchQueue::main(),
                                         std::shared_ptr<platform::Clock> clock = nullptr) {
    return throttledAssign(publisher, std::move(object), member, [](const T& a, const T& b) { return a == b; },
                           queue, std::move(clock));
}
/// Assigns every throttled value to `property`, without comparing; bound to the property's life.
template <class T>
void throttledAssign(const platform::Publisher<T>& publisher, platform::Published<T>& property,
                     platform::DispatchQueue& queue = platform::DispatchQueue::main(),
                     std::shared_ptr<platform::Clock> clock = nullptr) {
    property.assign(publisher.throttle(kThrottledAssignInterval, queue, true, std::move(clock)));
}

/// An empty event for every value.
template <class T>
platform::Publisher<platform::Void> mapToVoid(const platform::Publisher<T>& publisher) {
    return publisher.map([](const T&) { return platform::Void{}; });
}

/// Flat-maps to the publisher `transform` gives, or to one absent value when it gives none. Inner publishers of
/// optional values pass their values on unchanged; others are passed on as present values.
template <class T, class F>
auto flatMapOrNil(const platform::Publisher<T>& publisher, F transform) {
    using Inner = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type;  // a Publisher
    using InnerOutput = typename Inner::Output;
    if constexpr (detail::IsOptional<InnerOutput>::value) {
        return publisher.flatMap([transform](const T& value) mutable -> platform::Publisher<InnerOutput> {
            if (auto inner = transform(value)) return *inner;
            return detail::holding<InnerOutput>(std::nullopt);
        });
    } else {
        using Out = std::optional<InnerOutput>;
        return publisher.flatMap([transform](const T& value) mutable -> platform::Publisher<Out> {
            if (auto inner = transform(value)) return inner->map([](const InnerOutput& v) { return Out(v); });
            return detail::holding<Out>(std::nullopt);
        });
    }
}

/// Sends `willChange` once for every value.
template <class T>
platform::AnyCancellable forwardChanges(const platform::Publisher<T>& publisher,
                                        const platform::ObservableObjectPublisher& willChange) {
    return publisher.sink([willChange](const T&) { willChange.send(); });
}

/// All of them merged: values in arrival order, failing when any fails.
template <class T>
platform::Publisher<T> mergedPublisher(std::vector<platform::Publisher<T>> publishers) {
    return platform::merge(std::move(publishers));
}

/// Every output sequence with `transform` applied to each element, in order.
template <class Sequence, class F>
auto mapEach(const platform::Publisher<Sequence>& publisher, F transform) {
    using U = std::decay_t<std::invoke_result_t<F&, const typename Sequence::value_type&>>;
    return publisher.map([transform](const Sequence& values) mutable {
        std::vector<U> out;
        for (const auto& value : values) out.push_back(transform(value));
        return out;
    });
}

template <class T>
platform::Publisher<platform::PreviousCurrentPair<T>> withPrevious(const platform::Publisher<T>& publisher) {
    return publisher.withPrevious();
}
template <class T>
platform::Publisher<platform::PreviousCurrentValues<T>> withPrevious(const platform::Publisher<T>& publisher,
                                                                     T initial) {
    return publisher.withPrevious(std::move(initial));
}

/// The latest values of five publishers, through `transform` (receiver first); nothing until all have emitted.
template <class A, class B, class C, class D, class E, class F>
auto combineLatestOfFive(const platform::Publisher<A>& a, const platform::Publisher<B>& b,
                         const platform::Publisher<C>& c, const platform::Publisher<D>& d,
                         const platform::Publisher<E>& e, F transform) {
    return platform::combineLatest(platform::combineLatest(a, b, c, d), e)
        .map([transform](const std::tuple<std::tuple<A, B, C, D>, E>& pair) mutable {
            const auto& [four, fifth] = pair;
            return transform(std::get<0>(four), std::get<1>(four), std::get<2>(four), std::get<3>(four), fifth);
        });
}
template <class A, class B, class C, class D, class E>
platform::Publisher<std::tuple<A, B, C, D, E>> combineLatestOfFive(const platform::Publisher<A>& a,
                                                                   const platform::Publisher<B>& b,
                                                                   const platform::Publisher<C>& c,
                                                                   const platform::Publisher<D>& d,
                                                                   const platform::Publisher<E>& e) {
    return combineLatestOfFive(a, b, c, d, e, [](const A& va, const B& vb, const C& vc, const D& vd, const E& ve) {
        return std::make_tuple(va, vb, vc, vd, ve);
    });
}

/// Arrays of the latest values of the receiver and then each of `others`, in order.
template <class T>
platform::Publisher<std::vector<T>> combineLatestWithAll(const platform::Publisher<T>& receiver,
                                                         const std::vector<platform::Publisher<T>>& others) {
    platform::Publisher<std::vector<T>> accumulated = receiver.map([](const T& v) { return std::vector<T>{v}; });
    for (const auto& other : others) {
        accumulated = platform::combineLatest(accumulated, other)
                          .map([](const std::tuple<std::vector<T>, T>& pair) {
                              auto values = std::get<0>(pair);
                              values.push_back(std::get<1>(pair));
                              return values;
                          });
    }
    return accumulated;
}
template <class T, class... Rest>
platform::Publisher<std::vector<T>> combineLatestWithAll(const platform::Publisher<T>& receiver,
                                                         const platform::Publisher<T>& first, const Rest&... rest) {
    return combineLatestWithAll(receiver, std::vector<platform::Publisher<T>>{first, platform::Publisher<T>(rest)...});
}

/// Arrays of the latest values of all of them, in order; an empty collection finishes at once.
template <class T>
platform::Publisher<std::vector<T>> combineLatestAll(const std::vector<platform::Publisher<T>>& publishers) {
    if (publishers.empty()) return platform::Publisher<std::vector<T>>::empty();
    return combineLatestWithAll(publishers.front(),
                                std::vector<platform::Publisher<T>>(publishers.begin() + 1, publishers.end()));
}

}  // namespace brenlow
