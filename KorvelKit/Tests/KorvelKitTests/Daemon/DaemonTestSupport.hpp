#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KorvelFoundation/Stats/StatsSubscriptionKey.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/IPC/ReplySequence.hpp"
#include "Platform/IPC/Server.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel::testing {

using namespace std::chrono_literals;

inline constexpr auto kPatience = 10s;  // bound for waiting on other threads; never reached when things work

/// A ManualClock that also knows the deadlines it waits for, so a test can move time to the next one and read
/// back every wait that was asked for.
class TestClock final : public platform::Clock {
public:
    WallTime now() const override { return manual_.now(); }
    MonotonicTime monotonicNow() const override { return manual_.monotonicNow(); }
    AlarmID scheduleAlarm(MonotonicTime deadline, Duration leeway, AlarmHandler handler) override;
    void cancelAlarm(AlarmID id) override;

    /// Waits until at least `count` alarms are pending (false after kPatience).
    bool waitForPending(std::size_t count = 1);
    /// Waits for a pending alarm and moves time exactly to the earliest one; gives how far it moved.
    Duration advanceToNextAlarm();
    void advance(Duration duration) { manual_.advance(duration); }
    /// Every wait asked for so far (deadline minus the time it was asked at), in order.
    std::vector<Duration> requestedWaits() const;
    std::size_t pendingCount() const;

private:
    platform::ManualClock manual_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<AlarmID, MonotonicTime> pending_;
    std::vector<Duration> requested_;
};

/// Seconds as a clock duration.
inline platform::Clock::Duration seconds(double value) {
    return platform::Clock::Duration(static_cast<std::int64_t>(value * 1e9));
}

using testsupport::TemporaryFolder;

/// The log lines written while it lives (one sink for the whole test program, cleared per capture).
class LogCapture {
public:
    LogCapture();
    std::vector<std::string> messages() const;
    /// How many lines contain `text`.
    std::size_t count(const std::string& text) const;

private:
    std::shared_ptr<platform::MemoryLogSink> sink_;
};

/// An endpoint in `folder` whose server must be this test program (the fakes below are served by it).
DaemonEndpoint testEndpoint(const std::filesystem::path& folder);

/// The daemon's statistics service, played by this process: records what it is sent, answers pings with a
/// settable reply, keeps each subscription's reply sequence for the test to feed or end.
class FakeStatsService {
public:
    FakeStatsService(const std::string& name, const std::filesystem::path& folder, bool withCatalogues = true);

    void setPingReply(std::string reply);
    /// Makes every catalogue call fail with a handler error (a route error, not a transport one).
    void setCataloguesFail(bool fail);

    std::vector<StatsSubscriptionRequest> subscriptions() const;
    std::vector<StatsSubscriptionRequest> renewals() const;
    std::vector<StatsSubscriptionKey> unsubscriptions() const;
    int catalogueCalls() const;

    bool waitForSubscriptions(std::size_t count) const;
    bool waitForRenewals(std::size_t count) const;
    bool waitForUnsubscriptions(std::size_t count) const;
    /// Sends a batch on the newest subscription's sequence, or ends it.
    bool sendBatch(const StatsUpdateBatch& batch);
    void finishLatest();

private:
    bool waitUntil(const std::function<bool()>& condition) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string pingReply_ = "v19";
    bool cataloguesFail_ = false;
    int catalogueCalls_ = 0;
    std::vector<StatsSubscriptionRequest> subscriptions_;
    std::vector<StatsSubscriptionRequest> renewals_;
    std::vector<StatsSubscriptionKey> unsubscriptions_;
    std::vector<std::shared_ptr<platform::ipc::ReplySequence>> sequences_;
    // Declared last, so it is destroyed first: its destructor waits for the handlers in progress, which use the
    // members above (an unsubscribe can still arrive while the test tears the fake down).
    platform::ipc::Server server_;
};

}  // namespace korvel::testing
