#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Korvel/New/Stores/LiveStatistics.hpp"
#include "Korvel/Tests/StoresTests/PostedWork.hpp"
#include "Platform/TestSupport/ThreadCount.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {
namespace {

using Frequency = StatisticUpdateFrequency;
using S = WidgetStatistic;

using test::PostedWork;

/// The daemon side: every opened stream with the request it was opened for.
struct Daemon {
    std::mutex mutex;
    std::vector<LiveStatisticsRequest> opened;
    std::vector<LiveStatistics::Stream::Continuation> streams;

    LiveStatistics::Stream open(const LiveStatisticsRequest& request) {
        auto [stream, continuation] = LiveStatistics::Stream::makeStream();
        std::lock_guard lock(mutex);
        opened.push_back(request);
        streams.push_back(continuation);
        return std::move(stream);
    }
    void send(const StatsUpdateBatch& batch) {
        std::lock_guard lock(mutex);
        streams.back().yield(batch);
    }
    /// Yields on the stream opened `index`-th, an older one included.
    platform::YieldResult sendOn(std::size_t index, const StatsUpdateBatch& batch) {
        std::lock_guard lock(mutex);
        return streams.at(index).yield(batch);
    }
    std::size_t openCount() {
        std::lock_guard lock(mutex);
        return opened.size();
    }
};

struct Fixture {
    PostedWork posted;
    Daemon daemon;
    std::shared_ptr<LiveStatistics> live = LiveStatistics::make(
        [this](const LiveStatisticsRequest& request) { return daemon.open(request); },
        [this](std::function<void()> job) { posted.post(std::move(job)); });

    ~Fixture() {
        live.reset();
        platform::finishBackgroundWork();  // readers of replaced streams are taken down on the pool
    }
    /// One batch from the daemon, heard on the GUI queue.
    void send(double cpu) {
        StatsUpdateBatch batch;
        StatsValueSnapshot value;
        value.statistic = S::cpuUsage;
        value.fraction = cpu;
        batch.values = {value};
        daemon.send(batch);
        ASSERT_TRUE(posted.runNext());
    }
};

StatsUpdateBatch cpuBatch(double cpu) {
    StatsUpdateBatch batch;
    StatsValueSnapshot value;
    value.statistic = S::cpuUsage;
    value.fraction = cpu;
    batch.values = {value};
    return batch;
}

/// What one page hears: the processor figure of each batch.
struct Page {
    std::vector<double> heard;
    LiveStatistics::Receive receive() {
        return [this](const StatsUpdateBatch& batch) { heard.push_back(*batch.values.at(0).fraction); };
    }
};

TEST(LiveStatistics, MergesWhatThePagesAskForIntoOneStreamAtTheFastestRate) {
    Fixture f;
    Page dashboard, sidebar;
    auto a = f.live->attach({.statistics = {S::cpuUsage, S::ramWired}, .frequency = Frequency::fast}, dashboard.receive());
    auto b = f.live->attach({.services = {DaemonService::battery}, .frequency = Frequency::slow}, sidebar.receive());
    EXPECT_EQ(f.daemon.openCount(), 0u);  // the union is settled on the next turn, once for both
    f.posted.runPending();
    ASSERT_EQ(f.daemon.openCount(), 1u);
    const LiveStatisticsRequest expected{
        .statistics = {S::cpuUsage, S::ramWired}, .services = {DaemonService::battery}, .frequency = Frequency::fast};
    EXPECT_EQ(f.daemon.opened[0], expected);
    EXPECT_EQ(f.live->asked(), expected);

    // Fast is every 2 engine ticks, slow every 6: the slow page hears its first batch, then every third.
    for (double cpu : {0.1, 0.2, 0.3, 0.4, 0.5}) f.send(cpu);
    EXPECT_EQ(dashboard.heard, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}));
    EXPECT_EQ(sidebar.heard, (std::vector<double>{0.1, 0.4}));
}

TEST(LiveStatistics, AChangedUnionReopensTheStreamAndTheLastPageClosesIt) {
    Fixture f;
    Page first, second;
    auto a = f.live->attach({.statistics = {S::cpuUsage}, .frequency = Frequency::slow}, first.receive());
    f.posted.runPending();
    f.send(0.1);

    // A page asking for what is asked already changes nothing.
    auto same = f.live->attach({.statistics = {S::cpuUsage}, .frequency = Frequency::slow}, second.receive());
    f.posted.runPending();
    EXPECT_EQ(f.daemon.openCount(), 1u);
    same.cancel();
    f.posted.runPending();
    EXPECT_EQ(f.daemon.openCount(), 1u);

    // One that asks for more, or faster, reopens it with the union.
    auto b = f.live->attach({.statistics = {S::memoryPressure}, .frequency = Frequency::fast}, second.receive());
    f.posted.runPending();
    ASSERT_EQ(f.daemon.openCount(), 2u);
    EXPECT_EQ(f.daemon.opened[1].statistics, (std::set<WidgetStatistic>{S::cpuUsage, S::memoryPressure}));
    EXPECT_EQ(f.daemon.opened[1].frequency, Frequency::fast);
    f.send(0.2);
    EXPECT_EQ(second.heard, (std::vector<double>{0.2}));

    // A page leaving narrows it again; the last one leaving closes it.
    b.cancel();
    f.posted.runPending();
    ASSERT_EQ(f.daemon.openCount(), 3u);
    EXPECT_EQ(f.daemon.opened[2].statistics, (std::set<WidgetStatistic>{S::cpuUsage}));
    a.cancel();
    f.posted.runPending();
    EXPECT_EQ(f.daemon.openCount(), 3u);
    EXPECT_FALSE(f.live->asked());
}

