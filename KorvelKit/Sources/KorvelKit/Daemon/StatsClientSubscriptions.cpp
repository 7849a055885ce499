// The leased subscription streams of StatsClient.

#include <condition_variable>
#include <optional>
#include <thread>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/CallSite.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

namespace AppLogger = brenlow::AppLogger;
using Kind = StatsStreamAttemptResult::Kind;

AppLogger::Location at(brenlow::CallSite site = brenlow::CallSite::current()) {
    return AppLogger::Location(site.file, "updates(request:)", site.line);
}

// The first result of an attempt's three children wins; the attempt waits for all three to end.
class AttemptGroup {
public:
    void post(StatsStreamAttemptResult result) {
        std::lock_guard lock(mutex_);
        if (!first_) first_ = std::move(result);
        ++ended_;
        changed_.notify_all();
    }
    void waitForFirst() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return first_.has_value() || ended_ == 3; });
    }
    StatsStreamAttemptResult first() {
        std::lock_guard lock(mutex_);
        return first_.value_or(StatsStreamAttemptResult{Kind::cancelled, {}});
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<StatsStreamAttemptResult> first_;
    int ended_ = 0;
};

}  // namespace

StatsClient::Stream StatsClient::updatesForStatistics(const std::set<WidgetStatistic>& statistics,
                                                      StatisticUpdateFrequency frequency) {
    return updates(StatsSubscriptionRequest(clientID_, StatsSubscriptionID::random(), WidgetStatisticsSet(statistics),
                                            {}, frequency));
}

StatsClient::Stream StatsClient::updatesForServices(const std::set<DaemonService>& services,
                                                    StatisticUpdateFrequency frequency) {
    return updates(
        StatsSubscriptionRequest::initForServices(clientID_, StatsSubscriptionID::random(), services, frequency));
}

StatsClient::Stream StatsClient::updates(StatsSubscriptionRequest request) {
    auto [stream, continuation] = Stream::makeStream();
    std::shared_ptr<StatsClient> self = shared_from_this();
    // A structured binding is captured through an initializer (clang before 16 cannot capture it by name).
    auto loop = std::make_shared<platform::Task>([self, request, continuation = continuation](std::stop_token stop) {
        self->runSubscriptionLoop(request, continuation, stop);
    });
    continuation.setOnTermination([self, key = request.key(), loop](platform::StreamTermination) mutable {
        loop->cancel();
        // The unsubscribe goes out on a thread of its own, which then also waits for the loop to wind down, so
        // the consumer that stopped reading never waits for either.
        std::thread([self, key, loop = std::exchange(loop, nullptr)]() mutable {
            self->sendUnsubscribe(key);
            loop.reset();
        }).detach();
    });
    return std::move(stream);
}

void StatsClient::sendUnsubscribe(const StatsSubscriptionKey& key) const {
    try {
        currentClient()->call(ipcRoute(Routes::statsUnsubscribe()), key);
    } catch (...) {
        // The daemon drops the subscription when its lease runs out.
    }
}

