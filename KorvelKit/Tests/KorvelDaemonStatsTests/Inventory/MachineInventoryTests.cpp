#include <gtest/gtest.h>

#include <unistd.h>

#include "KorvelDaemonStats/Inventory/InventorySnapshotCache.hpp"
#include "KorvelDaemonStats/Inventory/HostSystem.hpp"

namespace korvel {
namespace {

// This machine's real catalogues, through the cache the daemon creates. Only what holds on any Linux machine
// is checked: absent hardware gives empty lists, never invented entries.
TEST(MachineInventoryTest, RealCataloguesOfThisMachine) {
    InventorySnapshotCache cache(InventorySnapshotCache::kDaemonMaxAge);

    const auto system = cache.systemInventory();
    EXPECT_GT(system.cpu.logicalCores, 0);
    EXPECT_GT(system.cpu.physicalCores, 0);
    EXPECT_LE(system.cpu.physicalCores, system.cpu.logicalCores);
    EXPECT_EQ(system.cpu.logicalCores, ::sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_GT(system.memory.totalBytes, 0u);
    ASSERT_TRUE(system.cpu.architecture);
    EXPECT_NE(*system.cpu.architecture, "Intel x86_64");
    EXPECT_FALSE(system.operatingSystem.versionString.empty());
    EXPECT_TRUE(system.operatingSystem.hostName);
    for (const auto& device : system.usb.devices) EXPECT_FALSE(device.name.empty());
    if (!system.bluetooth.isAvailable) {
        EXPECT_EQ(system.bluetooth.isPoweredOn, std::nullopt);
    }

    const auto hardware = cache.hardwareCatalog();
    for (std::size_t i = 0; i < hardware.gpus.size(); ++i) EXPECT_EQ(hardware.gpus[i].index, std::int64_t(i));

    const auto displays = cache.displayCatalog();
    for (const auto& display : displays.displays) EXPECT_TRUE(display.isActive);

    // Within the maximum age the same snapshots come back.
    EXPECT_EQ(cache.systemInventory(), system);
    EXPECT_EQ(cache.hardwareCatalog(), hardware);
}

TEST(MachineInventoryTest, HostFactsCountTheOnlineProcessors) {
    EXPECT_EQ(HostSystem::logicalCPUCount(), ::sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace
}  // namespace korvel
