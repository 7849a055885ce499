/*
 * Runs the subscription life cycle on one serial queue: public calls enqueue, and the private
 * methods change the map, the timer and the collector hub without locks. A new or changed
 * subscription is served at once, and after that the timer's tick collects for whichever
 * subscriptions are due and hands each its own batch through deliver. Whenever the set of
 * subscriptions changes, reconfigureHub tells the hub what is still wanted, and stopTimerIfIdle
 * returns the engine to its resting state once the last one is gone. Sleep drops the collectors
 * and silences the ticks; wake renews the leases and serves everybody again.
 */
#include "KorvelDaemonStats/Engine/StatsEngine.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "KorvelDaemonStats/Engine/StatsBatchAssembly.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"

namespace korvel {

namespace {

constexpr auto timerLeeway = std::chrono::milliseconds(200);

// How long the queue keeps its thread once drained: longer than a tick interval with its leeway (and a late
// wake-up on a loaded machine), so that the ticks share one thread instead of starting one each second (its
// start, its stack's pages touched anew and given back each time). It ends this long after the last work.
std::chrono::milliseconds queueThreadLinger(double tickInterval) {
    // The factor converts seconds to milliseconds and triples them: a tick interval of 1 s gives a
    // linger of 3000 ms.
    return std::chrono::milliseconds(static_cast<std::int64_t>(tickInterval * 3000.0));
}

// Several entries for one statistic collapse into one. The end position is only a hint that makes
// insertion cheap when entries come in ascending order; the result is right in any order.
std::set<WidgetStatistic> statisticsOf(const WidgetStatisticsSet& set) {
    std::set<WidgetStatistic> statistics;
    for (const auto& entry : set.entries) statistics.insert(statistics.end(), entry.first);
    return statistics;
}

// The cast cuts off whatever is finer than the clock's own unit.
platform::Clock::Duration seconds(double value) {
    return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(value));
}

// Whether a collection for these services made a collector that reports a difference from its previous
// reading, so that its first figures cover next to no time: the processor's usage, a process's share, a
// drive's rates (the volumes' sizes are read whole).
bool madeDifferenceCollector(const StatsCollectorHub::Occupancy& before, const StatsCollectorHub::Occupancy& after,
                             const std::set<DaemonService>& services) {
    // Only a collector that is present now and was absent before counts; one that already existed
    // has an earlier reading to measure from. A new storage collector matters only if drive
    // statistics were asked for.
    return (after.cpu && !before.cpu) || (after.process && !before.process) ||
           (after.storage && !before.storage && services.contains(DaemonService::storageStatistics));
}

std::string upperCased(std::string text) {
    // The parameter is unsigned because std::toupper is undefined for negative values other than
    // EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::shared_ptr<StatsEngine> StatsEngine::create(std::shared_ptr<platform::Clock> clock,
                                                 std::optional<StatsCollectorFactory> collectors) {
    // The clock is settled before the factory is made, so that the default collectors and the
    // engine share the same one. The constructor is private, which rules out std::make_shared
    // below.
    if (!clock) clock = platform::Clock::system();
    auto factory = collectors ? std::move(*collectors) : systemStatsCollectorFactory(clock);
    return std::shared_ptr<StatsEngine>(new StatsEngine(std::move(clock), std::move(factory)));
}

// cycle_ is computed from cycleLength_, which works because members are initialised in declaration
// order and cycleLength_ is declared first. With a cycle of 48 the counter starts at 47, and the
// first tick moves it to 0.
StatsEngine::StatsEngine(std::shared_ptr<platform::Clock> clock, StatsCollectorFactory collectors)
    : clock_(std::move(clock)),
      queue_(std::string(queueLabel), platform::QualityOfService::utility, clock_,
             queueThreadLinger(frequencyBaseTickInterval())),
      collectorHub_(std::move(collectors), clock_),
      wakeRefreshDelay_(frequencyBaseTickInterval()),
      baseTickInterval_(frequencyBaseTickInterval()),
      cycleLength_(frequencyCycleLength()),
      cycle_(cycleLength_ - 1) {}

StatsEngine::~StatsEngine() = default;

// Entry points: copy the arguments and enqueue; the work item keeps the engine alive until it has run.

void StatsEngine::subscribe(StatsSubscriptionRequest request, StatsSubscriptionSink sink) {
    queue_.async([self = shared_from_this(), request = std::move(request), sink = std::move(sink)]() mutable {
        self->registerSubscription(std::move(request), std::move(sink));
    });
}

void StatsEngine::unsubscribeAll() {
    queue_.async([self = shared_from_this()] {
        // The keys are copied first because removeSubscription erases from the map, which would
        // invalidate the iterator of a loop running over it.
        std::vector<StatsSubscriptionKey> keys;
        for (const auto& [key, subscription] : self->subscriptions_) keys.push_back(key);
        for (const auto& key : keys) self->removeSubscription(key);
    });
}

void StatsEngine::updateSubscription(StatsSubscriptionRequest request) {
    queue_.async([self = shared_from_this(), request = std::move(request)] { self->renewSubscription(request); });
}

void StatsEngine::unsubscribe(StatsSubscriptionKey key) {
    queue_.async([self = shared_from_this(), key] { self->removeSubscription(key); });
}

void StatsEngine::prepareForSleep() {
    queue_.async([self = shared_from_this()] { self->enterSleep(); });
}

void StatsEngine::handleWake() {
    queue_.async([self = shared_from_this()] {
        self->isSleeping_ = false;
        self->resetCollectorsAndRefreshSubscriptions("system wake");
    });
}

void StatsEngine::waitForPendingWork() {
    // The queue is serial, so an empty block gets its turn only after everything enqueued earlier
    // has run.
    queue_.sync([] {});
}

StatsEngine::State StatsEngine::state() {
    // Capturing the bare pointer is enough here, since the call waits for the block's result
    // before it returns.
    return queue_.sync([this] {
        return State{subscriptions_.size(), timer_ != nullptr, cycle_, isSleeping_, collectorHub_.occupancy()};
    });
}

// Everything below runs on the queue.

Date StatsEngine::now() const { return Date::fromTimePoint(clock_->now()); }

void StatsEngine::registerSubscription(StatsSubscriptionRequest request, StatsSubscriptionSink sink) {
    // The key must be taken before the request is moved into the subscription.
    const auto key = request.key();
    Subscription subscription{std::move(request), std::move(sink), now()};
    std::optional<Subscription> replaced;
    if (auto found = subscriptions_.find(key); found != subscriptions_.end()) {
        replaced = std::move(found->second);
        found->second = std::move(subscription);
    } else {
        subscriptions_.emplace(key, std::move(subscription));
    }
    // A second subscription under the same key ends the first stream.
    if (replaced) finish(*replaced);
    // The hub learns of the new request before the immediate batch collects for it. After a
    // replacement this also lets it release what only the old request used.
    reconfigureHub();
    startTimerIfNeeded();
    const auto stored = subscriptions_.find(key);
    sendImmediateBatch(stored == subscriptions_.end() ? nullptr : &stored->second);
}

void StatsEngine::renewSubscription(const StatsSubscriptionRequest& request) {
    const auto found = subscriptions_.find(request.key());
    if (found == subscriptions_.end()) return;  // pruned or never known: the client must subscribe anew
    const bool changed = !(found->second.request == request);
    // The request and the lease time are stored before the comparison's result is used, so an
    // unchanged request extends the lease without any collection or batch.
    found->second.request = request;
    found->second.renewedAt = now();
    if (!changed) return;  // a pure lease renewal
    reconfigureHub();
    sendImmediateBatch(&found->second);
}

void StatsEngine::removeSubscription(const StatsSubscriptionKey& key) {
    const auto found = subscriptions_.find(key);
    if (found == subscriptions_.end()) return;
    // Moved out before the erase, because finish still needs the sink after the map entry is gone.
    const Subscription removed = std::move(found->second);
    subscriptions_.erase(found);
    finish(removed);
    reconfigureHub();
    stopTimerIfIdle();
}

// The comparison is strict: a subscription renewed exactly 90 s ago is still kept.
bool StatsEngine::isLeaseExpired(const Subscription& subscription, Date now) const {
    return now.secondsSinceReferenceDate - subscription.renewedAt.secondsSinceReferenceDate >
           subscriptionLeaseDuration;
}

void StatsEngine::pruneExpiredSubscriptions(Date now) {
    std::vector<Subscription> expired;
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if (isLeaseExpired(it->second, now)) {
            // Expired entries leave the map before any stream is finished, and erase supplies the
            // next valid iterator. The hub and the timer are then adjusted once for the whole
            // group.
            expired.push_back(std::move(it->second));
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
    if (expired.empty()) return;
    for (const auto& subscription : expired) {
        finish(subscription);
        brenlow::AppLogger::warning(
            "Pruned expired stats subscription " +
                upperCased(subscription.request.subscriptionID.rawValue.uuidString()) + " for client " +
                upperCased(subscription.request.clientID.rawValue.uuidString()),
            brenlow::AppLogger::Location(__FILE__, "pruneExpiredSubscriptions(now:)", __LINE__));
    }
    reconfigureHub();
    stopTimerIfIdle();
}

// Passes on the union over all remaining subscriptions, so that one client's departure does not
// count as disuse of something another client still asks for. With no subscriptions left both sets
// are empty.
void StatsEngine::reconfigureHub() {
    std::set<WidgetStatistic> statistics;
    std::set<DaemonService> services;
    for (const auto& [key, subscription] : subscriptions_) {
        for (const auto& entry : subscription.request.statistics.entries) statistics.insert(entry.first);
        services.insert(subscription.request.services.begin(), subscription.request.services.end());
    }
    collectorHub_.releaseUnusedCollectors(statistics, services);
}

void StatsEngine::sendImmediateBatch(Subscription* subscription) {
    if (!subscription) return;
    // Must be read before collect, which may create collectors; the comparison after delivery
    // would otherwise find nothing new.
    const auto before = collectorHub_.occupancy();
    const auto services = subscription->request.requiredServices();
    const auto snapshot = collectorHub_.collect(statisticsOf(subscription->request.statistics), services);
    const auto key = subscription->request.key();
    if (!deliver(*subscription, snapshot)) {
        endGoneSubscriptions({key});
        return;
    }
    // At most one follow-up is marked as due per subscription. One already waiting looks the
    // subscription up by key when it runs, so it serves the request as it stands then.
    if (subscription->followUpDue || !madeDifferenceCollector(before, collectorHub_.occupancy(), services)) return;
    subscription->followUpDue = true;
    // The weak reference lets the engine be destroyed while the delay is still running; the
    // follow-up then does nothing.
    queue_.asyncAfter(seconds(followUpDelay), [weak = weak_from_this(), key] {
        if (auto self = weak.lock()) self->sendFollowUpBatch(key);
    });
}

void StatsEngine::sendFollowUpBatch(const StatsSubscriptionKey& key) {
    const auto found = subscriptions_.find(key);
    // A tick that served the subscription in the meantime has cleared the flag, which makes this
    // follow-up superfluous.
    if (found == subscriptions_.end() || !found->second.followUpDue) return;
    // Cleared before the sleep check, so a follow-up that comes due during sleep is dropped and
    // not made up for later.
    found->second.followUpDue = false;
    if (isSleeping_) return;
    const auto& subscription = found->second;
    const auto snapshot = collectorHub_.collect(statisticsOf(subscription.request.statistics),
                                                subscription.request.requiredServices());
    if (!deliver(subscription, snapshot)) endGoneSubscriptions({key});
}

bool StatsEngine::deliver(const Subscription& subscription, const StatsCollectionSnapshot& snapshot) {
    auto batch = assembleUpdateBatch(subscription.request, snapshot, now());
    // Having nothing to send is no sign of a closed stream, so the subscription stays.
    if (!batch || !subscription.sink.send) return true;
    // Starts as true, so a send that fails without giving an answer keeps its subscription; only
    // an explicit false ends it.
    bool open = true;
    // A failing stream must not take the engine (and every other subscriber) down with it.
    brenlow::AppLogger::attempt([&] { open = subscription.sink.send(*batch); });
    return open;
}

// The stream's own layer has said that its client went away; the subscription ends now rather than when its
// lease runs out, and nothing more is logged for it.
void StatsEngine::endGoneSubscriptions(const std::vector<StatsSubscriptionKey>& keys) {
    // Ticks and refreshes call this every time, usually with nothing to end, and the early return
    // spares them the work on the hub.
    if (keys.empty()) return;
    for (const auto& key : keys) {
        const auto found = subscriptions_.find(key);
        if (found == subscriptions_.end()) continue;
        const Subscription removed = std::move(found->second);
        subscriptions_.erase(found);
        finish(removed);
    }
    reconfigureHub();
    stopTimerIfIdle();
}

void StatsEngine::finish(const Subscription& subscription) {
    if (!subscription.sink.finish) return;
    brenlow::AppLogger::attempt([&] { subscription.sink.finish(); });
}

void StatsEngine::startTimerIfNeeded() {
    if (timer_) return;
    timer_ = std::make_unique<platform::DispatchTimer>(queue_);
    // The engine owns the timer and the timer holds this handler, so a strong reference here would
    // keep the engine alive forever.
    timer_->setEventHandler([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->tick(self->now());
    });
    const auto interval = seconds(baseTickInterval_);
    // The first tick comes a full interval from now, as the new subscriber gets its immediate
    // batch without it.
    timer_->scheduleAfter(interval, interval, timerLeeway);
    timer_->resume();
}

void StatsEngine::stopTimerIfIdle() {
    if (!subscriptions_.empty()) return;
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    // Resting on the last value makes the next tick cycle 0, which is a multiple of every period,
    // so the next subscriber is due on its first tick whatever its frequency.
    cycle_ = cycleLength_ - 1;
    collectorHub_.reset();
}

void StatsEngine::tick(Date now) {
    // Checked before pruning, so leases do not run out and the cycle does not advance while the
    // system sleeps.
    if (isSleeping_) return;
    pruneExpiredSubscriptions(now);
    if (subscriptions_.empty()) {
        stopTimerIfIdle();
        return;
    }
    cycle_ = (cycle_ + 1) % cycleLength_;

    std::vector<Subscription*> due;
    std::set<WidgetStatistic> statistics;
    std::set<DaemonService> services;
    for (auto& [key, subscription] : subscriptions_) {
        // A multiplier of 4 is due at cycles 0, 4, 8 and so on up to 44, and then at 0 again. The
        // spacing stays even across the wrap because the cycle length is a multiple of each
        // period.
        if (cycle_ % tickMultiplier(subscription.request.frequency) != 0) continue;
        subscription.followUpDue = false;  // this tick's batch measures from the immediate one
        due.push_back(&subscription);
        for (const auto& entry : subscription.request.statistics.entries) statistics.insert(entry.first);
        const auto required = subscription.request.requiredServices();
        services.insert(required.begin(), required.end());
    }
    if (due.empty()) return;

    // One collection serves every due subscription; each batch takes only what its own request selects.
    const auto snapshot = collectorHub_.collect(statistics, services);
    // Closed streams are only noted during the loop, because due points into the map and erasing
    // there would leave dangling pointers.
    std::vector<StatsSubscriptionKey> gone;
    for (const auto* subscription : due)
        if (!deliver(*subscription, snapshot)) gone.push_back(subscription->request.key());
    endGoneSubscriptions(gone);
}

void StatsEngine::enterSleep() {
    if (isSleeping_) return;
    isSleeping_ = true;
    // Dropping the collectors discards their previous readings, so no difference is later measured
    // across the sleep. The timer keeps running, but its ticks return at once.
    collectorHub_.reset();
    brenlow::AppLogger::infoWithCategory("Stats engine suspended for system sleep with " +
                                             std::to_string(subscriptions_.size()) + " active subscriptions.",
                                         "stats");
}

void StatsEngine::resetCollectorsAndRefreshSubscriptions(std::string_view reason) {
    const Date renewedAt = now();
    // The time asleep may exceed the lease, and without this the first tick after waking could
    // prune clients that had no chance to renew.
    for (auto& [key, subscription] : subscriptions_) subscription.renewedAt = renewedAt;
    cycle_ = cycleLength_ - 1;
    collectorHub_.reset();
    reconfigureHub();
    startTimerIfNeeded();
    brenlow::AppLogger::infoWithCategory("Stats engine refreshed after " + std::string(reason) + " with " +
                                             std::to_string(subscriptions_.size()) + " active subscriptions.",
                                         "stats");
    refreshAllSubscriptions();
    // The collectors were just dropped, so those that measure differences have no earlier reading
    // for the first refresh. This second one, a tick interval later, gives them a real span,
    // unless the system has gone back to sleep.
    queue_.asyncAfter(seconds(wakeRefreshDelay_), [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && !self->isSleeping_) self->refreshAllSubscriptions();
    });
}

void StatsEngine::refreshAllSubscriptions() {
    std::vector<StatsSubscriptionKey> gone;
    for (const auto& [key, subscription] : subscriptions_) {
        // Unlike a tick, this collects separately for each subscription. Keys of closed streams
        // are gathered and ended after the loop, as erasing inside it would invalidate the
        // iterator.
        const auto snapshot = collectorHub_.collect(statisticsOf(subscription.request.statistics),
                                                    subscription.request.requiredServices());
        if (!deliver(subscription, snapshot)) gone.push_back(key);
    }
    endGoneSubscriptions(gone);
}

}  // namespace korvel
