#pragma once

#include <functional>
#include <memory>

#include "KorvelDaemon/Power/PowerNotificationSource.hpp"
#include "KorvelDaemonStats/Engine/StatsEngine.hpp"
#include "Platform/IPC/Server.hpp"

namespace korvel {

class DaemonServer;

// The subscription routes of the statistics service: "stats" + "subscribe" (a stream of update batches),
// "stats" + "updateSubscription" and "stats" + "unsubscribe". The handlers only hand their messages to the
// engine and return; from then on the engine alone decides when batches go out and when a stream ends.
void registerStatsSubscriptionRoutes(platform::ipc::Server& server, std::shared_ptr<StatsEngine> engine);

struct StatsServiceOptions {
    std::shared_ptr<StatsEngine> engine;                   // none: an engine over this machine's collectors
    std::function<void()> beforeWakeRefresh;               // runs on wake before the engine refreshes (caches)
    std::unique_ptr<PowerNotificationSource> powerSource;  // none: logind's
};

// Adds the subscription routes to the daemon's statistics service and, when the service is set up, starts
// the system power observer that pauses the engine around sleep. When the daemon stops, every subscription
// ends (its stream finished) and the observer stops. Returns the engine, which lives as long as the daemon.
std::shared_ptr<StatsEngine> installStatsService(DaemonServer& daemon, StatsServiceOptions options = {});

}  // namespace korvel