void StatsClient::runSubscriptionLoop(const StatsSubscriptionRequest& request,
                                      const Stream::Continuation& continuation, std::stop_token stop) {
    int failures = 0;
    while (!stop.stop_requested()) {
        waitForDaemonManager(stop);
        StatsStreamAttemptResult outcome = runAttempt(request, continuation, stop);
        if (stop.stop_requested()) break;
        // An attempt that reports cancellation although we did not stop it was ended by something else; counting
        // it keeps such endings from restarting the stream in a tight loop.
        if (outcome.kind == Kind::cancelled)
            outcome = {Kind::interrupted, "the attempt ended without an outcome"};
        platform::Clock::Duration delay{};
        switch (outcome.kind) {
        case Kind::transportReset:
            delay = subscriptionBackoff(++failures);
            AppLogger::warningWithCategory("Stats subscription reset XPC transport: " + outcome.reason, "xpc",
                                           std::nullopt, at());
            break;
        case Kind::daemonRecovery:
            failures = 0;
            delay = std::chrono::milliseconds(250);
            AppLogger::infoWithCategory("Stats subscription waiting for daemon recovery: " + outcome.reason, "xpc");
            break;
        case Kind::interrupted:
            delay = subscriptionBackoff(++failures);
            AppLogger::warningWithCategory("Stats subscription interrupted: " + outcome.reason, "xpc", std::nullopt,
                                           at());
            break;
        case Kind::renewalFailed:
            delay = subscriptionBackoff(++failures);
            AppLogger::warningWithCategory("Stats subscription renewal failed: " + outcome.reason, "xpc",
                                           std::nullopt, at());
            break;
        case Kind::ended:
            delay = subscriptionBackoff(++failures);
            AppLogger::warningWithCategory("Stats subscription stream ended; reconnecting.", "xpc", std::nullopt,
                                           at());
            break;
        case Kind::reconnectRequested:
            failures = 0;
            delay = std::chrono::milliseconds(250);
            AppLogger::infoWithCategory("Stats subscription reconnecting after wake.", "xpc");
            break;
        case Kind::cancelled: break;
        }
        if (!platform::Task::sleepFor(stop, delay, clock_)) break;
    }
    continuation.finish();
}

StatsStreamAttemptResult StatsClient::classifyAttemptFailure(const std::exception_ptr& error, Kind fallback,
                                                             std::stop_token stop) {
    const StatsClientFailure failure = classifyStatsClientFailure(error);
    const std::string description = describeStatsClientFailure(error);
    if (failure == StatsClientFailure::cancellation) {
        if (stop.stop_requested()) return {Kind::cancelled, {}};
        return {fallback, description};  // not our stop: the transport's, counted
    }
    if (handleManagedDaemonFailure(error, stop)) return {Kind::daemonRecovery, description};
    if (resetTransportIfConnectionFailed(error)) return {Kind::transportReset, description};
    return {fallback, description};
}

StatsStreamAttemptResult StatsClient::runAttempt(const StatsSubscriptionRequest& request,
                                                 const Stream::Continuation& continuation, std::stop_token stop) {
    // One transport for the subscribe and every renewal of this attempt, even if it is replaced meanwhile.
    const std::shared_ptr<const platform::ipc::Client> client = currentClient();
    std::stop_source attempt;
    std::stop_callback followLoop(stop, [&attempt] { attempt.request_stop(); });
    const std::stop_token token = attempt.get_token();
    AttemptGroup group;

    std::jthread receive([&] {
        try {
            auto replies = client->stream(ipcRoute(Routes::statsSubscribe()), request, token);
            while (std::optional<StatsUpdateBatch> batch = replies.next()) continuation.yield(std::move(*batch));
            group.post({Kind::ended, {}});
        } catch (...) {
            group.post(classifyAttemptFailure(std::current_exception(), Kind::interrupted, token));
        }
    });
    std::jthread renew([&] {
        try {
            while (true) {
                if (!platform::Task::sleepFor(token, renewalInterval, clock_)) {
                    group.post({Kind::cancelled, {}});
                    return;
                }
                client->call(ipcRoute(Routes::statsUpdateSubscription()), request, token);
            }
        } catch (...) {
            group.post(classifyAttemptFailure(std::current_exception(), Kind::renewalFailed, token));
        }
    });
    std::jthread recovery([&] {
        auto [events, waiting] = platform::AsyncStream<StatsClientRecoveryEvent>::makeStream();
        recoverySignal_->registerContinuation(UUID::random(), waiting);
        const bool signalled = events.next(token).has_value();
        group.post(signalled ? StatsStreamAttemptResult{Kind::reconnectRequested, {}}
                             : StatsStreamAttemptResult{Kind::cancelled, {}});
        // Leaving ends the waiting stream, which removes its registration.
    });

    group.waitForFirst();
    attempt.request_stop();
    receive.join();
    renew.join();
    recovery.join();
    return group.first();
}

}  // namespace korvel
