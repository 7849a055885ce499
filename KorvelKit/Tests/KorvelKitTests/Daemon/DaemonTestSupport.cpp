/*
 * Gives the daemon tests a clock that moves only on demand, a view of the log and a statistics
 * server running in the test process. The clock passes alarms to a ManualClock and mirrors their
 * deadlines under its own mutex, so a test can block until another thread has scheduled an alarm
 * and then jump to it. The fake server's handlers record what arrives under one mutex and notify a
 * condition variable, on which the waitFor methods sleep. The reply sequences it keeps carry data
 * the other way, from the test to the client.
 */
#include "DaemonTestSupport.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "KorvelXPC/Routes/IPCRoute.hpp"
#include "KorvelXPC/Routes/Routes.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel::testing {

platform::Clock::AlarmID TestClock::scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) {
    // Held until the entry is in pending_ and requested_, so another thread sees both or neither.
    std::lock_guard lock(mutex_);
    const AlarmID id = manual_.scheduleAlarm(deadline, leeway, [this, handler = std::move(handler)](auto delivery) {
        // The alarm fires inside advance(), which the test drives; forget it before its work runs.
        {
            std::lock_guard inner(mutex_);
            // Entries go by deadline because the alarm's ID is not known when this lambda is made.
            // With deadlines of 20, 20 and 25 s, the first alarm to fire at 20 s drops both
            // entries that are due and leaves the third.
            for (auto it = pending_.begin(); it != pending_.end();) {
                if (it->second <= manual_.monotonicNow()) it = pending_.erase(it);
                else ++it;
            }
        }
        // Runs with mutex_ released, so the handler may schedule or cancel alarms on this clock;
        // the mutex is not recursive.
        handler(delivery);
    });
    pending_[id] = deadline;
    // A deadline of 30 s asked for at 10 s is recorded as 20 s. Cancelling does not remove the
    // record, so requestedWaits() also lists waits that never ran out.
    requested_.push_back(deadline - manual_.monotonicNow());
    changed_.notify_all();
    return id;
}

void TestClock::cancelAlarm(AlarmID id) {
    manual_.cancelAlarm(id);
    std::lock_guard lock(mutex_);
    pending_.erase(id);
    changed_.notify_all();
}

bool TestClock::waitForPending(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return pending_.size() >= count; });
}

platform::Clock::Duration TestClock::advanceToNextAlarm() {
    Duration step{};
    {
        std::unique_lock lock(mutex_);
        // Throws instead of giving zero, because zero is a valid step for an alarm that is already
        // due.
        if (!changed_.wait_for(lock, kPatience, [&] { return !pending_.empty(); }))
            throw std::runtime_error("no alarm became pending");
        // The map is ordered by ID, not by deadline, so the earliest one has to be searched for.
        MonotonicTime earliest = pending_.begin()->second;
        for (const auto& [id, deadline] : pending_) earliest = std::min(earliest, deadline);
        step = std::max(Duration::zero(), earliest - manual_.monotonicNow());
    }
    // Must follow the release of mutex_: the alarm's lambda runs inside this call and takes the
    // same mutex.
    manual_.advance(step);
    return step;
}

std::vector<platform::Clock::Duration> TestClock::requestedWaits() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

std::size_t TestClock::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

namespace {
std::shared_ptr<platform::MemoryLogSink> sharedSink() {
    // Built and installed on first use; later captures share this sink and do not install another.
    static const std::shared_ptr<platform::MemoryLogSink> sink = [] {
        auto created = std::make_shared<platform::MemoryLogSink>();
        platform::UnifiedLog::setSinks({created});
        return created;
    }();
    return sink;
}
}  // namespace

// Clearing starts the counts at zero, but it also wipes the lines of a capture that is still
// alive, so use one at a time.
LogCapture::LogCapture() : sink_(sharedSink()) { sink_->clear(); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> lines;
    for (const platform::LogRecord& record : sink_->records()) lines.push_back(record.message);
    return lines;
}

std::size_t LogCapture::count(const std::string& text) const {
    std::size_t found = 0;
    for (const std::string& line : messages())
        if (line.find(text) != std::string::npos) ++found;
    return found;
}

DaemonEndpoint testEndpoint(const std::filesystem::path& folder) {
    // The link is resolved on each call to the path of the running binary, so the requirement
    // holds wherever the test was built. The peer must also run as the same effective user.
    return {platform::ipc::SocketDirectory(folder, platform::ipc::SocketDirectory::Scope::user),
            platform::ipc::PeerRequirement::user(::geteuid()) &&
                platform::ipc::PeerRequirement::executable(std::filesystem::read_symlink("/proc/self/exe"))};
}

