#pragma once

#include <functional>
#include <memory>
#include <string>

#include "BrenlowAnalytics/AnalyticsClient.hpp"

namespace brenlow::TelemetryStartup {

/// What a program's build and its user decide about telemetry.
struct Settings {
    std::string crashReportingDSN;  // empty: no crash reporting
    std::string analyticsKey;       // empty: no analytics
    std::string analyticsServerUrl;  // empty: no analytics
    std::function<bool()> sharingAllowed;  // the user's choice, asked before each use
    /// Calls `changed` whenever the user's choice changes, for as long as the returned object is held; none
    /// when the choice cannot be watched (it is then asked at each use only).
    std::function<std::shared_ptr<void>(std::function<void()> changed)> watchSharing;
};

/// The client configuration both programs use: 30 events or 30 s per upload, 6 retries, flushed on quit,
/// usage periods split by a 5-minute gap and nothing else captured automatically.
AnalyticsClientConfiguration clientConfiguration(const Settings& settings);

/// The start-up telemetry of both programs, in order: the crash reporter's start (not debugging; it waits for the
/// user's consent, `sharingAllowed`, like the analytics), the analytics setup, then "app_launched". The program
/// holds what it returns: while it does, the user's turning sharing off stops a running crash reporter at once
/// (and turning it on starts one).
[[nodiscard]] std::shared_ptr<void> start(const Settings& settings);

}  // namespace brenlow::TelemetryStartup