TEST(LiveStatistics, APageSwitchInOneTurnKeepsTheStreamAndALeftPageHearsNothing) {
    Fixture f;
    Page left, shown;
    auto a = f.live->attach({.statistics = {S::cpuUsage}}, left.receive());
    f.posted.runPending();
    f.send(0.1);
    // The page that goes and the one that comes ask the same: the stream stays.
    a.cancel();
    auto b = f.live->attach({.statistics = {S::cpuUsage}}, shown.receive());
    f.posted.runPending();
    EXPECT_EQ(f.daemon.openCount(), 1u);
    f.send(0.2);
    EXPECT_EQ(left.heard, (std::vector<double>{0.1}));
    EXPECT_EQ(shown.heard, (std::vector<double>{0.2}));
}

// A reopened stream's first batch comes only after the daemon's reading of the new request: until then the old
// stream, and the batch it has on its way, still serve the pages it covers; it closes at the new one's first batch,
// or after a bounded number of its own batches when the new one never delivers. Before, every batch of the old
// stream after the reopening was lost.
TEST(LiveStatistics, AReopenedStreamKeepsTheOldOneUntilItDelivers) {
    struct Case {
        const char* name;
        bool widened;          // the second page asks for more (else the first page leaves and the union narrows)
        bool newOneDelivers;   // the new stream sends its first batch after two of the old one's
        std::vector<double> firstHears, secondHears;
        platform::YieldResult oldStreamAtTheEnd;
    };
    const std::vector<Case> cases{
        // The new stream's first batch is a reading out of turn: a page the old stream served hears the next tick.
        {"widened, new stream delivers", true, true, {0.1, 0.2, 0.3, 0.6}, {0.5, 0.6}, platform::YieldResult::terminated},
        {"widened, new stream never delivers", true, false, {0.1, 0.2, 0.3}, {}, platform::YieldResult::terminated},
        {"narrowed, new stream delivers", false, true, {0.1}, {0.1, 0.2, 0.3, 0.6}, platform::YieldResult::terminated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Page first, second;
        auto a = f.live->attach({.statistics = {S::cpuUsage}, .frequency = Frequency::fast}, first.receive());
        std::optional<platform::AnyCancellable> b;
        if (!c.widened)
            b = f.live->attach({.statistics = {S::memoryPressure}, .frequency = Frequency::fast}, second.receive());
        f.posted.runPending();
        f.send(0.1);
        if (c.widened) {
            b = f.live->attach({.statistics = {S::memoryPressure}, .frequency = Frequency::fast}, second.receive());
        } else {
            a.cancel();
        }
        f.posted.runPending();
        ASSERT_EQ(f.daemon.openCount(), 2u);
        // The old stream's batches after the reopening: the one on its way, then the next tick's.
        for (double cpu : {0.2, 0.3}) {
            ASSERT_EQ(f.daemon.sendOn(0, cpuBatch(cpu)), platform::YieldResult::enqueued);
            ASSERT_TRUE(f.posted.runNext());
        }
        if (c.newOneDelivers) {
            for (double cpu : {0.5, 0.6}) {
                ASSERT_EQ(f.daemon.sendOn(1, cpuBatch(cpu)), platform::YieldResult::enqueued);
                ASSERT_TRUE(f.posted.runNext());
            }
        } else {
            // Past the bound, the old stream goes without the page hearing it.
            ASSERT_EQ(f.daemon.sendOn(0, cpuBatch(0.4)), platform::YieldResult::enqueued);
            ASSERT_TRUE(f.posted.runNext());
        }
        EXPECT_EQ(f.daemon.sendOn(0, cpuBatch(0.9)), c.oldStreamAtTheEnd);
        f.posted.runPending();
        EXPECT_EQ(first.heard, c.firstHears);
        EXPECT_EQ(second.heard, c.secondHears);
    }
}

// Asked for ahead (as the program starts, before any page), the stream opens at once, not on the next turn; a page
// asking for what it carries finds it open and hears its batches, and letting the hold go changes nothing.
TEST(LiveStatistics, AStreamAskedForAheadOpensAtOnceAndServesThePageThatAsksTheSame) {
    Fixture f;
    Page dashboard;
    const LiveStatisticsRequest request{.statistics = {S::cpuUsage, S::ramWired}, .frequency = Frequency::fast};
    auto ahead = f.live->attachAhead(request);
    ASSERT_EQ(f.daemon.openCount(), 1u);
    EXPECT_EQ(f.daemon.opened[0], request);
    auto page = f.live->attach(request, dashboard.receive());
    f.posted.runPending();
    f.send(0.1);
    ahead.cancel();
    f.posted.runPending();
    f.send(0.2);
    EXPECT_EQ(f.daemon.openCount(), 1u);
    EXPECT_EQ(dashboard.heard, (std::vector<double>{0.1, 0.2}));

    // Another page asking for more before the first batch came: the stream asked first still brings it.
    Fixture g;
    Page first, sidebar;
    auto early = g.live->attachAhead(request);
    auto shown = g.live->attach(request, first.receive());
    auto more = g.live->attach({.services = {DaemonService::battery}, .frequency = Frequency::slow}, sidebar.receive());
    g.posted.runPending();
    ASSERT_EQ(g.daemon.openCount(), 2u);
    ASSERT_EQ(g.daemon.sendOn(0, cpuBatch(0.3)), platform::YieldResult::enqueued);
    ASSERT_TRUE(g.posted.runNext());
    ASSERT_EQ(g.daemon.sendOn(1, cpuBatch(0.4)), platform::YieldResult::enqueued);
    ASSERT_TRUE(g.posted.runNext());
    EXPECT_EQ(first.heard, (std::vector<double>{0.3, 0.4}));
    EXPECT_EQ(sidebar.heard, (std::vector<double>{0.4}));
}

// Attachments whose next turn is taken by other work are asked for at once; asked again, or with nothing changed,
// no stream opens, and the turn's own reconcile then finds the stream as asked.
TEST(LiveStatistics, AskingNowOpensWhatIsAttachedWithoutWaitingForTheNextTurn) {
    const LiveStatisticsRequest page{.statistics = {S::cpuUsage}, .frequency = Frequency::fast};
    const LiveStatisticsRequest wider{.statistics = {S::ramWired}, .frequency = Frequency::slow};
    const LiveStatisticsRequest both{.statistics = {S::cpuUsage, S::ramWired}, .frequency = Frequency::fast};
    const struct {
        const char* name;
        int asks;
        bool widen;
        std::vector<LiveStatisticsRequest> openedBeforeTheTurn;
    } cases[] = {
        {"not asked: on the next turn", 0, false, {}},
        {"asked once", 1, false, {page}},
        {"asked twice", 2, false, {page}},
        {"widened, then asked", 1, true, {both}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Page shown, cooling;
        auto first = f.live->attach(page, shown.receive());
        platform::AnyCancellable second;
        if (c.widen) second = f.live->attach(wider, cooling.receive());
        for (int i = 0; i < c.asks; ++i) f.live->askNow();
        EXPECT_EQ(f.daemon.opened, c.openedBeforeTheTurn);
        f.posted.runPending();
        ASSERT_EQ(f.daemon.openCount(), 1u) << "the turn's reconcile opens no second stream";
        f.send(0.5);
        EXPECT_EQ(shown.heard, (std::vector<double>{0.5}));
    }
}

TEST(LiveStatistics, AfterClosingNothingAttachesAndNoStreamOpens) {
    Fixture f;
    Page page;
    auto a = f.live->attach({.statistics = {S::cpuUsage}}, page.receive());
    f.posted.runPending();
    f.live->close();
    EXPECT_FALSE(f.live->asked());
    auto b = f.live->attach({.statistics = {S::ramWired}}, page.receive());
    f.posted.runPending();
    EXPECT_EQ(f.daemon.openCount(), 1u);
}

using testsupport::threadCount;

// The stream is heard on the thread that yields it: the subscription runs no thread of its own, before or after
// it reopens, and a replaced stream leaves none behind.
TEST(LiveStatistics, HearsItsStreamWithoutAThreadOfItsOwn) {
    const std::size_t before = threadCount();
    Fixture f;
    Page page;
    auto a = f.live->attach({.statistics = {S::cpuUsage}, .frequency = Frequency::fast}, page.receive());
    f.posted.runPending();
    ASSERT_EQ(f.daemon.openCount(), 1u);
    f.send(0.5);
    EXPECT_LE(threadCount(), before);
    auto b = f.live->attach({.statistics = {S::ramWired}, .frequency = Frequency::fast}, [](const StatsUpdateBatch&) {});
    f.posted.runPending();
    ASSERT_EQ(f.daemon.openCount(), 2u);
    f.send(0.25);  // the reopened stream's first reading: the page, served already, hears the next one
    f.send(0.75);
    EXPECT_LE(threadCount(), before);
    EXPECT_EQ(page.heard, (std::vector<double>{0.5, 0.75}));
}

TEST(LiveStatistics, TheUnionOfNoRequestIsNone) {
    EXPECT_FALSE(LiveStatistics::merged({}));
    const auto one = LiveStatistics::merged({{.services = {DaemonService::storageUsage}, .frequency = Frequency::ultraSlow}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->frequency, Frequency::ultraSlow);
    EXPECT_EQ(one->services, (std::set<DaemonService>{DaemonService::storageUsage}));
}

}  // namespace
}  // namespace korvel
