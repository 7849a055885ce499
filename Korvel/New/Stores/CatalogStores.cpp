#include "Korvel/New/Stores/CatalogStore.hpp"

#include "KorvelKit/Daemon/StatsClient.hpp"

namespace korvel {

// The shared stores live until the process ends (never destroyed, so no load outlives its store at exit).

template <>
HardwareCatalogStore& HardwareCatalogStore::shared() {
    static auto* store = new HardwareCatalogStore(
        [](std::stop_token stop) { return StatsClient::shared()->hardwareCatalog(stop); }, ShellScheduler::program(),
        "ContentView");
    return *store;
}

template <>
DisplayCatalogStore& DisplayCatalogStore::shared() {
    static auto* store = new DisplayCatalogStore(
        [](std::stop_token stop) { return StatsClient::shared()->displayCatalog(stop); }, ShellScheduler::program(),
        "DisplayCatalogStore");
    return *store;
}

template <>
SystemInventoryStore& SystemInventoryStore::shared() {
    static auto* store = new SystemInventoryStore(
        [](std::stop_token stop) { return StatsClient::shared()->systemInventory(stop); }, ShellScheduler::program(),
        "SystemInventoryStore");
    return *store;
}

}  // namespace korvel
