#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "KorvelDaemonStats/Engine/StatsSubscriptionSink.hpp"
#include "KorvelDaemonStats/Hub/StatsCollectorHub.hpp"
#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionKey.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/DispatchTimer.hpp"

namespace korvel {

// Keeps the clients' leased statistic subscriptions and serves each on the ticks of its frequency from one
// collection per tick. Every entry point only enqueues on the engine's serial queue, which alone touches the
// subscriptions, the tick timer and the collector hub.
//
// Ticks come once a second while subscriptions exist. A tick counter runs through a cycle of 48 ticks (the
// least common multiple of all frequencies' periods), resting on its last value whenever the engine is idle or
// refreshed, so that the next tick is cycle 0 and serves everybody. A subscription not renewed for more than
// 90 s is dropped and its stream finished.
//
// A subscription (or changed renewal) whose immediate batch made a collector that measures between two readings
// (processor, processes, drive statistics) gets those figures only from that collector's next reading: it is
// served once more `followUpDelay` later, unless a tick has served it first, so that its first figures do not
// wait for the next tick of its frequency.
class StatsEngine : public std::enable_shared_from_this<StatsEngine> {
public:
    struct Subscription {
        StatsSubscriptionRequest request;
        StatsSubscriptionSink sink;
        Date renewedAt;
        // The immediate batch made a collector whose first figures need a second reading, and no batch has
        // been sent since.
        bool followUpDue = false;
    };

    static constexpr std::string_view queueLabel = "org.brenlow.KorvelDaemon.StatsEngine";
    static constexpr double subscriptionLeaseDuration = 90;
    static constexpr double followUpDelay = 0.15;

    // Without a clock, the system clock; without a factory, the collectors that read this machine.
    static std::shared_ptr<StatsEngine> create(std::shared_ptr<platform::Clock> clock = nullptr,
                                               std::optional<StatsCollectorFactory> collectors = std::nullopt);
    ~StatsEngine();
    StatsEngine(const StatsEngine&) = delete;
    StatsEngine& operator=(const StatsEngine&) = delete;

    // `send` returns whether its stream is still there (a stream that cannot tell returns nothing): a
    // subscription whose stream is gone ends at once, without waiting for its lease to run out.
    template <class Send>
    void subscribe(StatsSubscriptionRequest request, Send send, std::function<void()> finish);
    void subscribe(StatsSubscriptionRequest request, StatsSubscriptionSink sink);
    void updateSubscription(StatsSubscriptionRequest request);
    void unsubscribe(StatsSubscriptionKey key);
    // Before system sleep: ticks do nothing until handleWake.
    void prepareForSleep();
    // After wake: every lease renewed, every subscriber served at once and again one tick interval later.
    void handleWake();

    // Ends every subscription (each stream finished, as by unsubscribe) and stays idle; for the daemon's
    // shutdown, after its services stopped accepting.
    void unsubscribeAll();

    // Waits until the work enqueued before this call has run.
    void waitForPendingWork();

    // The engine's state as its queue sees it, for tests and diagnostics.
    struct State {
        std::size_t subscriptionCount = 0;
        bool timerActive = false;
        std::int64_t cycle = 0;
        bool isSleeping = false;
        StatsCollectorHub::Occupancy collectors;
    };
    State state();

private:
    StatsEngine(std::shared_ptr<platform::Clock> clock, StatsCollectorFactory collectors);

    Date now() const;
    void registerSubscription(StatsSubscriptionRequest request, StatsSubscriptionSink sink);
    void renewSubscription(const StatsSubscriptionRequest& request);
    void removeSubscription(const StatsSubscriptionKey& key);
    void pruneExpiredSubscriptions(Date now);
    bool isLeaseExpired(const Subscription& subscription, Date now) const;
    void reconfigureHub();
    void sendImmediateBatch(Subscription* subscription);
    void sendFollowUpBatch(const StatsSubscriptionKey& key);
    // False when the subscription's stream has gone away.
    bool deliver(const Subscription& subscription, const StatsCollectionSnapshot& snapshot);
    void endGoneSubscriptions(const std::vector<StatsSubscriptionKey>& keys);
    void finish(const Subscription& subscription);
    void startTimerIfNeeded();
    void stopTimerIfIdle();
    void tick(Date now);
    void enterSleep();
    void resetCollectorsAndRefreshSubscriptions(std::string_view reason);
    void refreshAllSubscriptions();

    std::shared_ptr<platform::Clock> clock_;
    platform::DispatchQueue queue_;  // declared before the state it guards, so it is destroyed after it
    StatsCollectorHub collectorHub_;
    const double wakeRefreshDelay_;
    const double baseTickInterval_;
    const std::int64_t cycleLength_;
    std::unordered_map<StatsSubscriptionKey, Subscription> subscriptions_;
    std::unique_ptr<platform::DispatchTimer> timer_;
    std::int64_t cycle_;
    bool isSleeping_ = false;
};

template <class Send>
void StatsEngine::subscribe(StatsSubscriptionRequest request, Send send, std::function<void()> finish) {
    if constexpr (std::is_void_v<std::invoke_result_t<Send&, const StatsUpdateBatch&>>) {
        subscribe(std::move(request), StatsSubscriptionSink{[send = std::move(send)](const StatsUpdateBatch& batch) mutable {
                                                                send(batch);
                                                                return true;
                                                            },
                                                            std::move(finish)});
    } else {
        subscribe(std::move(request), StatsSubscriptionSink{std::move(send), std::move(finish)});
    }
}

}  // namespace korvel
