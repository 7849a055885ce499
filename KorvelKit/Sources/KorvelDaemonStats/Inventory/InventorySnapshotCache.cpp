/*
 * Answers every inventory request through one template, request(), which runs on the kind's queue
 * and there either returns the kept copy or collects, stores and returns a new one. The public
 * getters differ only in the queue, slot and collector they pass; the hardware one adds a version
 * function, so its slot also goes stale when that number changes. invalidate() goes through the
 * same queues, which is why the slots need no lock.
 */
#include "KorvelDaemonStats/Inventory/InventorySnapshotCache.hpp"

#include <chrono>
#include <utility>

#include "KorvelDaemonStats/Inventory/DisplayCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/HardwareCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/SystemInventoryCollector.hpp"
#include "KorvelDaemonStats/Storage/StorageSmartVerdicts.hpp"

namespace korvel {

namespace {

// This machine's collectors, each owned by the function that calls it (so by the cache) and used only on its
// kind's queue.
InventorySnapshotCache::Collectors machineCollectors() {
    auto hardware = std::make_shared<HardwareCatalogCollector>();
    auto system = std::make_shared<SystemInventoryCollector>();
    auto display = std::make_shared<DisplayCatalogCollector>();
    // Filled by position, so the order must match the members of Collectors. The collectors are
    // held by shared_ptr because std::function needs callables that can be copied.
    return {
        [hardware] { return hardware->collect(); },
        [system] { return system->collect(); },
        [display] { return display->collect(); },
        [verdicts = StorageSmartVerdicts::shared()] { return verdicts->generation(); },
    };
}

}  // namespace

InventorySnapshotCache::InventorySnapshotCache(double maxAge, std::shared_ptr<platform::Clock> clock)
    : InventorySnapshotCache(maxAge, machineCollectors(), std::move(clock)) {}

InventorySnapshotCache::InventorySnapshotCache(double maxAge, Collectors collectors,
                                               std::shared_ptr<platform::Clock> clock)
    : maxAge_(maxAge),
      clock_(clock ? std::move(clock) : platform::Clock::system()),
      collectors_(std::move(collectors)),
      hardwareQueue_(std::make_unique<platform::DispatchQueue>(kHardwareQueueLabel, platform::QualityOfService::utility)),
      systemQueue_(std::make_unique<platform::DispatchQueue>(kSystemQueueLabel, platform::QualityOfService::utility)),
      displayQueue_(std::make_unique<platform::DispatchQueue>(kDisplayQueueLabel, platform::QualityOfService::utility)) {}

InventorySnapshotCache::~InventorySnapshotCache() = default;

template <class Snapshot>
Snapshot InventorySnapshotCache::request(platform::DispatchQueue& queue,
                                         std::optional<CachedSnapshot<Snapshot>>& slot,
                                         const std::function<Snapshot()>& collect,
                                         const std::function<std::uint64_t()>& inputsVersion) {
    return queue.sync([&]() -> Snapshot {
        // Read on the queue, so after any wait. With a maximum age of 5 s and a collection of 2 s,
        // a request that waited for it sees an age of 2 and takes the kept copy, which then stays
        // good for 3 s more.
        const auto requestTime = clock_->monotonicNow();
        // Taken before collecting: inputs that move during the collection make the next request collect again.
        const std::uint64_t version = inputsVersion ? inputsVersion() : 0;
        if (slot && slot->inputsVersion == version) {
            const double age = std::chrono::duration<double>(requestTime - slot->collectedAt).count();
            // Strictly less: an age equal to the maximum collects again, so a maximum of 0 keeps
            // nothing usable.
            if (age < maxAge_) return slot->value;
        }
        Snapshot fresh = collect ? collect() : Snapshot{};
        slot = CachedSnapshot<Snapshot>{fresh, requestTime, version};
        return fresh;
    });
}

HardwareCatalogSnapshot InventorySnapshotCache::hardwareCatalog() {
    return request(*hardwareQueue_, hardwareCatalogCache_, collectors_.hardware, collectors_.hardwareInputsVersion);
}

SystemInventorySnapshot InventorySnapshotCache::systemInventory() {
    // Without a version function both versions are 0 and age alone decides.
    return request(*systemQueue_, systemInventoryCache_, collectors_.system);
}

DisplayCatalogSnapshot InventorySnapshotCache::displayCatalog() {
    return request(*displayQueue_, displayCatalogCache_, collectors_.display);
}

void InventorySnapshotCache::invalidate() {
    hardwareQueue_->sync([&] { hardwareCatalogCache_.reset(); });
    systemQueue_->sync([&] { systemInventoryCache_.reset(); });
    displayQueue_->sync([&] { displayCatalogCache_.reset(); });
}

}  // namespace korvel
