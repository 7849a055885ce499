/*
 * Drives the stats engine with a manual clock and scripted collectors and counts what each
 * subscriber receives. The fixture creates the engine; its subscribe helper records batches and
 * finishes in a Stream, and advance moves the clock. Both wait for the engine's pending work, so
 * counts read afterwards are settled. The tests follow one timeline: an immediate batch, a
 * possible follow-up, then a tick each second in a cycle of 48, with leases, sleep and wake acting
 * on it. How often the scripted memory figure was read tells how many collections were made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

#include "../Hub/FakeCollectors.hpp"
#include "KorvelDaemonStats/Engine/StatsEngine.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace {

using namespace std::chrono_literals;
using korvel::StatisticUpdateFrequency;
using korvel::StatsEngine;
using korvel::StatsSubscriptionRequest;
using S = korvel::WidgetStatistic;
using F = korvel::StatisticUpdateFrequency;

// One subscriber's stream as the engine drove it.
struct Stream {
    // Guards both members, since the engine's callbacks write them from its own queue while the
    // test thread reads. It is mutable so the const counters can lock it.
    mutable std::mutex mutex;
    std::vector<korvel::StatsUpdateBatch> batches;
    int finishes = 0;

    std::size_t batchCount() const {
        std::lock_guard lock(mutex);
        return batches.size();
    }
    int finishCount() const {
        std::lock_guard lock(mutex);
        return finishes;
    }
};

StatsSubscriptionRequest request(F frequency, std::set<S> statistics = {S::ramWired}) {
    return StatsSubscriptionRequest(korvel::StatsClientID::random(), korvel::StatsSubscriptionID::random(),
                                    statistics, {}, frequency);
}

class StatsEngineTest : public testing::Test {
protected:
    // The sink is installed before the engine exists, so no message of the engine is missed. The
    // scripted memory sample gives a subscription to S::ramWired something to carry.
    void SetUp() override {
        platform::UnifiedLog::setSinks({log});
        script->ram = korvel::RAMUsageSample::make(10, 20, 30, 5, 5, 1 << 30);
        engine = StatsEngine::create(clock, korvel::fakes::fakeFactory(script));
    }
    // The engine goes first, so that anything it logs on the way out still reaches the installed
    // sink. The reset does nothing where a test has already released the engine.
    void TearDown() override {
        engine.reset();
        platform::UnifiedLog::setSinks({});
    }

    // The callbacks hold the stream by shared pointer, so it stays valid for as long as the engine
    // keeps them. Waiting here means the immediate batch has been delivered on return, which is
    // why most counts below start from one.
    std::shared_ptr<Stream> subscribe(const StatsSubscriptionRequest& r) {
        auto stream = std::make_shared<Stream>();
        engine->subscribe(
            r,
            [stream](const korvel::StatsUpdateBatch& batch) {
                std::lock_guard lock(stream->mutex);
                stream->batches.push_back(batch);
            },
            [stream] {
                std::lock_guard lock(stream->mutex);
                ++stream->finishes;
            });
        engine->waitForPendingWork();
        return stream;
    }

    void advance(platform::Clock::Duration duration) {
        clock->advance(duration);
        engine->waitForPendingWork();
    }
    // Drains the queue after each second rather than jumping the whole way, so one tick is served
    // completely before the next falls due.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) advance(1s);
    }
    // Collections made so far: every test subscription asks for a memory figure, read once per collection.
    int collections() {
        engine->waitForPendingWork();
        return script->ramSamples;
    }
    std::vector<std::string> messages(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& record : log->records())
            if (record.message.find(text) != std::string::npos) found.push_back(record.message);
        return found;
    }

    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<korvel::fakes::FakeScript> script = std::make_shared<korvel::fakes::FakeScript>();
    std::shared_ptr<StatsEngine> engine;
};

TEST_F(StatsEngineTest, FrequenciesAreServedOnTheirTicksWithOneCollectionPerTick) {
    auto fast = subscribe(request(F::fast));
    auto slow = subscribe(request(F::slow, {S::ramWired, S::ramActive}));
    auto otherFast = subscribe(request(F::fast, {S::memoryPressure}));
    EXPECT_EQ(fast->batchCount(), 1u);  // the immediate batch of each subscription
    EXPECT_EQ(slow->batchCount(), 1u);
    // Three subscriptions made one after the other cost three collections, as each immediate batch
    // is collected by itself.
    EXPECT_EQ(collections(), 3);

    std::vector<int> fastTicks, slowTicks, collectionTicks;
    // The first tick after subscribing is cycle 0, so the loop index equals the cycle. Fast is due
    // on even cycles, 24 times in 48, and slow on multiples of six, 8 times. Multiples of six are
    // even, so slow never needs a collection of its own.
    for (int tick = 0; tick < 48; ++tick) {
        const auto fastBefore = fast->batchCount(), slowBefore = slow->batchCount();
        const int collectionsBefore = collections();
        ticks(1);
        if (fast->batchCount() > fastBefore) fastTicks.push_back(tick);
        if (slow->batchCount() > slowBefore) slowTicks.push_back(tick);
        const int made = collections() - collectionsBefore;
        ASSERT_LE(made, 1) << "tick " << tick;
        if (made == 1) collectionTicks.push_back(tick);
    }
    std::vector<int> everyOther, everySixth;
    for (int tick = 0; tick < 48; tick += 2) everyOther.push_back(tick);
    for (int tick = 0; tick < 48; tick += 6) everySixth.push_back(tick);
    EXPECT_EQ(fastTicks, everyOther);
    EXPECT_EQ(slowTicks, everySixth);
    EXPECT_EQ(collectionTicks, everyOther);
    EXPECT_EQ(otherFast->batchCount(), 1u + everyOther.size());
    EXPECT_EQ(engine->state().cycle, 47);

    // each batch carries only its own subscription's figures, even when cut from a shared collection
    for (const auto& batch : slow->batches) {
        EXPECT_EQ(batch.values.size(), 2u);
    }
    for (const auto& batch : otherFast->batches) {
        ASSERT_EQ(batch.values.size(), 1u);
        EXPECT_EQ(batch.values[0].statistic, S::memoryPressure);
    }
}

TEST_F(StatsEngineTest, VeryFastAndUltraSlowShareTheCycleZeroCollection) {
    const auto fastRequest = request(F::veryFast), slowRequest = request(F::ultraSlow);
    auto veryFast = subscribe(fastRequest);
    auto ultraSlow = subscribe(slowRequest);
    const int before = collections();
    ticks(48);
    engine->updateSubscription(fastRequest);  // keep both leases past 90 s
    engine->updateSubscription(slowRequest);
    ticks(48);
    EXPECT_EQ(veryFast->batchCount(), 1u + 96u);
    // Ultra slow is due once per cycle of 48, at cycle 0, so 96 ticks bring two batches on top of
    // the immediate one. The total of 96 collections shows that those two ticks served both
    // subscribers from one collection.
    EXPECT_EQ(ultraSlow->batchCount(), 1u + 2u);
    EXPECT_EQ(collections() - before, 96);
}

TEST_F(StatsEngineTest, RenewalKeepsTheLeaseAndNinetySecondsWithoutOnePrunes) {
    const auto r = request(F::ultraSlow);
    auto stream = subscribe(r);
    ticks(60);
    // Three by now: the immediate batch and cycle 0 of two rounds, as 60 ticks run past the end of
    // the first 48.
    const auto batches = stream->batchCount();
    engine->updateSubscription(r);  // identical: a pure lease renewal
    engine->waitForPendingWork();
    EXPECT_EQ(stream->batchCount(), batches);

    ticks(90);  // 90 s after the renewal: still live
    EXPECT_EQ(engine->state().subscriptionCount, 1u);
    EXPECT_EQ(stream->finishCount(), 0);

    // The lease is still good at exactly 90 s; the tick at 91 s is the first to find it expired.
    ticks(1);
    EXPECT_EQ(stream->finishCount(), 1);
    const auto state = engine->state();
    EXPECT_EQ(state.subscriptionCount, 0u);
    EXPECT_FALSE(state.timerActive);
    // 47 is the resting value: the next tick after it is cycle 0, so a new subscriber starts with
    // a full round.
    EXPECT_EQ(state.cycle, 47);
    EXPECT_EQ(state.collectors, korvel::StatsCollectorHub::Occupancy{});

    const auto pruned = messages("Pruned expired stats subscription ");
    ASSERT_EQ(pruned.size(), 1u);
    // The message is expected with upper-case identifiers. Taking each character as unsigned char
    // keeps std::toupper defined for values above 127.
    auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    };
    EXPECT_NE(pruned[0].find("Pruned expired stats subscription " + upper(r.subscriptionID.rawValue.uuidString()) +
                             " for client " + upper(r.clientID.rawValue.uuidString())),
              std::string::npos);

    // the stream is finished once, and a late renewal revives nothing
    engine->updateSubscription(r);
    ticks(5);
    EXPECT_EQ(stream->finishCount(), 1);
    EXPECT_EQ(engine->state().subscriptionCount, 0u);
    // The list in pruned was filled before the late renewal, so equal sizes mean that no second
    // prune was logged.
    EXPECT_EQ(pruned.size(), messages("Pruned expired").size());
}

TEST_F(StatsEngineTest, ChangedRenewalSendsOneBatchAtOnce) {
    auto r = request(F::ultraSlow);
    auto stream = subscribe(r);
    r.frequency = F::superSlow;
    engine->updateSubscription(r);
    engine->waitForPendingWork();
    // The clock has not moved, so the second batch comes from the changed frequency and not from a
    // tick.
    EXPECT_EQ(stream->batchCount(), 2u);

    r.statistics = korvel::WidgetStatisticsSet(std::set<S>{S::cpuUsage});  // the memory sampler is not needed
    engine->updateSubscription(r);
    engine->waitForPendingWork();
    // Collectors follow the statistics in use: the renewal swaps the memory sampler for the
    // processor one instead of keeping both.
    EXPECT_FALSE(engine->state().collectors.ram);
    EXPECT_TRUE(engine->state().collectors.cpu);
}

TEST_F(StatsEngineTest, SecondSubscriptionUnderTheSameKeyFinishesTheFirst) {
    const auto r = request(F::veryFast);
    auto first = subscribe(r);
    auto second = subscribe(r);
    EXPECT_EQ(first->finishCount(), 1);
    EXPECT_EQ(first->batchCount(), 1u);
    EXPECT_EQ(second->batchCount(), 1u);
    ticks(3);
    EXPECT_EQ(first->batchCount(), 1u);
    EXPECT_EQ(first->finishCount(), 1);
    // The replacement gets its immediate batch and three ticks, while the replaced stream stays at
    // one batch and one finish.
    EXPECT_EQ(second->batchCount(), 4u);
    EXPECT_EQ(engine->state().subscriptionCount, 1u);
}

TEST_F(StatsEngineTest, LastUnsubscribeGoesIdleAndTheNextSubscriberStartsAtCycleZero) {
    const auto r = request(F::fast);
    auto stream = subscribe(r);
    ticks(3);
    engine->unsubscribe(r.key());
    engine->unsubscribe(r.key());  // unknown by now: nothing happens
    engine->waitForPendingWork();
    EXPECT_EQ(stream->finishCount(), 1);
    auto state = engine->state();
    EXPECT_FALSE(state.timerActive);
    EXPECT_EQ(state.cycle, 47);
    EXPECT_EQ(state.collectors, korvel::StatsCollectorHub::Occupancy{});

    auto next = subscribe(request(F::slow));
    EXPECT_EQ(next->batchCount(), 1u);
    advance(500ms);
    EXPECT_EQ(next->batchCount(), 1u);
    advance(500ms);  // one base interval after subscribing: cycle 0, on which every frequency is due
    EXPECT_EQ(next->batchCount(), 2u);
    EXPECT_EQ(engine->state().cycle, 0);
}

TEST_F(StatsEngineTest, EmptyRequestIsKeptButNeverSent) {
    auto stream = subscribe(StatsSubscriptionRequest(korvel::StatsClientID::random(),
                                                     korvel::StatsSubscriptionID::random(),
                                                     korvel::WidgetStatisticsSet{}, {}, F::veryFast));
    ticks(3);
    // Not even the immediate batch is sent, though the subscription still counts as live.
    EXPECT_EQ(stream->batchCount(), 0u);
    EXPECT_EQ(engine->state().subscriptionCount, 1u);
}

TEST_F(StatsEngineTest, SleepingTicksDoNothingAndWakeServesEverybodyTwice) {
    auto slow = subscribe(request(F::slow));
    advance(2500ms);  // ticks at 1 s and 2 s
    // The immediate batch and cycle 0; cycle 1, at 2 s, is not one on which slow is due.
    EXPECT_EQ(slow->batchCount(), 2u);

    engine->prepareForSleep();
    engine->prepareForSleep();  // a second notice without a wake changes nothing
    engine->waitForPendingWork();
    EXPECT_EQ(messages("Stats engine suspended for system sleep with 1 active subscriptions.").size(), 1u);
    auto state = engine->state();
    EXPECT_TRUE(state.isSleeping);
    // The timer stays active during sleep and its ticks do no work, while the collectors are
    // released at once.
    EXPECT_TRUE(state.timerActive);
    EXPECT_EQ(state.collectors, korvel::StatsCollectorHub::Occupancy{});
    const auto cycle = state.cycle;
    const int collectionsBefore = collections();

    advance(200s);  // far beyond the lease: nothing prunes while asleep
    state = engine->state();
    EXPECT_EQ(state.subscriptionCount, 1u);
    EXPECT_EQ(state.cycle, cycle);
    EXPECT_EQ(collections(), collectionsBefore);
    EXPECT_EQ(slow->batchCount(), 2u);

    // The wake comes at 202.5 s on the clock. It serves at once, sets the cycle so that the next
    // tick is cycle 0, and arranges a second refresh one second later: batches come at 202.5, 203
    // and 203.5 s. The ticks keep to the whole seconds on which they began.
    engine->handleWake();
    engine->waitForPendingWork();
    EXPECT_EQ(slow->batchCount(), 3u);  // at once
    EXPECT_EQ(messages("Stats engine refreshed after system wake with 1 active subscriptions.").size(), 1u);
    advance(500ms);
    EXPECT_EQ(slow->batchCount(), 4u);  // the regular tick, cycle 0
    advance(500ms);
    EXPECT_EQ(slow->batchCount(), 5u);  // the second refresh, one second after the wake
    advance(1s);
    EXPECT_EQ(slow->batchCount(), 5u);  // cycle 1: a slow subscription is not due

    // the wake renewed the lease: 89 s after it the subscription is still there
    advance(88s);
    // The last tick before this point is at 292 s, 89.5 s after the wake, so the lease of 90 s has
    // not run out.
    EXPECT_EQ(engine->state().subscriptionCount, 1u);
    EXPECT_EQ(slow->finishCount(), 0);
}

TEST_F(StatsEngineTest, SleepWithinTheSecondAfterWakeDropsTheSecondRefresh) {
    auto stream = subscribe(request(F::ultraSlow));
    advance(1500ms);
    engine->prepareForSleep();
    engine->handleWake();
    engine->waitForPendingWork();
    const auto afterWake = stream->batchCount();
    advance(200ms);
    engine->prepareForSleep();
    engine->waitForPendingWork();
    // This passes 2.5 s on the clock, when the second refresh of the wake at 1.5 s would have
    // come, and the ticks at 2 s and 3 s as well. None of them may send anything, because the
    // second sleep began at 1.7 s.
    advance(2s);
    EXPECT_EQ(stream->batchCount(), afterWake);
}

TEST_F(StatsEngineTest, WakeWithoutSubscribersStartsTheTimerUntilTheNextTick) {
    engine->handleWake();
    engine->waitForPendingWork();
    EXPECT_EQ(messages("Stats engine refreshed after system wake with 0 active subscriptions.").size(), 1u);
    EXPECT_TRUE(engine->state().timerActive);
    // The tick finds no subscriber and stops the timer again.
    advance(1s);
    EXPECT_FALSE(engine->state().timerActive);
}

TEST_F(StatsEngineTest, SubscribingWhileAsleepStillSendsTheImmediateBatch) {
    engine->prepareForSleep();
    auto stream = subscribe(request(F::veryFast));
    // Sleep holds back the ticks, not the batch a new subscriber gets on arrival; the two ticks
    // that follow add nothing.
    EXPECT_EQ(stream->batchCount(), 1u);
    ticks(2);
    EXPECT_EQ(stream->batchCount(), 1u);
}

TEST_F(StatsEngineTest, ThrowingStreamDoesNotStopTheOthers) {
    auto good = subscribe(request(F::veryFast));
    // Subscribed directly, because the helper's callback records and does not throw on purpose.
    // The good stream must still reach its immediate batch plus two ticks.
    engine->subscribe(
        request(F::veryFast), [](const korvel::StatsUpdateBatch&) { throw std::runtime_error("peer went away"); },
        [] {});
    ticks(2);
    EXPECT_EQ(good->batchCount(), 3u);
}

// A collector that measures between two readings gives its first figures from its second one: a subscription
// that made one is served again shortly after its immediate batch, once, and not when a tick came first.
TEST_F(StatsEngineTest, SubscriptionThatMadeADifferenceCollectorGetsOneFollowUpBatch) {
    using D = korvel::DaemonService;
    struct Case {
        const char* name;
        std::set<S> statistics;
        std::set<D> services;
        bool followUp;
    };
    // S::ramWired is in each set so that collections() can count. The first four cases bring in a
    // collector that compares two readings; memory, volumes and temperatures need no earlier
    // reading, so no follow-up is expected for them.
    const std::vector<Case> cases{
        {"processor usage", {S::ramWired, S::cpuUsage}, {}, true},
        {"processor cores", {S::ramWired, S::cpuCore}, {}, true},
        {"process shares", {S::ramWired, S::processCPUUsage}, {}, true},
        {"drive statistics", {S::ramWired}, {D::storageStatistics}, true},
        {"memory alone", {S::ramWired}, {}, false},
        {"volumes alone", {S::ramWired, S::storageUsage}, {}, false},
        {"temperatures", {S::ramWired, S::cpuTemperatureSensor}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new script and engine, so neither samples nor collectors carry over;
        // the clock runs on from the previous case.
        script = std::make_shared<korvel::fakes::FakeScript>();
        script->ram = korvel::RAMUsageSample::make(10, 20, 30, 5, 5, 1 << 30);
        // Between the two reports the counters grow by 30, 10, 60 and 0, in all 100. The 0.4
        // expected below is the first two over that total: (30 + 10) / 100.
        script->cpuReports = {std::nullopt, korvel::CPUUsageReport::make({korvel::CPUUsageSample::make(0, 0, 0, 0)}, 1),
                              korvel::CPUUsageReport::make({korvel::CPUUsageSample::make(30, 10, 60, 0)}, 2)};
        engine = StatsEngine::create(clock, korvel::fakes::fakeFactory(script));
        auto stream = subscribe(StatsSubscriptionRequest(korvel::StatsClientID::random(),
                                                         korvel::StatsSubscriptionID::random(), c.statistics,
                                                         c.services, F::veryFast));
        EXPECT_EQ(stream->batchCount(), 1u);
        advance(100ms);
        // The follow-up has not come after 100 ms but is there by 200 ms, long before the first
        // tick at 1 s.
        EXPECT_EQ(stream->batchCount(), 1u);
        advance(100ms);
        EXPECT_EQ(stream->batchCount(), c.followUp ? 2u : 1u);
        EXPECT_EQ(collections(), c.followUp ? 2 : 1);
        advance(800ms);  // the first tick
        EXPECT_EQ(stream->batchCount(), c.followUp ? 3u : 2u);
        advance(2s);
        EXPECT_EQ(stream->batchCount(), c.followUp ? 5u : 4u);
        if (c.followUp && c.statistics.contains(S::cpuUsage)) {
            // the follow-up carries the processor's usage over the time since the immediate batch
            std::lock_guard lock(stream->mutex);
            const auto& values = stream->batches[1].values;
            const auto usage = std::find_if(values.begin(), values.end(),
                                            [](const auto& value) { return value.statistic == S::cpuUsage; });
            ASSERT_NE(usage, values.end());
            // The -1 makes a missing fraction fail the comparison instead of reading an empty
            // optional.
            EXPECT_DOUBLE_EQ(usage->fraction.value_or(-1), 0.4);
        }
        engine.reset();
    }
}

TEST_F(StatsEngineTest, FollowUpBatchComesOnlyForNewCollectorsAndNotAfterATick) {
    auto first = subscribe(request(F::veryFast, {S::ramWired, S::cpuUsage}));
    advance(200ms);
    ASSERT_EQ(first->batchCount(), 2u);

    // the processor sampler is there already: the second subscriber's ticks measure from its last reading
    auto second = subscribe(request(F::veryFast, {S::ramWired, S::cpuUsage}));
    advance(200ms);
    EXPECT_EQ(second->batchCount(), 1u);

    // a tick before the follow-up is due serves it instead
    advance(500ms);
    auto third = subscribe(request(F::veryFast, {S::ramWired, S::processCPUUsage}));
    advance(100ms);  // the tick, one second after the first subscription
    // Subscribed at 0.9 s and served by the tick at 1 s, before its follow-up was due; half a
    // second later it still has two batches.
    EXPECT_EQ(third->batchCount(), 2u);
    advance(500ms);
    EXPECT_EQ(third->batchCount(), 2u);

    // a changed renewal that makes a new collector is followed up too, once
    auto changed = request(F::slow, {S::ramWired});
    auto fourth = subscribe(changed);
    changed.services = {korvel::DaemonService::storageStatistics};
    engine->updateSubscription(changed);
    engine->updateSubscription(changed);
    engine->waitForPendingWork();
    advance(100ms);
    // The immediate batch and one for the changed renewal; the second call is identical to the
    // first and sends nothing.
    EXPECT_EQ(fourth->batchCount(), 2u);
    advance(100ms);
    EXPECT_EQ(fourth->batchCount(), 3u);
    advance(100ms);
    EXPECT_EQ(fourth->batchCount(), 3u);
}

TEST_F(StatsEngineTest, FollowUpIsSentOnceAndDroppedForAGoneOrSleepingSubscription) {
    const auto gone = request(F::veryFast, {S::ramWired, S::cpuUsage});
    auto unsubscribed = subscribe(gone);
    engine->unsubscribe(gone.key());
    engine->waitForPendingWork();
    advance(200ms);
    EXPECT_EQ(unsubscribed->batchCount(), 1u);

    // a changed renewal before the follow-up is due, with a collector of its own, does not add a second one
    auto renewed = request(F::veryFast, {S::ramWired, S::cpuUsage});
    auto stream = subscribe(renewed);
    advance(50ms);
    renewed.statistics = korvel::WidgetStatisticsSet(std::set<S>{S::ramWired, S::cpuUsage, S::processCPUUsage});
    engine->updateSubscription(renewed);
    engine->waitForPendingWork();
    // Now 150 ms after the subscription and 100 ms after the renewal. As 100 ms is too short for a
    // follow-up, the third batch is the one timed from the subscription, and the renewal has not
    // pushed it back.
    advance(100ms);
    EXPECT_EQ(stream->batchCount(), 3u);  // immediate, renewal, follow-up
    // Long enough for a follow-up timed from the renewal to show up, and still ahead of the next
    // tick.
    advance(200ms);
    EXPECT_EQ(stream->batchCount(), 3u);
    engine->unsubscribe(renewed.key());

    auto asleep = subscribe(request(F::veryFast, {S::ramWired, S::processCPUUsage}));
    engine->prepareForSleep();
    engine->waitForPendingWork();
    advance(200ms);
    EXPECT_EQ(asleep->batchCount(), 1u);
}

TEST(StatsEngineLifetime, DroppingTheEngineStopsItsTimer) {
    auto clock = std::make_shared<platform::ManualClock>();
    auto script = std::make_shared<korvel::fakes::FakeScript>();
    script->ram = korvel::RAMUsageSample::make(1, 1, 2, 1, 1, 1 << 20);
    auto engine = StatsEngine::create(clock, korvel::fakes::fakeFactory(script));
    engine->subscribe(request(F::veryFast), [](const korvel::StatsUpdateBatch&) {}, [] {});
    engine->waitForPendingWork();
    const int samples = script->ramSamples;
    engine.reset();
    clock->advance(5s);
    EXPECT_EQ(script->ramSamples, samples);
    // The test holds the clock itself, so the clock outlives the engine and can show that no alarm
    // was left behind.
    EXPECT_EQ(clock->pendingAlarmCount(), 0u);
}

}  // namespace

namespace {

// Ticks a second apart, each waiting on a drained queue well past a burst's linger, are served on one thread:
// the engine does not start a thread per tick.
TEST_F(StatsEngineTest, TicksSecondsApartShareOneThread) {
    // The callback captures the mutex and the set by reference. They are locals, while the engine
    // lives until TearDown, so nothing may move the clock after the test body ends.
    std::mutex mutex;
    std::set<pid_t> threads;
    engine->subscribe(
        request(F::veryFast),
        [&](const korvel::StatsUpdateBatch&) {
            std::lock_guard lock(mutex);
            threads.insert(::gettid());
        },
        [] {});
    engine->waitForPendingWork();
    for (int tick = 0; tick < 3; ++tick) {
        // The queue is idle for this long before each tick: longer than the 100 ms a burst's thread waits.
        std::this_thread::sleep_for(400ms);
        ticks(1);
    }
    std::lock_guard lock(mutex);
    // Covers the immediate batch as well as the three ticks: four deliveries, one kernel thread
    // id.
    EXPECT_EQ(threads.size(), 1u);
}

}  // namespace
