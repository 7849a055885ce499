#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "KorvelFoundation/Coding/UUID.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

namespace korvel {

/// The element of a recovery wait: "reconnect now".
struct StatsClientRecoveryEvent {
    bool operator==(const StatsClientRecoveryEvent&) const = default;
};

/// Tells every running subscription attempt to reconnect (after a wake). Attempts register a continuation for
/// the time they wait, or a handler to call; the registrations live on one serial queue, and every operation only
/// enqueues work there, so a signal reaches exactly the registrations enqueued before it.
class StatsClientRecoverySignal : public std::enable_shared_from_this<StatsClientRecoverySignal> {
public:
    using Continuation = platform::AsyncStream<StatsClientRecoveryEvent>::Continuation;

    static std::shared_ptr<StatsClientRecoverySignal> create();

    /// Keeps `continuation` under `id` until its stream ends, which removes it.
    void registerContinuation(const UUID& id, Continuation continuation);
    /// Keeps `handler` under `id` until `remove(id)`; each signal calls it on the signal's queue, where it must
    /// only hand the news on (it must not block).
    void registerHandler(const UUID& id, std::function<void()> handler);
    void remove(const UUID& id);
    /// Yields one event into every registered continuation; they stay registered.
    void signal();
    /// How many registrations there are once the work enqueued so far has run.
    std::size_t registrationCount();

private:
    StatsClientRecoverySignal();

    std::map<UUID, std::function<void()>> registrations_;  // on queue_ only
    platform::DispatchQueue queue_;                        // declared last: drained before the map goes away
};

}  // namespace korvel
