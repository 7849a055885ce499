#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "Platform/Core/Publishers/Publisher.hpp"

namespace platform {

/// The latest values of all sources as one tuple, in argument order. Emits nothing until every source has emitted
/// at least once, then once for every later value of any of them (on that source's thread). Fails as soon as one
/// source fails (the others are cancelled); finishes when all have finished.
template <class... Ts>
Publisher<std::tuple<Ts...>> combineLatest(const Publisher<Ts>&... sources) {
    static_assert(sizeof...(Ts) >= 2, "combineLatest needs at least two publishers");
    using Out = std::tuple<Ts...>;
    return Publisher<Out>([sources = std::make_tuple(sources...)](Subscriber<Out> down) {
        struct State {
            std::mutex mutex;
            std::tuple<std::optional<Ts>...> latest;
            std::size_t finished = 0;
            detail::CancellableSet subscriptions;
        };
        auto state = std::make_shared<State>();
        auto subscribeAt = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            using V = std::tuple_element_t<I, std::tuple<Ts...>>;
            const auto id = state->subscriptions.reserve();
            state->subscriptions.attach(
                id, std::get<I>(sources).subscribe(Subscriber<V>{
                        [state, down](const V& value) {
                            std::optional<Out> combined;
                            {
                                std::lock_guard lock(state->mutex);
                                std::get<I>(state->latest) = value;
                                const bool all = std::apply([](const auto&... v) { return (v.has_value() && ...); },
                                                            state->latest);
                                if (all) combined = std::apply([](const auto&... v) { return Out(*v...); }, state->latest);
                            }
                            if (combined) down.receiveValue(*combined);
                        },
                        [state, down](const Completion& c) {
                            if (c.isFailure()) {
                                state->subscriptions.cancelAll();
                                down.receiveCompletion(c);
                                return;
                            }
                            bool all;
                            {
                                std::lock_guard lock(state->mutex);
                                all = ++state->finished == sizeof...(Ts);
                            }
                            if (all) down.receiveCompletion(c);
                        }}));
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (subscribeAt(std::integral_constant<std::size_t, I>{}), ...);
        }(std::index_sequence_for<Ts...>{});
        return AnyCancellable([state] { state->subscriptions.cancelAll(); });
    });
}

}  // namespace platform
