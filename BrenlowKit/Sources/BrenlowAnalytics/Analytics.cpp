/*
 * Gives the process one shared analytics client and turns typed events and properties into the
 * text names sent. The client lives in a function-local State that setup() fills, so the other
 * calls reach it through sharedClient() and do nothing while it is null. Screen and page calls go
 * through trackEvent() to track(), which merges the default properties with the caller's and hands
 * over one event. The factory and identifier source are read only inside setup(), so they have to
 * be set before it to count.
 */
#include "BrenlowAnalytics/Analytics.hpp"

#include <array>
#include <utility>

#include "BrenlowAnalytics/AnalyticsHttpClient.hpp"
#include "BrenlowFoundation/Bundle/Bundle.hpp"

namespace brenlow {

namespace {

// Both lookup directions read this table, so a new enumerator needs a row here and a larger count
// in the type; without a row its raw value is empty.
constexpr std::array<std::pair<AnalyticsEvent, std::string_view>, 4> eventNames{{
    {AnalyticsEvent::appLaunched, "app_launched"},
    {AnalyticsEvent::screenViewed, "screen_viewed"},
    {AnalyticsEvent::pageViewed, "page_viewed"},
    {AnalyticsEvent::routeChanged, "route_changed"},
}};

constexpr std::array<std::pair<AnalyticsEventProperty, std::string_view>, 3> propertyNames{{
    {AnalyticsEventProperty::screen, "screen"},
    {AnalyticsEventProperty::page, "page"},
    {AnalyticsEventProperty::route, "route"},
}};

struct State {
    std::unique_ptr<AnalyticsClient> client;
    Analytics::ClientFactory factory;
    std::function<std::string()> bundleIdentifier;
};

// Built on first use, so the setters also work when called from another file's static initialiser.
State& state() {
    static State value;
    return value;
}

}  // namespace

// The view points at a string literal in the table and stays valid for the whole run.
std::string_view rawValue(AnalyticsEvent event) {
    for (const auto& [value, raw] : eventNames)
        if (value == event) return raw;
    return {};
}

// The match is exact and case-sensitive: "page_viewed" gives pageViewed, "Page_Viewed" gives none.
std::optional<AnalyticsEvent> analyticsEventFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : eventNames)
        if (name == raw) return value;
    return std::nullopt;
}

std::string_view rawValue(AnalyticsEventProperty property) {
    for (const auto& [value, raw] : propertyNames)
        if (value == property) return raw;
    return {};
}

std::optional<AnalyticsEventProperty> analyticsEventPropertyFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : propertyNames)
        if (name == raw) return value;
    return std::nullopt;
}

namespace Analytics {

void setClientFactory(ClientFactory factory) { state().factory = std::move(factory); }

void setBundleIdentifierSource(std::function<std::string()> source) {
    state().bundleIdentifier = std::move(source);
}

void setup(const AnalyticsClientConfiguration& configuration) {
    auto& s = state();
    // The earlier client is released only once its successor exists.
    auto client = s.factory ? s.factory(configuration) : std::make_unique<AnalyticsHttpClient>(configuration);
    s.client = std::move(client);
    std::string identifier = s.bundleIdentifier ? s.bundleIdentifier()
                                                : Bundle::main().bundleIdentifier().value_or(std::string());
    if (identifier.empty()) identifier = "unknown";
    // A factory may return null; the calls that follow are then ignored, as before the first
    // setup.
    if (s.client) s.client->identify(AnalyticsProperties{{"app_id", identifier}});
}

void setUserId(const std::string& userId) {
    if (auto* client = sharedClient()) client->setUserId(userId);
}

void trackEvent(AnalyticsEvent event,
                const std::optional<std::unordered_map<AnalyticsEventProperty, nlohmann::json>>& properties) {
    const std::string type(rawValue(event));
    if (!properties) return track(type);
    AnalyticsProperties byName;
    // Keys become their raw names here, because track() and the client know only text keys.
    for (const auto& [key, value] : *properties) byName[std::string(rawValue(key))] = value;
    track(type, byName);
}

void track(const std::string& eventType, const std::optional<AnalyticsProperties>& properties) {
    auto* client = sharedClient();
    if (!client) return;
    // Works on a copy, so one event's properties never leak into the defaults. With defaults
    // {"screen": "a", "plan": "x"} and a caller's {"screen": "b"}, the event carries "screen": "b"
    // and "plan": "x".
    AnalyticsProperties merged = defaultProperties();
    if (properties)
        for (const auto& [key, value] : *properties) merged[key] = value;
    AnalyticsClientEvent event{eventType, std::nullopt};
    // With nothing to send the field stays none rather than an empty map, and the HTTP client then
    // leaves "event_properties" out.
    if (!merged.empty()) event.eventProperties = std::move(merged);
    client->track(event);
}

void trackScreen(const std::string& name) {
    trackEvent(AnalyticsEvent::screenViewed, {{{AnalyticsEventProperty::screen, name}}});
}

void trackPage(const std::string& name) {
    trackEvent(AnalyticsEvent::pageViewed, {{{AnalyticsEventProperty::page, name}}});
}

void setUserProperties(const AnalyticsProperties& properties) {
    if (auto* client = sharedClient()) client->identify(properties);
}

AnalyticsProperties& defaultProperties() {
    static AnalyticsProperties properties;  // made once, safely under concurrent first use
    return properties;
}

AnalyticsClient* sharedClient() { return state().client.get(); }

// The client factory and the identifier source stay set, so a later setup() still uses them.
void reset() {
    state().client.reset();
    defaultProperties().clear();
}

}  // namespace Analytics

}  // namespace brenlow
