#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "BrenlowAnalytics/AnalyticsClient.hpp"

namespace brenlow {

/// The typed events; the raw value is the name the event is sent under.
enum class AnalyticsEvent { appLaunched, screenViewed, pageViewed, routeChanged };
std::string_view rawValue(AnalyticsEvent event);
std::optional<AnalyticsEvent> analyticsEventFromRawValue(std::string_view raw);

/// The typed property keys; the raw value is the key the property is sent under.
enum class AnalyticsEventProperty { screen, page, route };
std::string_view rawValue(AnalyticsEventProperty property);
std::optional<AnalyticsEventProperty> analyticsEventPropertyFromRawValue(std::string_view raw);

/// The name under which a value is sent (the raw value of the typed vocabulary).
inline std::string_view analyticsName(AnalyticsEvent event) { return rawValue(event); }
inline std::string_view analyticsName(AnalyticsEventProperty property) { return rawValue(property); }

/// The one door to usage analytics of the process. Every call is made on the GUI thread; before the first
/// setup, tracking and identifying are ignored.
namespace Analytics {

/// Makes the client from a configuration: the program's HTTP client unless a test replaced it.
using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>(const AnalyticsClientConfiguration&)>;
void setClientFactory(ClientFactory factory);  // none: the program's client
/// The identifier recorded as the user property "app_id"; empty reads "unknown". Default: the main bundle's.
void setBundleIdentifierSource(std::function<std::string()> source);

/// Makes the client from the configuration (a later call replaces and releases the earlier client) and
/// identifies with "app_id" = the bundle identifier.
void setup(const AnalyticsClientConfiguration& configuration);
void setUserId(const std::string& userId);
void trackEvent(AnalyticsEvent event,
                const std::optional<std::unordered_map<AnalyticsEventProperty, nlohmann::json>>& properties =
                    std::nullopt);
/// The free-form event every other tracking call ends in: the default properties, then the caller's over them.
void track(const std::string& eventType, const std::optional<AnalyticsProperties>& properties = std::nullopt);
void trackScreen(const std::string& name);
void trackPage(const std::string& name);
void setUserProperties(const AnalyticsProperties& properties);
/// Merged into every event; empty until a caller sets it; never stored.
AnalyticsProperties& defaultProperties();
/// The shared client, or none before the first setup.
AnalyticsClient* sharedClient();
/// Drops the client and the default properties (tests).
void reset();

}  // namespace Analytics

}  // namespace brenlow
