#include "KorvelDaemon/CatalogRoutes/CatalogRoutes.hpp"

#include <utility>

#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"

namespace korvel {

void registerCatalogRoutes(platform::ipc::Server& server, std::shared_ptr<InventorySnapshotCache> cache) {
    server.route(ipcRoute(Routes::hardwareCatalog()), [cache] { return cache->hardwareCatalog(); });
    server.route(ipcRoute(Routes::systemInventory()), [cache] { return cache->systemInventory(); });
    server.route(ipcRoute(Routes::displayCatalog()), [cache] { return cache->displayCatalog(); });
}

std::shared_ptr<InventorySnapshotCache> installCatalogRoutes(DaemonServer& daemon) {
    auto cache = std::make_shared<InventorySnapshotCache>(InventorySnapshotCache::kDaemonMaxAge);
    daemon.addStatsRoutes([cache](platform::ipc::Server& server, DaemonServer&) { registerCatalogRoutes(server, cache); });
    return cache;
}

}  // namespace korvel
