/*
 * Steps a catalogue store through its loads by hand, with a scripted loader that returns a
 * snapshot or throws. A refresh queues work in the scheduler and runAll carries it out, so a test
 * can look at the store both while a load is pending and after it has ended. The loader reaches
 * its script through a pointer to the daemon object, so the daemon must outlive any load that can
 * still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Korvel/New/Stores/CatalogStore.hpp"
#include "Korvel/Tests/StoresTests/DeferredScheduler.hpp"

namespace korvel {
namespace {

/// A daemon that answers catalogue requests from a script: each request takes the next answer.
struct ScriptedDaemon {
    int requests = 0;
    std::vector<std::function<DisplayCatalogSnapshot()>> answers;

    DisplayCatalogStore::Loader loader() {
        // Captures the object, not a copy of the script, so answers assigned after the store was
        // built are still used.
        return [this](std::stop_token) {
            const int index = requests++;
            // The count has already risen here, so a request beyond the script is counted and then
            // at() throws std::out_of_range.
            return answers.at(std::size_t(index))();
        };
    }
};

DisplayCatalogSnapshot catalogueAt(double seconds, std::size_t displays) {
    DisplayCatalogSnapshot snapshot = DisplayCatalogSnapshot::empty();
    snapshot.displays.resize(displays);
    snapshot.generatedAt = Date{seconds};
    return snapshot;
}

std::function<DisplayCatalogSnapshot()> failing(const char* message) {
    // The return type is spelled out because a body that only throws would deduce void, which does
    // not convert to the function type.
    return [message]() -> DisplayCatalogSnapshot { throw std::runtime_error(message); };
}

std::string errorText(const std::exception_ptr& error) {
    try {
        // The pointer must not be null, so callers assert that an error is present first.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

class CatalogStoreTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the store goes before the daemon and scheduler it
    // uses.
    test::DeferredScheduler scheduler;
    ScriptedDaemon daemon;
    DisplayCatalogStore store{daemon.loader(), scheduler.make(), "DisplayCatalogStore"};
};

TEST_F(CatalogStoreTest, RefreshesDuringALoadJoinItAndAllReturnWhenItEnds) {
    daemon.answers = {[] { return catalogueAt(100, 2); }};
    int returned = 0;
    store.refresh([&] { ++returned; });
    store.refresh([&] { ++returned; });
    store.loadIfNeeded([&] { ++returned; });
    EXPECT_TRUE(store.isLoading());
    // Two refreshes and a loadIfNeeded share one queued load, and no callback has run yet.
    ASSERT_EQ(scheduler.pending(), 1u);
    EXPECT_EQ(returned, 0);

    scheduler.runAll();
    EXPECT_EQ(daemon.requests, 1);
    EXPECT_EQ(returned, 3);
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.snapshot.get().displays.size(), 2u);
}

TEST_F(CatalogStoreTest, AFailedRefreshKeepsTheSnapshotAndTheNextSuccessClearsTheError) {
    daemon.answers = {[] { return catalogueAt(100, 1); }, failing("daemon went away"), [] { return catalogueAt(200, 3); }};
    store.refresh();
    scheduler.runAll();
    store.refresh();
    scheduler.runAll();
    EXPECT_EQ(store.snapshot.get().generatedAt, Date{100});
    ASSERT_TRUE(store.lastError.get());
    EXPECT_EQ(errorText(store.lastError.get()), "daemon went away");

    store.refresh();
    scheduler.runAll();
    EXPECT_EQ(store.snapshot.get().displays.size(), 3u);
    EXPECT_FALSE(store.lastError.get());
    EXPECT_EQ(daemon.requests, 3);
}

TEST_F(CatalogStoreTest, LoadIfNeededAsksOnlyWhileNothingWasEverReceived) {
    // Two failures leave the store never filled, so each call asks again; a catalogue with no displays but a
    // real time counts as filled.
    daemon.answers = {failing("one"), failing("two"), [] { return catalogueAt(50, 0); }};
    for (int attempt = 0; attempt < 3; ++attempt) {
        store.loadIfNeeded();
        scheduler.runAll();
    }
    EXPECT_EQ(daemon.requests, 3);
    EXPECT_FALSE(store.neverFilled());

    bool returned = false;
    store.loadIfNeeded([&] { returned = true; });
    // A filled store calls back before loadIfNeeded returns and queues nothing.
    EXPECT_TRUE(returned);
    EXPECT_EQ(scheduler.pending(), 0u);
    EXPECT_EQ(daemon.requests, 3);
}

TEST_F(CatalogStoreTest, ObserversHearTheNewSnapshotOnce) {
    daemon.answers = {[] { return catalogueAt(100, 1); }};
    std::vector<Date> seen;
    auto subscription = store.snapshot.publisher().sink([&](const DisplayCatalogSnapshot& s) { seen.push_back(s.generatedAt); });
    store.refresh();
    scheduler.runAll();
    // Subscribing delivers the current empty snapshot first, hence kDistantPast before 100.
    EXPECT_EQ(seen, (std::vector<Date>{kDistantPast, Date{100}}));
}

TEST(CatalogStoreLifetime, ALoadThatEndsAfterItsStoreIsGoneTouchesNothing) {
    test::DeferredScheduler scheduler;
    ScriptedDaemon daemon;
    daemon.answers = {[] { return catalogueAt(100, 1); }};
    {
        DisplayCatalogStore store{daemon.loader(), scheduler.make(), "DisplayCatalogStore"};
        store.refresh();
    }
    scheduler.runAll();  // must not touch the destroyed store
    // The load still asked the daemon once, although its store was gone.
    EXPECT_EQ(daemon.requests, 1);
}

}  // namespace
}  // namespace korvel
