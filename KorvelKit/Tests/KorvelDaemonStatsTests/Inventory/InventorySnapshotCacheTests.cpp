/*
 * A cache with a maximum age of five seconds is driven by a hand-moved clock and by collectors
 * that number their snapshots. Each test makes requests and reads the call number back from
 * generatedAt: the same number means reuse, a higher one means a new collection. The first tests
 * cover age, input version, wall-clock jumps and invalidation on a single thread. The later ones
 * hold a hardware collection open with a gate and check which other calls wait for it and which go
 * through.
 */
#include "KorvelDaemonStats/Inventory/InventorySnapshotCache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// A collector that counts its calls and stamps each snapshot with the call number.
struct CountingCollectors {
    // The counters are atomic because the concurrent tests run the collectors on other threads
    // while the test thread reads the counts.
    std::atomic<int> hardwareCalls{0};
    std::atomic<int> systemCalls{0};
    std::atomic<int> displayCalls{0};
    // Optional hook run inside a hardware collection. The tests set it before starting a thread
    // and clear it after that thread has finished, since the function object itself has no lock.
    std::function<void()> duringHardware;

    // The lambdas capture this, so the object must stay in place and outlive the cache that holds
    // them. The hardwareInputsVersion member is left unset, which the cache has to accept as
    // having no version to follow.
    InventorySnapshotCache::Collectors collectors() {
        return {
            [this] {
                // The number is fixed before the hook runs, so a snapshot keeps the number of its
                // own call even if the hook blocks for a while.
                const int call = ++hardwareCalls;
                if (duringHardware) duringHardware();
                HardwareCatalogSnapshot snapshot;
                snapshot.generatedAt = Date{double(call)};
                return snapshot;
            },
            [this] {
                SystemInventorySnapshot snapshot;
                snapshot.generatedAt = Date{double(++systemCalls)};
                return snapshot;
            },
            [this] {
                DisplayCatalogSnapshot snapshot;
                snapshot.generatedAt = Date{double(++displayCalls)};
                return snapshot;
            },
        };
    }
};

// Shared setup with a maximum age of 5 s. The cache is declared last because it is built from the
// other two members, and so it is also destroyed before them.
class InventorySnapshotCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    CountingCollectors counting;
    InventorySnapshotCache cache{5.0, counting.collectors(), clock};
};

TEST_F(InventorySnapshotCacheTest, FirstRequestOfEachKindCollects) {
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{1});
    EXPECT_EQ(cache.systemInventory().generatedAt, Date{1});
    EXPECT_EQ(cache.displayCatalog().generatedAt, Date{1});
    EXPECT_EQ(counting.hardwareCalls, 1);
    EXPECT_EQ(counting.systemCalls, 1);
    EXPECT_EQ(counting.displayCalls, 1);
}

// A snapshot is fresh while its age is below the limit and stale once it equals the limit.
TEST_F(InventorySnapshotCacheTest, ReusedUnderMaxAgeAndCollectedAgainAtMaxAge) {
    struct Case {
        std::chrono::nanoseconds after;
        int expectedCalls;
    };
    // The steps add up. At 4.999 s the first snapshot is reused, and 5 s later its age is 9.999 s,
    // so call 2 happens. After another 4.999 s that one is reused, and 1 ms later it is exactly 5
    // s old, giving call 3. Reuse therefore does not restart the age.
    const Case cases[] = {{0s, 1}, {4999ms, 1}, {5s, 2}, {4999ms, 2}, {1ms, 3}};
    cache.systemInventory();
    for (const auto& step : cases) {
        clock->advance(step.after);
        EXPECT_EQ(cache.systemInventory().generatedAt, Date{double(step.expectedCalls)})
            << "after a further " << step.after.count() << " ns";
    }
    EXPECT_EQ(counting.systemCalls, 3);
}

// The drives' SMART verdicts come from the daemon's own readings: a catalogue kept from before a verdict came is
// collected again at the next request, however young it is.
TEST(InventorySnapshotCache, HardwareCatalogueIsCollectedAgainWhenItsInputsMove) {
    auto clock = std::make_shared<platform::ManualClock>();
    CountingCollectors counting;
    std::atomic<std::uint64_t> version{0};
    auto collectors = counting.collectors();
    // The callback holds a reference to version, which is declared before the cache and so
    // outlives it.
    collectors.hardwareInputsVersion = [&version] { return version.load(); };
    InventorySnapshotCache cache(5.0, std::move(collectors), clock);
    struct Step {
        std::uint64_t version;
        std::chrono::nanoseconds after;
        int expectedCalls;
    };
    // Step 3 collects at an age of 2 s because the version moved from 0 to 1. Step 4 reuses that
    // result, so the new version was stored with it. Step 5 collects through age alone, at 6 s,
    // and step 6 through the version alone, at age 0.
    const Step steps[] = {{0, 0s, 1}, {0, 1s, 1}, {1, 1s, 2}, {1, 1s, 2}, {1, 5s, 3}, {2, 0s, 4}};
    for (const auto& step : steps) {
        version = step.version;
        clock->advance(step.after);
        EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{double(step.expectedCalls)}) << "version " << step.version;
    }
    // The other kinds do not follow it.
    cache.systemInventory();
    // The clock stands still here, so a second system collection could come only from the version
    // change.
    version = 3;
    cache.systemInventory();
    EXPECT_EQ(counting.systemCalls, 1);
}

TEST_F(InventorySnapshotCacheTest, StaleSnapshotStaysUntilRequested) {
    cache.displayCatalog();
    clock->advance(60s);
    EXPECT_EQ(counting.displayCalls, 1);  // age alone never collects
    EXPECT_EQ(cache.displayCatalog().generatedAt, Date{2});
}

