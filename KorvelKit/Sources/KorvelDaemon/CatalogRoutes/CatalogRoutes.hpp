#pragma once

#include <memory>

#include "KorvelDaemonStats/Inventory/InventorySnapshotCache.hpp"
#include "Platform/IPC/Server.hpp"

namespace korvel {

class DaemonServer;

/// The statistics service's catalogue routes: "hardware" + "catalog", "system" + "inventory" and "display" +
/// "catalog", each answered from the inventory snapshot cache (collected anew once the kept one is older than the
/// cache's maximum age). The handlers wait for the cache on their connection's thread and never fail.
void registerCatalogRoutes(platform::ipc::Server& server, std::shared_ptr<InventorySnapshotCache> cache);

/// Adds the catalogue routes to the daemon's statistics service over a new cache of this machine's collectors
/// (kept 5 s), and returns that cache: the daemon empties it after a system wake.
std::shared_ptr<InventorySnapshotCache> installCatalogRoutes(DaemonServer& daemon);

}  // namespace korvel
