#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace brenlow {

/// Values of any kind keyed by text, as the analytics service receives them.
using AnalyticsProperties = std::map<std::string, nlohmann::json>;

/// How a usage-analytics client batches, uploads and keeps usage periods. The address and key come from the
/// build; an empty one of them disables the client, which then sends and keeps nothing.
struct AnalyticsClientConfiguration {
    /// The public, write-only ingest key (32 lowercase hex digits) or empty.
    std::string apiKey;
    /// The batch endpoint, https (plain http is accepted for a loopback host only) or empty.
    std::string serverUrl;
    int flushQueueSize = 30;
    std::chrono::milliseconds flushInterval{30000};
    int flushMaxRetries = 6;
    bool flushEventsOnClose = true;
    bool optOut = false;
    /// A gap in use of at least this long starts a new usage period.
    std::chrono::milliseconds minTimeBetweenSessions{300000};
    /// Start and end of usage periods are tracked; nothing else is captured automatically.
    bool trackSessions = true;
    std::chrono::milliseconds identifyBatchInterval{30000};
    /// Asked before each use: false while the user has turned sharing off (none: always allowed).
    std::function<bool()> sharingAllowed;
};

/// One event handed to the client: its type and its properties, or none.
struct AnalyticsClientEvent {
    std::string eventType;
    std::optional<AnalyticsProperties> eventProperties;
    bool operator==(const AnalyticsClientEvent&) const = default;
};

/// The operations the analytics wrapper needs of a client.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void identify(const std::optional<AnalyticsProperties>& userProperties) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void track(const AnalyticsClientEvent& event) = 0;
};

}  // namespace brenlow
