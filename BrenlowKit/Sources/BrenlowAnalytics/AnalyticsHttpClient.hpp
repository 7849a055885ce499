#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BrenlowAnalytics/AnalyticsClient.hpp"

class QTimer;
class QObject;

namespace brenlow {

/// The programs' usage-analytics client. Events wait in memory and go to the build's ingest address as one
/// JSON batch (POST, over HTTPS) when 30 are queued, every 30 s and when the program quits; a batch the service
/// did not take (no connection, 429 or 5xx) is tried again up to the retry limit, then dropped. Nothing is
/// written to disk. Each record carries its type, name, time and usage period, and the properties the caller
/// gave; no device or location fields.
///
/// With an empty key or address, an address that is neither https nor http to a loopback host, or an opted-out
/// configuration, the client is off: it makes no network object, queues nothing and sends nothing. While
/// the configuration's `sharingAllowed` answers false (the user turned sharing off) it drops what is queued and keeps nothing.
/// All calls on the GUI thread; the network work runs asynchronously and its answers come back there.
class AnalyticsHttpClient final : public AnalyticsClient {
public:
    struct Dependencies {
        std::function<std::chrono::system_clock::time_point()> now;  // none: the system clock
    };

    explicit AnalyticsHttpClient(AnalyticsClientConfiguration configuration);
    AnalyticsHttpClient(AnalyticsClientConfiguration configuration, Dependencies dependencies);
    ~AnalyticsHttpClient() override;

    /// Whether the configuration lets the client send at all.
    static bool isEnabled(const AnalyticsClientConfiguration& configuration);
    /// https to any host, or http to 127.0.0.1, ::1 or localhost.
    static bool isAcceptableAddress(const std::string& url);

    void identify(const std::optional<AnalyticsProperties>& userProperties) override;
    void setUserId(const std::string& userId) override;
    void track(const AnalyticsClientEvent& event) override;

    /// Sends what is queued now, unless a batch is already on its way.
    void flush();
    /// Ends the usage period, sends what is queued and waits (running the event loop) at most `limit` for the
    /// answer: the quit path.
    void flushAndWait(std::chrono::milliseconds limit);

    bool enabled() const { return enabled_; }
    size_t queuedCount() const { return queue_.size(); }
    bool uploading() const { return inFlight_.has_value(); }

private:
    bool allowed();
    void enqueue(nlohmann::json record);
    void noteUse(std::chrono::system_clock::time_point now);
    void finished(int httpStatus, bool networkError);
    nlohmann::json stamped(nlohmann::json record, std::chrono::system_clock::time_point time) const;

    AnalyticsClientConfiguration configuration_;
    Dependencies dependencies_;
    bool enabled_ = false;
    std::optional<std::string> userId_;
    std::deque<nlohmann::json> queue_;
    std::optional<std::deque<nlohmann::json>> inFlight_;
    int retries_ = 0;
    std::optional<long long> sessionId_;
    std::chrono::system_clock::time_point lastUse_{};
    std::function<void()> batchDone_;
    std::shared_ptr<QObject> context_;
    QTimer* timer_ = nullptr;                   // owned by context_
};

}  // namespace brenlow
