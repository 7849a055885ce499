#include "BrenlowAnalytics/TelemetryStartup.hpp"

#include "BrenlowAnalytics/Analytics.hpp"
#include "BrenlowAnalytics/Diagnostics.hpp"

namespace brenlow::TelemetryStartup {

AnalyticsClientConfiguration clientConfiguration(const Settings& settings) {
    AnalyticsClientConfiguration configuration;
    configuration.apiKey = settings.analyticsKey;
    configuration.serverUrl = settings.analyticsServerUrl;
    configuration.flushQueueSize = 30;
    configuration.flushInterval = std::chrono::milliseconds(30000);
    configuration.flushMaxRetries = 6;
    configuration.flushEventsOnClose = true;
    configuration.optOut = false;
    configuration.minTimeBetweenSessions = std::chrono::milliseconds(300000);
    configuration.trackSessions = true;
    configuration.identifyBatchInterval = std::chrono::milliseconds(30000);
    configuration.sharingAllowed = settings.sharingAllowed;
    return configuration;
}

std::shared_ptr<void> start(const Settings& settings) {
    // The crash reporter asks the same consent as the analytics: it starts only once the user agrees, and stops
    // as soon as they withdraw it (a running reporter may not wait for a next call, which may never come).
    Diagnostics::setSharingAllowed(settings.sharingAllowed);
    std::shared_ptr<void> watch;
    if (settings.watchSharing) watch = settings.watchSharing([] { Diagnostics::sharingChanged(); });
    Diagnostics::start(settings.crashReportingDSN, false);
    Analytics::setup(clientConfiguration(settings));
    Analytics::trackEvent(AnalyticsEvent::appLaunched);
    return watch;
}

}  // namespace brenlow::TelemetryStartup
