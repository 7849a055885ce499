#include "KorvelDaemon/StatsRoutes/StatsRoutes.hpp"

#include <mutex>
#include <utility>

#include "KorvelDaemon/DaemonServer.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelDaemon/Power/SystemPowerObserver.hpp"
#include "KorvelDaemonStats/Power/SleepWakeHistory.hpp"
#include "KorvelXPC/Routes/Routes.hpp"

namespace korvel {

void registerStatsSubscriptionRoutes(platform::ipc::Server& server, std::shared_ptr<StatsEngine> engine) {
    server.route(ipcRoute(Routes::statsSubscribe()),
                 [engine](StatsSubscriptionRequest request,
                          const platform::ipc::TypedReplySequence<StatsUpdateBatch>& replies) {
                     // Both closures hold the reply sequence, which stays open until the engine finishes it. The
                     // first batch that finds the client gone (and reports it) ends the subscription; a batch too
                     // large to send does not, since that client is still there.
                     engine->subscribe(
                         std::move(request),
                         [replies](const StatsUpdateBatch& batch) { return replies.send(batch) || replies.isOpen(); },
                         [replies] { replies.finish(); });
                 });
    server.route(ipcRoute(Routes::statsUpdateSubscription()),
                 [engine](StatsSubscriptionRequest request) { engine->updateSubscription(std::move(request)); });
    server.route(ipcRoute(Routes::statsUnsubscribe()),
                 [engine](const StatsSubscriptionKey& key) { engine->unsubscribe(key); });
}

namespace {

// What the installed service keeps for the life of the daemon.
struct StatsService {
    std::shared_ptr<StatsEngine> engine;
    std::function<void()> beforeWakeRefresh;
    std::unique_ptr<PowerNotificationSource> powerSource;
    std::unique_ptr<SystemPowerObserver> powerObserver;
    std::once_flag powerStarted;

    void startPowerObserver() {
        std::weak_ptr<StatsEngine> weakEngine = engine;
        auto observer = std::make_unique<SystemPowerObserver>(
            [weakEngine, beforeWake = beforeWakeRefresh](SystemPowerObserver::Event event) {
                const auto target = weakEngine.lock();
                if (!target) return;
                switch (event) {
                    // The history outlives the power collector, which the hub drops around every sleep.
                    case SystemPowerObserver::Event::willSleep:
                        SleepWakeHistory::shared()->recordSleep(Date::now());
                        target->prepareForSleep();
                        break;
                    case SystemPowerObserver::Event::didWake:
                        SleepWakeHistory::shared()->recordWake(Date::now());
                        if (beforeWake) beforeWake();
                        target->handleWake();
                        break;
                }
            },
            std::move(powerSource));
        // A failed registration has logged itself; the daemon then runs without sleep handling.
        if (observer->start()) powerObserver = std::move(observer);
    }
};

}  // namespace

std::shared_ptr<StatsEngine> installStatsService(DaemonServer& daemon, StatsServiceOptions options) {
    auto service = std::make_shared<StatsService>();
    service->engine = options.engine ? std::move(options.engine) : StatsEngine::create();
    service->beforeWakeRefresh = std::move(options.beforeWakeRefresh);
    service->powerSource = std::move(options.powerSource);
    daemon.addStatsRoutes([service](platform::ipc::Server& server, DaemonServer&) {
        registerStatsSubscriptionRoutes(server, service->engine);
        std::call_once(service->powerStarted, [&] { service->startPowerObserver(); });
    });
    // A stopping daemon ends every stream, so that each client sees its stream end rather than break; the
    // sleep inhibitor goes with the observer.
    daemon.addShutdownStep([service] {
        service->powerObserver.reset();
        service->engine->unsubscribeAll();
        service->engine->waitForPendingWork();
    });
    return service->engine;
}

}  // namespace korvel