FakeStatsService::FakeStatsService(const std::string& name, const std::filesystem::path& folder,
                                   bool withCatalogues)
    : server_(name, platform::ipc::SocketDirectory(folder, platform::ipc::SocketDirectory::Scope::user),
              platform::ipc::PeerRequirement::user(::geteuid())) {
    server_.route(ipcRoute(Routes::ping()), [this](const std::string&) {
        std::lock_guard lock(mutex_);
        return pingReply_;
    });
    server_.route(ipcRoute(Routes::statsSubscribe()),
                  [this](const StatsSubscriptionRequest& request,
                         const platform::ipc::TypedReplySequence<StatsUpdateBatch>& sequence) {
                      std::lock_guard lock(mutex_);
                      subscriptions_.push_back(request);
                      // The sequence is kept, not finished, so the subscription stays open after
                      // the handler returns. It is added under the same lock as its request, which
                      // keeps both lists in step.
                      sequences_.push_back(sequence.untyped());
                      changed_.notify_all();
                  });
    server_.route(ipcRoute(Routes::statsUpdateSubscription()), [this](const StatsSubscriptionRequest& request) {
        std::lock_guard lock(mutex_);
        renewals_.push_back(request);
        changed_.notify_all();
    });
    server_.route(ipcRoute(Routes::statsUnsubscribe()), [this](const StatsSubscriptionKey& key) {
        std::lock_guard lock(mutex_);
        unsubscriptions_.push_back(key);
        changed_.notify_all();
    });
    if (withCatalogues) {
        server_.route(ipcRoute(Routes::hardwareCatalog()), [this] {
            std::lock_guard lock(mutex_);
            // Counted before the possible throw, so failed calls show up in catalogueCalls() too.
            ++catalogueCalls_;
            changed_.notify_all();
            if (cataloguesFail_) throw std::runtime_error("catalogue not ready");
            return HardwareCatalogSnapshot::empty();
        });
    }
    // Started once the routes are in place, so an early request cannot arrive before its handler.
    server_.start();
}

void FakeStatsService::setPingReply(std::string reply) {
    std::lock_guard lock(mutex_);
    pingReply_ = std::move(reply);
}

void FakeStatsService::setCataloguesFail(bool fail) {
    std::lock_guard lock(mutex_);
    cataloguesFail_ = fail;
}

std::vector<StatsSubscriptionRequest> FakeStatsService::subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
}

std::vector<StatsSubscriptionRequest> FakeStatsService::renewals() const {
    std::lock_guard lock(mutex_);
    return renewals_;
}

std::vector<StatsSubscriptionKey> FakeStatsService::unsubscriptions() const {
    std::lock_guard lock(mutex_);
    return unsubscriptions_;
}

int FakeStatsService::catalogueCalls() const {
    std::lock_guard lock(mutex_);
    return catalogueCalls_;
}

bool FakeStatsService::waitUntil(const std::function<bool()>& condition) const {
    std::unique_lock lock(mutex_);
    // The condition runs with mutex_ held and must read the members directly; calling a getter
    // such as subscriptions() from it would deadlock.
    return changed_.wait_for(lock, kPatience, condition);
}

bool FakeStatsService::waitForSubscriptions(std::size_t count) const {
    return waitUntil([&] { return subscriptions_.size() >= count; });
}

bool FakeStatsService::waitForRenewals(std::size_t count) const {
    return waitUntil([&] { return renewals_.size() >= count; });
}

bool FakeStatsService::waitForUnsubscriptions(std::size_t count) const {
    return waitUntil([&] { return unsubscriptions_.size() >= count; });
}

bool FakeStatsService::sendBatch(const StatsUpdateBatch& batch) {
    std::shared_ptr<platform::ipc::ReplySequence> latest;
    {
        std::lock_guard lock(mutex_);
        if (sequences_.empty()) return false;
        // The shared pointer is copied so the send can happen outside the lock; handlers can
        // record new requests meanwhile, and the sequence stays alive.
        latest = sequences_.back();
    }
    return platform::ipc::TypedReplySequence<StatsUpdateBatch>(latest).send(batch);
}

void FakeStatsService::finishLatest() {
    std::shared_ptr<platform::ipc::ReplySequence> latest;
    {
        std::lock_guard lock(mutex_);
        if (sequences_.empty()) return;
        latest = sequences_.back();
    }
    latest->finish();
}

}  // namespace korvel::testing
