#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel::KorvelTelemetryConfiguration {

/// The crash reporter's connection string: "https://<32 hex digits>@<host>/<project number>", or empty when the
/// build supplies none (CMake cache variable KORVEL_TELEMETRY_CRASH_DSN).
extern const std::string_view crashReportingDSN;
/// The usage-analytics key: 32 lowercase hex digits, or empty when the build supplies none
/// (KORVEL_TELEMETRY_ANALYTICS_KEY).
extern const std::string_view analyticsAPIKey;
/// The analytics batch endpoint (https), or empty (KORVEL_TELEMETRY_ANALYTICS_URL). Analytics send only when
/// both the key and this address are set.
extern const std::string_view analyticsServerURL;

/// The user's choice, in Korvel's defaults domain (KorvelMonitor reads the same key there): whether usage
/// analytics may be sent. Off until the user turns it on (Settings → Privacy): nothing is sent before they agree.
inline const platform::UserDefaultsKey<bool> shareUsageAnalytics{"shareUsageAnalytics", false};

/// The watch of that choice that the telemetry start takes: `changed` runs whenever its value in `defaults`
/// changes (set in this process, or found changed by a reload), while the returned object is held.
inline std::function<std::shared_ptr<void>(std::function<void()>)> sharingWatch(
    std::shared_ptr<platform::UserDefaults> defaults) {
    return [defaults = std::move(defaults)](std::function<void()> changed) -> std::shared_ptr<void> {
        if (!defaults) return nullptr;
        return std::make_shared<platform::UserDefaults::Observation>(defaults->observe(
            shareUsageAnalytics.name, [changed = std::move(changed)](const auto&) { changed(); }));
    };
}

}  // namespace korvel::KorvelTelemetryConfiguration
