/*
 * Joins several publishers of one value type into one. The vector overload does the work, and the
 * variadic one packs its arguments into a vector for it. Each subscription has its own state, used
 * by the completion callbacks and the returned handle, while values go straight to the subscriber
 * without touching it.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Core/Publishers/Publisher.hpp"

namespace platform {

/// The values of all sources in arrival order (each on its source's thread). Fails as soon as one source fails
/// (the others are cancelled); finishes when all have finished, at once for no sources.
template <class T>
Publisher<T> merge(std::vector<Publisher<T>> sources) {
    return Publisher<T>([sources = std::move(sources)](Subscriber<T> down) {
        // Without sources no completion callback would ever run, so the finish has to be sent
        // here.
        if (sources.empty()) {
            down.receiveCompletion(Completion::finished());
            return AnyCancellable{};
        }
        struct State {
            std::mutex mutex;
            std::size_t finished = 0;
            detail::CancellableSet subscriptions;
        };
        auto state = std::make_shared<State>();
        const std::size_t total = sources.size();
        for (const auto& source : sources) {
            // Reserved before subscribing because a source may fail inside subscribe. cancelAll
            // then empties the set, and attach cancels the late handle instead of storing it.
            const auto id = state->subscriptions.reserve();
            state->subscriptions.attach(id, source.subscribe({down.receiveValue, [state, down, total](const Completion& c) {
                                                                  if (c.isFailure()) {
                                                                      state->subscriptions.cancelAll();
                                                                      down.receiveCompletion(c);
                                                                      return;
                                                                  }
                                                                  bool all;
                                                                  {
                                                                      std::lock_guard lock(state->mutex);
                                                                      // Counting and comparing under one lock lets exactly
                                                                      // one callback see the total. With three sources
                                                                      // that finish while being subscribed, the count goes
                                                                      // 1, 2, 3 and only the third completes.
                                                                      all = ++state->finished == total;
                                                                  }
                                                                  if (all) down.receiveCompletion(c);
                                                              }}));
        }
        return AnyCancellable([state] { state->subscriptions.cancelAll(); });
    });
}

template <class T, class... Rest>
Publisher<T> merge(const Publisher<T>& first, const Rest&... rest) {
    // Converting each argument lets the later ones be subjects as well as publishers.
    return merge(std::vector<Publisher<T>>{first, Publisher<T>(rest)...});
}

}  // namespace platform
