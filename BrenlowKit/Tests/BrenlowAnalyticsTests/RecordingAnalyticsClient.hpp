/*
 * Takes the place of a real analytics client in tests by appending what it is given to a log the
 * test owns, where construction and destruction are counted too. Several clients can share one
 * log, which shows one replacing another.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BrenlowAnalytics/AnalyticsClient.hpp"

namespace brenlow::testing {

/// Records every call the wrapper makes of its client.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Log {
        std::vector<std::optional<AnalyticsProperties>> identified;
        std::vector<std::string> userIds;
        std::vector<AnalyticsClientEvent> events;
        int made = 0;
        int released = 0;
    };
    explicit RecordingAnalyticsClient(Log& log) : log_(log) { ++log_.made; }
    ~RecordingAnalyticsClient() override { ++log_.released; }
    void identify(const std::optional<AnalyticsProperties>& properties) override {
        log_.identified.push_back(properties);
    }
    void setUserId(const std::string& userId) override { log_.userIds.push_back(userId); }
    void track(const AnalyticsClientEvent& event) override { log_.events.push_back(event); }

private:
    // A reference, so the log must outlive the client, whose destructor still writes to it.
    Log& log_;
};

}  // namespace brenlow::testing
