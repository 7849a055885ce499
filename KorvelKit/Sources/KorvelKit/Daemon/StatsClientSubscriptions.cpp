// The leased subscription streams of StatsClient.

#include <pthread.h>

#include <mutex>
#include <optional>
#include <utility>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/CallSite.hpp"
#include "KorvelKit/Daemon/StatsClient.hpp"
#include "KorvelKit/Daemon/StatsClientFailure.hpp"
#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Tasks/Task.hpp"

namespace korvel {

namespace {

namespace AppLogger = brenlow::AppLogger;
using Kind = StatsStreamAttemptResult::Kind;

AppLogger::Location at(brenlow::CallSite site = brenlow::CallSite::current()) {
    return AppLogger::Location(site.file, "updates(request:)", site.line);
}

// One subscription attempt's shared state: its stop, and the first of its outcomes, which wins. The receive runs
// on the subscription's loop; the renewal (a timed item on a queue that holds a thread only while it runs) and the
// recovery handler stop the attempt when they end it.
class Attempt {
public:
    explicit Attempt(std::stop_token loop) : followLoop_(std::move(loop), Stopper{&stop_}) {}

    std::stop_token token() const { return stop_.get_token(); }
    /// Records `result` when it is the first, and stops the attempt.
    void end(StatsStreamAttemptResult result) {
        {
            std::lock_guard lock(mutex_);
            if (!first_) first_ = std::move(result);
        }
        stop_.request_stop();
    }
    StatsStreamAttemptResult first() {
        std::lock_guard lock(mutex_);
        return first_.value_or(StatsStreamAttemptResult{Kind::cancelled, {}});
    }

    /// The pending renewal alarm; none once the attempt is over (then a renewal is never scheduled again).
    template <class Schedule>
    void scheduleRenewal(Schedule&& schedule) {
        std::lock_guard lock(mutex_);
        if (over_ || stop_.stop_requested()) return;
        renewalAlarm_ = schedule();
    }
    /// Ends the attempt for good and gives the alarm to cancel, if one is pending.
    std::optional<platform::Clock::AlarmID> finish() {
        stop_.request_stop();
        std::lock_guard lock(mutex_);
        over_ = true;
        return std::exchange(renewalAlarm_, std::nullopt);
    }

private:
    struct Stopper {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    std::stop_source stop_;
    std::stop_callback<Stopper> followLoop_;
    std::mutex mutex_;
    std::optional<StatsStreamAttemptResult> first_;
    std::optional<platform::Clock::AlarmID> renewalAlarm_;
    bool over_ = false;
};

// Where stopped streams send their unsubscribe; it holds a thread only while one is sent. Never destroyed: a
// stream may stop while the program exits.
platform::DispatchQueue& unsubscriptions() {
    static auto* queue = new platform::DispatchQueue("stats-unsubscribe");
    return *queue;
}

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
        // The unsubscribe goes out on a queue of its own, which then also waits for the loop to wind down, so
        // the consumer that stopped reading never waits for either.
        unsubscriptions().async([self, key, loop = std::exchange(loop, nullptr)]() mutable {
            self->sendUnsubscribe(key);
            loop.reset();
        });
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
    pthread_setname_np(pthread_self(), "stats-stream");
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
    auto attempt = std::make_shared<Attempt>(stop);
    const std::stop_token token = attempt->token();

    // A wake ends the attempt: the recovery signal's handler only stops it.
    const UUID recoveryID = UUID::random();
    recoverySignal_->registerHandler(recoveryID, [attempt] { attempt->end({Kind::reconnectRequested, {}}); });

    // Every renewal interval the subscription is renewed, on a queue that holds a thread only while a renewal is
    // sent; the queue's end waits for a renewal under way (stopped with the attempt).
    platform::DispatchQueue renewals("stats-renewal", platform::QualityOfService::standard, clock_);
    const std::weak_ptr<StatsClient> weakSelf = weak_from_this();
    auto renewal = std::make_shared<std::function<void()>>();
    const auto schedule = [this, attempt, target = renewals.weakReference(), renewal] {
        attempt->scheduleRenewal([&] {
            return clock_->scheduleAlarm(clock_->monotonicNow() + renewalInterval, platform::Clock::Duration::zero(),
                                         [target, work = *renewal](platform::AlarmDelivery delivery) {
                                             target.deliver(work, delivery);
                                         });
        });
    };
    *renewal = [weakSelf, attempt, client, request, token, schedule] {
        const auto self = weakSelf.lock();
        if (!self || token.stop_requested()) return;
        try {
            client->call(ipcRoute(Routes::statsUpdateSubscription()), request, token);
        } catch (...) {
            attempt->end(self->classifyAttemptFailure(std::current_exception(), Kind::renewalFailed, token));
            return;
        }
        schedule();
    };
    schedule();

    try {
        auto replies = client->stream(ipcRoute(Routes::statsSubscribe()), request, token);
        while (std::optional<StatsUpdateBatch> batch = replies.next()) continuation.yield(std::move(*batch));
        attempt->end({Kind::ended, {}});
    } catch (...) {
        attempt->end(classifyAttemptFailure(std::current_exception(), Kind::interrupted, token));
    }

    if (const auto alarm = attempt->finish()) clock_->cancelAlarm(*alarm);
    *renewal = nullptr;  // the alarm's copy and the queue's end release the rest
    recoverySignal_->remove(recoveryID);
    return attempt->first();
}

}  // namespace korvel
