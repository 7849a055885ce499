/*
 * Exercises the catalog routes through a real client and server on a socket in a temporary folder.
 * A call goes from the client to the registered route, which answers from the shared snapshot
 * cache; the cache runs a fake collector when it has nothing fresh enough. Each collector stamps
 * its snapshot with a running count, so the date in a reply tells which collection produced it.
 * Time moves only when a test advances the manual clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "../Privileged/PrivilegedFixture.hpp"
#include "KorvelDaemon/CatalogRoutes/CatalogRoutes.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/IPC/Client.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;
using platform::ipc::PeerRequirement;
using platform::ipc::SocketDirectory;

// The routes on a server of their own, over a cache of counting fake collectors and a manual clock.
class CatalogRoutesTest : public ::testing::Test {
protected:
    // The cache must exist before the routes are registered over it, and the routes are in place
    // before the server starts to answer.
    void SetUp() override {
        InventorySnapshotCache::Collectors collectors;
        collectors.hardware = [this] {
            HardwareCatalogSnapshot snapshot = HardwareCatalogSnapshot::empty();
            // The three kinds count from different bases, so their first dates are 1, 1001 and
            // 2001 and a reply from the wrong slot shows at once.
            snapshot.generatedAt = Date{static_cast<double>(++hardwareCollections)};
            return snapshot;
        };
        collectors.system = [this] {
            SystemInventorySnapshot snapshot;
            snapshot.generatedAt = Date{1000.0 + ++systemCollections};
            return snapshot;
        };
        collectors.display = [this] {
            DisplayCatalogSnapshot snapshot;
            snapshot.generatedAt = Date{2000.0 + ++displayCollections};
            return snapshot;
        };
        cache = std::make_shared<InventorySnapshotCache>(InventorySnapshotCache::kDaemonMaxAge, collectors, clock);
        server = std::make_unique<platform::ipc::Server>("org.brenlow.Korvel.Daemon.stats", directory, sameUser);
        registerCatalogRoutes(*server, cache);
        server->start();
    }
    // Ends the server before any member is destroyed; the client is declared after it and would
    // otherwise go first.
    void TearDown() override { server.reset(); }

    testing::FakeRoot folder;
    SocketDirectory directory{folder.path() / "korvel", SocketDirectory::Scope::user};
    PeerRequirement sameUser = PeerRequirement::user(::getuid());
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Atomic because a collector may run on another thread than the test that reads the count.
    std::atomic<int> hardwareCollections{0}, systemCollections{0}, displayCollections{0};
    std::shared_ptr<InventorySnapshotCache> cache;
    std::unique_ptr<platform::ipc::Server> server;
    platform::ipc::Client client{"org.brenlow.Korvel.Daemon.stats", directory, sameUser};
};

TEST_F(CatalogRoutesTest, RequestsWithinTheMaximumAgeGetTheSameSnapshot) {
    const HardwareCatalogSnapshot first = client.call(ipcRoute(Routes::hardwareCatalog()));
    clock->advance(4s);
    const HardwareCatalogSnapshot second = client.call(ipcRoute(Routes::hardwareCatalog()));
    EXPECT_EQ(second.generatedAt, first.generatedAt);
    // Now 6 s after the first collection: the snapshot that was still served at 4 s must have
    // expired. The dates go 1, 1, 2, with two collections in all.
    clock->advance(2s);
    const HardwareCatalogSnapshot third = client.call(ipcRoute(Routes::hardwareCatalog()));
    EXPECT_NE(third.generatedAt, first.generatedAt);
    EXPECT_EQ(hardwareCollections, 2);
}

TEST_F(CatalogRoutesTest, EachKindAnswersFromItsOwnSlotAndAnEmptiedCacheCollectsAnew) {
    EXPECT_EQ(client.call(ipcRoute(Routes::systemInventory())).generatedAt, Date{1001.0});
    EXPECT_EQ(client.call(ipcRoute(Routes::displayCatalog())).generatedAt, Date{2001.0});
    EXPECT_EQ(client.call(ipcRoute(Routes::displayCatalog())).generatedAt, Date{2001.0});
    // Requests for the other two kinds must not have triggered a hardware collection.
    EXPECT_EQ(hardwareCollections, 0);
    cache->invalidate();  // what the daemon does after a wake
    // The clock has not moved, so only the invalidation can explain the second collection of each
    // kind.
    EXPECT_EQ(client.call(ipcRoute(Routes::displayCatalog())).generatedAt, Date{2002.0});
    EXPECT_EQ(client.call(ipcRoute(Routes::systemInventory())).generatedAt, Date{1002.0});
}

}  // namespace
}  // namespace korvel
