/*
 * Runs MonitorWidgetDataProvider against a fake daemon and a main queue that moves only when the
 * test turns it, so that the work of the provider's own threads and the work it posts can be told
 * apart. Tracking a statistic makes the provider ask for the catalogue and the inventory and then
 * open a stream; the test waits for that stream, sends batches into it, and turns the queue until
 * they show in the provider's data. Waiting for the subscription has to come before sending, since
 * a batch goes to the newest stream opened.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include <QIcon>
#include <QImage>

#include "MonitorWidgetDataProvider.hpp"
#include "TestSupport.hpp"
#include "Platform/TestSupport/ThreadCount.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The daemon as the provider sees it: catalogue and inventory answers (or failures), and one stream per
// subscription whose batches the test sends.
class FakeSource final : public MonitorStatsSource {
public:
    // Guards the fields below while the provider calls in from another thread. The tests fill in
    // the answers before they track anything, when no such call is under way.
    std::mutex mutex;
    std::condition_variable changed;
    SystemInventorySnapshot inventory;
    bool refuseCatalog = false;
    // Grows in step with `streams`: the same index names one subscription in both. Nothing is ever
    // removed, so an index stays good after its stream has closed.
    std::vector<std::set<WidgetStatistic>> subscriptions;
    std::vector<StatsClient::Stream::Continuation> streams;
    int wakes = 0, catalogRequests = 0;

    HardwareCatalogSnapshot hardwareCatalog(std::stop_token) override {
        std::lock_guard lock(mutex);
        ++catalogRequests;
        // The request is counted before it fails, and the guard releases the mutex as the
        // exception leaves.
        if (refuseCatalog) throw std::runtime_error("the daemon refused the catalogue");
        return {};
    }
    SystemInventorySnapshot systemInventory(std::stop_token) override {
        std::lock_guard lock(mutex);
        return inventory;
    }
    StatsClient::Stream updates(const std::set<WidgetStatistic>& statistics) override {
        // The two ends part here: the provider gets the stream to listen to, the test keeps the
        // continuation to yield into.
        auto [stream, continuation] = StatsClient::Stream::makeStream();
        std::lock_guard lock(mutex);
        subscriptions.push_back(statistics);
        streams.push_back(continuation);
        changed.notify_all();
        // A structured binding is not moved implicitly on return, so the move is spelled out.
        return std::move(stream);
    }
    void handleSystemWake() override {
        std::lock_guard lock(mutex);
        ++wakes;
    }
    std::size_t subscriptionCount() {
        std::lock_guard lock(mutex);
        return subscriptions.size();
    }
    void send(const StatsUpdateBatch& batch) {
        std::lock_guard lock(mutex);
        // Needs at least one subscription, as back() of an empty vector is undefined. The yield
        // runs with the mutex held, so whatever listens in the same call must not call back into
        // this source, or it would lock the mutex twice.
        streams.back().yield(batch);
    }
    // Waits, without the main queue, until `count` subscriptions were opened; generous, for a loaded machine.
    bool waitForSubscriptions(std::size_t count) {
        std::unique_lock lock(mutex);
        // The predicate is tested before the first wait, so subscriptions opened earlier count
        // too; false means the minute ran out.
        return changed.wait_for(lock, 60s, [&] { return subscriptions.size() >= count; });
    }
    bool isOpen(std::size_t subscription) {
        std::lock_guard lock(mutex);
        // Asks by sending: a stream still open really receives a reading of 1, so this can change
        // the provider's data. An index that was never opened throws.
        return streams.at(subscription).yield(cpuBatch(1)) != platform::YieldResult::terminated;
    }
    static StatsUpdateBatch cpuBatch(double value) {
        StatsUpdateBatch batch;
        batch.services = {DaemonService::cpu};
        StatsValueSnapshot snapshot;
        snapshot.statistic = WidgetStatistic::cpuUsage;
        snapshot.value = value;
        // The value is a percentage and the fraction its share of one: 42 gives 0.42.
        snapshot.fraction = value / 100;
        batch.values.push_back(snapshot);
        return batch;
    }
};

// The main queue: work posted from any thread, run when the test turns it.
class MainQueue {
public:
    WidgetDataProvider::Scheduler scheduler() {
        // The work is only stored here, never run in the caller's thread. The closure holds a
        // plain pointer to this queue, which therefore has to outlive whoever was given the
        // scheduler.
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
            changed_.notify_all();
        };
    }
    // Turns the queue until `done` holds; generous, for a loaded machine.
    bool turnUntil(const std::function<bool()>& done, std::chrono::seconds patience = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // Tested before each piece of work and without the lock, so turning stops as soon as the
        // condition holds and may leave later work in the queue. If it holds at the start, nothing
        // is run at all.
        while (!done()) {
            // The condition may also come true on another thread (the subscription's), so look again often.
            std::unique_lock lock(mutex_);
            // Waits 20 ms at a time, or less near the end: with 5 ms of patience left the slice is
            // 5 ms.
            const auto slice = std::min(deadline, std::chrono::steady_clock::now() + 20ms);
            if (!changed_.wait_until(lock, slice, [&] { return !work_.empty(); })) {
                // Patience is looked at only when the queue is empty, and the condition gets one
                // last chance before giving up.
                if (std::chrono::steady_clock::now() >= deadline) return done();
                continue;
            }
            auto work = std::move(work_.front());
            work_.pop_front();
            // Released before the work runs, because the work may post more through the scheduler,
            // which takes this same mutex.
            lock.unlock();
            work();
        }
        return true;
    }
    // Also runs what is posted while it drains, but does not wait for work that another thread has
    // yet to post.
    void drain() {
        for (;;) {
            std::unique_lock lock(mutex_);
            if (work_.empty()) return;
            auto work = std::move(work_.front());
            work_.pop_front();
            lock.unlock();
            work();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
};

StatsUpdateBatch cpuBatch(double value) { return FakeSource::cpuBatch(value); }

class MonitorWidgetDataProviderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::ensureApplication(); }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // fixture lets go of the provider while the queue its scheduler points to still exists.
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    MainQueue main;
    std::shared_ptr<MonitorWidgetDataProvider> provider =
        std::make_shared<MonitorWidgetDataProvider>(source, main.scheduler());

    // Null when the statistic has no entries, when it has none at this index, or when the entry is
    // of another type. An entry with no readings is a different answer: there is data, but nothing
    // has arrived.
    std::shared_ptr<WidgetValueData> value(WidgetStatistic statistic, std::int64_t index = 0) {
        auto found = provider->data().find(statistic);
        if (found == provider->data().end()) return nullptr;
        auto entry = found->second.find(index);
        return entry == found->second.end() ? nullptr : std::dynamic_pointer_cast<WidgetValueData>(entry->second);
    }
};

TEST_F(MonitorWidgetDataProviderTest, TheDefaultStatisticsHaveDataBeforeAnyBatch) {
    for (auto statistic : MonitorWidgetDataProvider::defaultStatistics()) {
        ASSERT_NE(value(statistic), nullptr) << static_cast<int>(statistic);
        EXPECT_TRUE(value(statistic)->readings().empty());
    }
    // Before the inventory is known there is a single core entry; CoreEntriesFollowTheInventory
    // shows it growing.
    EXPECT_EQ(provider->data().at(WidgetStatistic::cpuCore).size(), 1u);
    EXPECT_FALSE(provider->isSubscribed()) << "nothing tracked, nothing asked";
}

TEST_F(MonitorWidgetDataProviderTest, BatchesOfOneSubscriptionReachTheData) {
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    int applied = 0;
    auto subscription = provider->batchApplied().sink([&](platform::Void) { ++applied; });
    source->send(cpuBatch(42));
    ASSERT_TRUE(main.turnUntil([&] { return applied == 1; }));
    ASSERT_FALSE(value(WidgetStatistic::cpuUsage)->readings().empty());
    EXPECT_EQ(value(WidgetStatistic::cpuUsage)->readings().back().value, 42);

    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});  // the same set: no new subscription
    main.drain();
    EXPECT_EQ(source->subscriptionCount(), 1u);
}

using testsupport::threadCount;

// Once the catalogue and the inventory have come and the stream is open, the subscription keeps no thread: its
// batches are heard where the stream yields them.
TEST_F(MonitorWidgetDataProviderTest, AnOpenSubscriptionKeepsNoThread) {
    // Taken before anything is tracked, as the mark the count must fall back to.
    const std::size_t before = threadCount();
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    // The thread ends in its own time after opening the stream, hence a wait and not a single
    // look.
    EXPECT_TRUE(main.turnUntil([&] { return threadCount() <= before; }));
    int applied = 0;
    auto subscription = provider->batchApplied().sink([&](platform::Void) { ++applied; });
    source->send(cpuBatch(7));
    source->send(cpuBatch(8));
    ASSERT_TRUE(main.turnUntil([&] { return applied == 2; }));
    EXPECT_EQ(value(WidgetStatistic::cpuUsage)->readings().back().value, 8);
    EXPECT_TRUE(provider->isSubscribed());
}

TEST_F(MonitorWidgetDataProviderTest, AStatisticNoLongerTrackedLosesItsDataAndComesBackFresh) {
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage, WidgetStatistic::ramActive});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    source->send(cpuBatch(10));
    ASSERT_TRUE(main.turnUntil([&] { return !value(WidgetStatistic::cpuUsage)->readings().empty(); }));

    provider->updateTrackedStatistics({});
    // Checked without turning the queue: the entries are gone by the time the call returns.
    EXPECT_EQ(value(WidgetStatistic::cpuUsage), nullptr);
    EXPECT_EQ(value(WidgetStatistic::ramActive), nullptr) << "a default statistic too";
    EXPECT_FALSE(provider->isSubscribed());

    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_NE(value(WidgetStatistic::cpuUsage), nullptr);
    // The earlier reading of 10 must not come back with the statistic.
    EXPECT_TRUE(value(WidgetStatistic::cpuUsage)->readings().empty());
}

TEST_F(MonitorWidgetDataProviderTest, CoreEntriesFollowTheInventory) {
    struct Case {
        std::int64_t logicalCores;
        std::int64_t expected;
    };
    // Eight logical cores give eight entries; an inventory that reports 0 still leaves one.
    for (const auto& c : {Case{8, 8}, Case{0, 1}}) {
        auto fresh = std::make_shared<FakeSource>();
        fresh->inventory.cpu.logicalCores = c.logicalCores;
        auto subject = std::make_shared<MonitorWidgetDataProvider>(fresh, main.scheduler());
        // Held from before the inventory arrives, so that the comparison below is of the same
        // object and not of an equal one.
        const auto first = subject->data().at(WidgetStatistic::cpuCore).at(0);
        subject->updateTrackedStatistics({WidgetStatistic::cpuCore});
        ASSERT_TRUE(main.turnUntil([&] { return fresh->subscriptionCount() == 1; }));
        // The wait above ends once the stream is asked for, perhaps with work still queued, so the
        // rest is run before the entries are counted.
        main.drain();
        EXPECT_EQ(subject->data().at(WidgetStatistic::cpuCore).size(), static_cast<std::size_t>(c.expected))
            << c.logicalCores << " logical cores";
        EXPECT_EQ(subject->data().at(WidgetStatistic::cpuCore).at(0), first) << "the first entry is kept";
    }
}

TEST_F(MonitorWidgetDataProviderTest, ARefusedCatalogueStillStreams) {
    source->refuseCatalog = true;
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    source->send(cpuBatch(7));
    ASSERT_TRUE(main.turnUntil([&] { return !value(WidgetStatistic::cpuUsage)->readings().empty(); }));
}

TEST_F(MonitorWidgetDataProviderTest, AWakeRestartsTheSubscriptionOnlyWhenSomethingIsTracked) {
    provider->handleWake();
    // With nothing tracked the wake is not even passed on to the source.
    EXPECT_EQ(source->wakes, 0);
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    provider->handleWake();
    EXPECT_EQ(source->wakes, 1);
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 2; }));

    // A batch of the old subscription that arrives late is dropped.
    {
        std::lock_guard lock(source->mutex);
        // Yielded directly, since send() reaches only the newest stream.
        source->streams.front().yield(cpuBatch(99));
    }
    source->send(cpuBatch(5));
    ASSERT_TRUE(main.turnUntil([&] { return !value(WidgetStatistic::cpuUsage)->readings().empty(); }));
    main.drain();
    // Looks at every reading, not just the last: a 99 let through would sit before the 5 and be
    // missed.
    for (const auto& reading : value(WidgetStatistic::cpuUsage)->readings()) EXPECT_NE(reading.value, 99);
}

// As the program ends the main queue may turn no more (Qt exits from inside the loop when the display goes
// away): stopping closes the stream the subscription's thread opened without any turn of it, so no thread goes on
// using the daemon's client. What is shown stays, and a restart opens a new subscription.
TEST_F(MonitorWidgetDataProviderTest, StoppingClosesTheOpenStreamWithoutTheMainQueue) {
    provider->updateTrackedStatistics({WidgetStatistic::cpuUsage});
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 1; }));
    source->send(cpuBatch(42));
    ASSERT_TRUE(main.turnUntil([&] { return !value(WidgetStatistic::cpuUsage)->readings().empty(); }));
    provider->handleWake();  // a second subscription, its stream opened while the main queue stands still
    // Waits on the source's own condition, because turnUntil would run the queue and let the
    // provider hear of the new stream there.
    ASSERT_TRUE(source->waitForSubscriptions(2));
    EXPECT_FALSE(source->isOpen(0)) << "the replaced subscription";

    provider->stopStatsSubscription();
    EXPECT_FALSE(source->isOpen(1)) << "the stream opened since the main queue last turned";
    EXPECT_FALSE(provider->isSubscribed());
    // Work left over from the second subscription runs only now, after the stop, and must not
    // disturb what is shown.
    main.drain();
    ASSERT_NE(value(WidgetStatistic::cpuUsage), nullptr);
    EXPECT_EQ(value(WidgetStatistic::cpuUsage)->readings().back().value, 42) << "what is shown stays";

    provider->restartStatsSubscription();
    // Two subscriptions were opened before the stop, so the restart makes the third.
    ASSERT_TRUE(main.turnUntil([&] { return source->subscriptionCount() == 3; }));
    EXPECT_TRUE(source->isOpen(2));
}

TEST_F(MonitorWidgetDataProviderTest, ProcessIconsComeFromTheApplicationOrTheExecutable) {
    StatsProcessUsageSnapshot kernel;
    // A bare name without a directory; this one gets no icon, not even the generic one.
    kernel.path = "kernel_task";
    EXPECT_FALSE(provider->processIcon(kernel));
    // A process without an application icon (no desktop entry, or no path at all) gets the generic program
    // icon, which draws: never an empty square in its row.
    StatsProcessUsageSnapshot nothing;
    StatsProcessUsageSnapshot command;
    command.path = "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus";
    for (const auto& process : {nothing, command}) {
        SCOPED_TRACE(process.path);
        const auto icon = provider->processIcon(process);
        ASSERT_TRUE(icon);
        const QImage image = icon->pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        // A full 16 by 16 image has 256 pixels, so about a tenth of them must be more than half
        // opaque.
        EXPECT_GT(drawn, 25) << "it draws";
    }
}

}  // namespace
}  // namespace korvel
