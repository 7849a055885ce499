#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/DisplayCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionKey.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"
#include "KorvelXPC/Routes/RouteDefinition.hpp"

namespace korvel {

// The routes of the daemon's two services, shared by both ends. Each value is built once, on first use,
// and never changes; the table is the same in debug and release builds.
namespace Routes {

// Both ends compare it through ping; bump it with every change to the vocabulary or the routes that an older end
// cannot follow (a route added beside the old ones, which a client falls back from, needs none).
inline constexpr std::int64_t apiVersion = 19;

// What the daemon answers to ping on either service: "v19".
std::string pingReply();

// Both services.
const xpc::Route<std::string, std::string>& ping();

// The privileged service.
const xpc::Route<PrivilegedFileDeleteRequest, std::vector<bool>>& deleteFiles();
// The same deletion, answered with what became of each path. A route beside the first, so that either end may be
// older: a client falls back to "deleteFiles" where the daemon does not know this one.
const xpc::Route<PrivilegedFileDeleteRequest, std::vector<PrivilegedFileDeleteOutcome>>& deleteFilesWithOutcomes();
const xpc::Route<bool, bool>& toggleTrim();
const xpc::Route<xpc::NoMessage, bool>& getTrimStatus();
const xpc::Route<LaunchItemMutationRequest, xpc::NoReply>& setLaunchItemEnabled();
const xpc::Route<xpc::NoMessage, xpc::NoReply>& uninstallLegacyFiles();

// The statistics service.
const xpc::Route<StatsSubscriptionRequest, xpc::SequenceOf<StatsUpdateBatch>>& statsSubscribe();
const xpc::Route<StatsSubscriptionRequest, xpc::NoReply>& statsUpdateSubscription();
const xpc::Route<StatsSubscriptionKey, xpc::NoReply>& statsUnsubscribe();
const xpc::Route<xpc::NoMessage, HardwareCatalogSnapshot>& hardwareCatalog();
const xpc::Route<xpc::NoMessage, SystemInventorySnapshot>& systemInventory();
const xpc::Route<xpc::NoMessage, DisplayCatalogSnapshot>& displayCatalog();

// The descriptors each service registers (ping on both).
const std::vector<xpc::RouteDescriptor>& privilegedServiceRoutes();
const std::vector<xpc::RouteDescriptor>& statisticsServiceRoutes();

}  // namespace Routes
}  // namespace korvel
