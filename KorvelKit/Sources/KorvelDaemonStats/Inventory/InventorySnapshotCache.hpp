#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

// Hands out the daemon's three inventories (hardware catalogue, system inventory, display catalogue). Each is
// collected on demand and kept for `maxAge` seconds, so repeated requests are answered from memory.
//
// Every kind has its own serial queue, slot and collector: a request runs synchronously on its kind's queue, so
// at most one collection of a kind runs at a time and a request that waited behind one finds its result. Kinds
// run in parallel. Ages are measured on the monotonic clock, so setting the wall clock back or forward never
// keeps a stale inventory alive or throws a fresh one away.
//
// Calls may come from any thread. None of them fails; a collector that can read nothing gives a snapshot of
// empty lists and absent fields, which is cached like any other.
class InventorySnapshotCache {
public:
    template <class Snapshot>
    struct CachedSnapshot {
        Snapshot value;
        // When the request that collected it began (not when collection ended).
        platform::Clock::MonotonicTime collectedAt;
        // The version of what the collection read beyond the machine, as it stood then.
        std::uint64_t inputsVersion = 0;

        friend bool operator==(const CachedSnapshot&, const CachedSnapshot&) = default;
    };

    // One collection of each kind. The cache calls each only on its kind's queue, one call at a time.
    struct Collectors {
        std::function<HardwareCatalogSnapshot()> hardware;
        std::function<SystemInventorySnapshot()> system;
        std::function<DisplayCatalogSnapshot()> display;
        // What the hardware catalogue takes from the daemon's own readings (the drives' SMART verdicts): a kept
        // catalogue is collected again, however young, once this has moved. None: it never moves.
        std::function<std::uint64_t()> hardwareInputsVersion;
    };

    static constexpr const char* kHardwareQueueLabel = "org.brenlow.KorvelDaemonStats.InventorySnapshotCache.hardware";
    static constexpr const char* kSystemQueueLabel = "org.brenlow.KorvelDaemonStats.InventorySnapshotCache.system";
    static constexpr const char* kDisplayQueueLabel = "org.brenlow.KorvelDaemonStats.InventorySnapshotCache.display";
    // What the daemon passes.
    static constexpr double kDaemonMaxAge = 5.0;

    // Over this machine's collectors (created now, their sub-collectors on first use).
    explicit InventorySnapshotCache(double maxAge, std::shared_ptr<platform::Clock> clock = nullptr);
    // Over the given collectors; `clock` (none: the system clock) measures ages.
    InventorySnapshotCache(double maxAge, Collectors collectors, std::shared_ptr<platform::Clock> clock = nullptr);
    ~InventorySnapshotCache();
    InventorySnapshotCache(const InventorySnapshotCache&) = delete;
    InventorySnapshotCache& operator=(const InventorySnapshotCache&) = delete;

    // Each waits while a missing or stale inventory of its kind is collected; the result is a copy.
    HardwareCatalogSnapshot hardwareCatalog();
    SystemInventorySnapshot systemInventory();
    DisplayCatalogSnapshot displayCatalog();

    // Empties all three slots, queue by queue, each after a collection running on it has finished (so an
    // inventory collected before a wake but stored while this waited is removed too).
    void invalidate();

    double maxAge() const { return maxAge_; }

private:
    template <class Snapshot>
    Snapshot request(platform::DispatchQueue& queue, std::optional<CachedSnapshot<Snapshot>>& slot,
                     const std::function<Snapshot()>& collect, const std::function<std::uint64_t()>& inputsVersion = {});

    double maxAge_;
    std::shared_ptr<platform::Clock> clock_;
    Collectors collectors_;
    // Each slot is touched only on its own queue.
    std::optional<CachedSnapshot<HardwareCatalogSnapshot>> hardwareCatalogCache_;
    std::optional<CachedSnapshot<SystemInventorySnapshot>> systemInventoryCache_;
    std::optional<CachedSnapshot<DisplayCatalogSnapshot>> displayCatalogCache_;
    // Declared last so that they drain (and stop touching the slots) before anything else goes.
    std::unique_ptr<platform::DispatchQueue> hardwareQueue_;
    std::unique_ptr<platform::DispatchQueue> systemQueue_;
    std::unique_ptr<platform::DispatchQueue> displayQueue_;
};

}  // namespace korvel
