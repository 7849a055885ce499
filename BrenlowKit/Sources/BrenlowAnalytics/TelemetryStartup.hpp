#pragma once

#include <functional>
#include <string>

#include "BrenlowAnalytics/AnalyticsClient.hpp"

namespace brenlow::TelemetryStartup {

/// What a program's build and its user decide about telemetry.
struct Settings {
    std::string crashReportingDSN;  // empty: no crash reporting
    std::string analyticsKey;       // empty: no analytics
    std::string analyticsServerUrl;  // empty: no analytics
    std::function<bool()> sharingAllowed;  // the user's choice, asked before each use
};

/// The client configuration both programs use: 30 events or 30 s per upload, 6 retries, flushed on quit,
/// usage periods split by a 5-minute gap and nothing else captured automatically.
AnalyticsClientConfiguration clientConfiguration(const Settings& settings);

/// The start-up telemetry of both programs, in order: the crash reporter's start (not debugging; it waits for the
/// user's consent, `sharingAllowed`, like the analytics), the analytics setup, then "app_launched".
void start(const Settings& settings);

}  // namespace brenlow::TelemetryStartup