TEST_F(InventorySnapshotCacheTest, WallClockJumpsDoNotChangeFreshness) {
    cache.hardwareCatalog();
    // Were age taken from wall time, the snapshot would now seem to come from the future and would
    // be kept. Five seconds of monotonic time must be enough to collect again.
    clock->setWallTime(clock->now() - 24h);  // set back: still only as old as monotonic time says
    clock->advance(5s);
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});

    // The opposite jump would make the new snapshot look a day old, yet the call count has to stay
    // at 2.
    clock->setWallTime(clock->now() + 24h);  // set forward: a fresh snapshot stays fresh
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});
    EXPECT_EQ(counting.hardwareCalls, 2);
}

TEST_F(InventorySnapshotCacheTest, InvalidateEmptiesAllThreeSlots) {
    cache.hardwareCatalog();
    cache.systemInventory();
    cache.displayCatalog();
    // One second is well under the maximum age, so the second collections below can be explained
    // only by invalidate().
    clock->advance(1s);
    cache.invalidate();
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});
    EXPECT_EQ(cache.systemInventory().generatedAt, Date{2});
    EXPECT_EQ(cache.displayCatalog().generatedAt, Date{2});
    // And the new snapshots are fresh again.
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});
}

TEST_F(InventorySnapshotCacheTest, InvalidateOfEmptyCacheIsHarmless) {
    cache.invalidate();
    EXPECT_EQ(cache.displayCatalog().generatedAt, Date{1});
}

// collectedAt is the start of the collecting request: a collection slower than maxAge leaves a snapshot that is
// already stale for the next request.
TEST_F(InventorySnapshotCacheTest, CollectionSlowerThanMaxAgeIsStaleAtOnce) {
    // The clock moves 6 s inside each collection. The first request starts at 0 and ends at 6, so
    // the next finds an age of 6 s and collects again, ending at 12. With the hook gone, call 3
    // starts and ends at 12, and the last request reuses it.
    counting.duringHardware = [this] { clock->advance(6s); };
    cache.hardwareCatalog();
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});
    counting.duringHardware = nullptr;
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{3});
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{3});
}

// A gate the hardware collector waits at, so a test can hold a collection open.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;

    // Both flags change under the mutex and are tested as wait conditions, so a release that comes
    // before the wait is not lost. The flags are never reset, so once released the gate lets later
    // callers straight through. The ten-second limit ends a failing test instead of hanging it.
    void enterAndWait() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return released; });
    }
    // Returns false when no collection reached the gate in time, which the tests assert on before
    // going further.
    bool waitEntered() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return entered; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST_F(InventorySnapshotCacheTest, ConcurrentRequestsOfOneKindCollectOnce) {
    // Declared ahead of the futures on purpose: a future from std::async waits for its thread when
    // destroyed, so the gate and counters are still alive for the hook even if an assertion leaves
    // early.
    Gate gate;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    counting.duringHardware = [&] {
        // Records the largest number of collections running at once. Two overlapping ones would
        // raise it to 2.
        mostInside = std::max(mostInside.load(), ++inside);
        gate.enterAndWait();
        --inside;
    };
    auto first = std::async(std::launch::async, [&] { return cache.hardwareCatalog(); });
    ASSERT_TRUE(gate.waitEntered());
    auto second = std::async(std::launch::async, [&] { return cache.hardwareCatalog(); });
    // Give the second request time to line up behind the first; it must wait rather than collect.
    EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
    gate.release();
    EXPECT_EQ(first.get().generatedAt, Date{1});
    // The waiting request gets the first one's snapshot: once its turn comes it looks at the slot
    // again and finds it fresh.
    EXPECT_EQ(second.get().generatedAt, Date{1});
    EXPECT_EQ(counting.hardwareCalls, 1);
    EXPECT_EQ(mostInside, 1);
}

TEST_F(InventorySnapshotCacheTest, DifferentKindsCollectAtTheSameTime) {
    Gate gate;
    counting.duringHardware = [&] { gate.enterAndWait(); };
    auto hardware = std::async(std::launch::async, [&] { return cache.hardwareCatalog(); });
    ASSERT_TRUE(gate.waitEntered());
    // The display catalogue is collected while the hardware collection is still open.
    auto display = std::async(std::launch::async, [&] { return cache.displayCatalog(); });
    // A lock common to all kinds would hold this request until the gate opened. The check on
    // released shows that the display result came before the test let the hardware collection go.
    EXPECT_EQ(display.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(gate.released);
    gate.release();
    hardware.get();
    EXPECT_EQ(display.get().generatedAt, Date{1});
}

TEST_F(InventorySnapshotCacheTest, InvalidateWaitsForRunningCollectionAndRemovesItsResult) {
    Gate gate;
    counting.duringHardware = [&] { gate.enterAndWait(); };
    auto collecting = std::async(std::launch::async, [&] { return cache.hardwareCatalog(); });
    ASSERT_TRUE(gate.waitEntered());
    auto invalidating = std::async(std::launch::async, [&] { cache.invalidate(); });
    // invalidate() has to wait here. If it cleared the slot at once, the running collection would
    // store its snapshot afterwards and the last request would get number 1 instead of 2.
    EXPECT_EQ(invalidating.wait_for(50ms), std::future_status::timeout);
    gate.release();
    collecting.get();
    invalidating.get();
    counting.duringHardware = nullptr;
    EXPECT_EQ(cache.hardwareCatalog().generatedAt, Date{2});
}

}  // namespace
}  // namespace korvel
