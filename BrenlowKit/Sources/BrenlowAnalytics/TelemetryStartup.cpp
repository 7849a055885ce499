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

void start(const Settings& settings) {
    // The crash reporter asks the same consent as the analytics: it starts only once the user agrees.
    Diagnostics::setSharingAllowed(settings.sharingAllowed);
    Diagnostics::start(settings.crashReportingDSN, false);
    Analytics::setup(clientConfiguration(settings));
    Analytics::trackEvent(AnalyticsEvent::appLaunched);
}

}  // namespace brenlow::TelemetryStartup
