#pragma once

#include <string_view>

namespace korvel::KorvelTelemetryConfiguration {

/// The crash reporter's connection string: "https://<32 hex digits>@<host>/<project number>", or empty when the
/// build supplies none (CMake cache variable KORVEL_TELEMETRY_CRASH_DSN).
extern const std::string_view crashReportingDSN;
/// The usage-analytics key: 32 lowercase hex digits, or empty when the build supplies none
/// (KORVEL_TELEMETRY_ANALYTICS_KEY).
extern const std::string_view analyticsAPIKey;

}  // namespace korvel::KorvelTelemetryConfiguration
