/*
 * Holds the navigation state and the lookups between routes, ids, icons and titles. Navigating
 * sets the page, empties the detail stack, then reports the change to analytics and to
 * subscribers. Push and pop replace the published stack as a whole. Separately, a battery check
 * feeds each batch into the router, which publishes the list of offered routes again.
 */
#include "Korvel/New/Router.hpp"

#include "BrenlowAnalytics/Analytics.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Stores/LiveStatistics.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

struct RouteInfo {
    AppRoute route;
    std::string_view id;
    std::string_view icon;
};

// Lookups search by value, so the order of rows is free, except that the first row is the fallback
// of info(). Ids must stay unique, as appRouteFromId returns the first match.
constexpr std::array<RouteInfo, 12> routeTable{{
    {AppRoute::dashboard, "dashboard", "dashboard-computer"},
    {AppRoute::monitor, "monitor", "monitor"},
    {AppRoute::clean, "clean", "clean"},
    {AppRoute::trim, "trim", "trim"},
    {AppRoute::optimizer, "optimizer", "optimize"},
    {AppRoute::uninstaller, "uninstaller", "uninstaller"},
    {AppRoute::storage, "storage", "storage"},
    {AppRoute::battery, "battery", "battery"},
    {AppRoute::graphics, "graphics", "graphics"},
    {AppRoute::cooling, "cooling", "cooling"},
    {AppRoute::settings, "settings", "settings"},
    {AppRoute::feedback, "feedback", "megaphone"},
}};

const RouteInfo& info(AppRoute route) {
    for (const auto& entry : routeTable)
        if (entry.route == route) return entry;
    // A value that is not in the table gets the dashboard's row, so a reference can always be
    // returned.
    return routeTable.front();
}

}  // namespace

std::string_view routeId(AppRoute route) { return info(route).id; }

// The match is exact and case-sensitive: "trim" gives AppRoute::trim, "Trim" gives nullopt.
std::optional<AppRoute> appRouteFromId(std::string_view id) {
    for (const auto& entry : routeTable)
        if (entry.id == id) return entry.route;
    return std::nullopt;
}

std::string_view routeIconName(AppRoute route) { return info(route).icon; }

std::string routeTitle(AppRoute route) {
    switch (route) {
        case AppRoute::dashboard: return L::dashboardTitle();
        case AppRoute::monitor: return L::monitorTitle();
        case AppRoute::clean: return L::cleanTitle();
        case AppRoute::trim: return L::trimTitle();
        case AppRoute::optimizer: return L::optimizerRouteTitle();
        case AppRoute::uninstaller: return L::uninstallerTitle();
        case AppRoute::storage: return L::storageTitle();
        case AppRoute::battery: return L::batteryTitle();
        case AppRoute::graphics: return L::graphicsTitle();
        case AppRoute::cooling: return L::coolingTitle();
        case AppRoute::settings: return L::settingsTitle();
        case AppRoute::feedback: break;
    }
    return "Feedback";
}

Router::BatteryCheck Router::statisticsBatteryCheck() {
    return [](std::function<void(bool)> onBatch) -> std::function<void()> {
        // Shared ownership lets every copy of the stop function below cancel this same attachment.
        auto attachment = std::make_shared<platform::AnyCancellable>(LiveStatistics::shared().attach(
            {.services = {DaemonService::battery}, .frequency = StatisticUpdateFrequency::slow},
            [onBatch = std::move(onBatch)](const StatsUpdateBatch& batch) { onBatch(batch.battery.has_value()); }));
        return [attachment] { attachment->cancel(); };
    };
}

Router::Router(BatteryCheck check) {
    // Set before the check starts, so the list is filled without waiting for a batch, and a batch
    // delivered during the start is not overwritten.
    routes.set(availableRoutes(false));
    // The check reports on the GUI thread until it is stopped, which the router does when it goes.
    if (check) stopBatteryCheck_ = check([this](bool present) { applyBatteryBatch(present); });
}

Router::~Router() {
    if (stopBatteryCheck_) stopBatteryCheck_();
}

Router& Router::shared() {
    static Router* router = new Router();  // never released, like every screen's hold on it
    return *router;
}

std::vector<AppRoute> Router::availableRoutes(bool hasBattery) {
    std::vector<AppRoute> result;
    for (AppRoute r : allAppRoutes)
        if (r != AppRoute::battery || hasBattery) result.push_back(r);
    return result;
}

void Router::applyBatteryBatch(bool present) {
    hasBattery_ = present;
    routes.set(availableRoutes(present));  // also when unchanged: subscribers hear every batch
}

void Router::navigate(AppRoute next) {
    // The order matters to observers: while the route is being set, path still holds the old
    // detail pages. routeChanged_ goes last, when both are up to date.
    route.set(next);
    path.set({});
    const std::string id(routeId(next));
    brenlow::Analytics::track(std::string(brenlow::rawValue(brenlow::AnalyticsEvent::routeChanged)),
                              brenlow::AnalyticsProperties{{std::string(analyticsName(KorvelEventProperty::routeId)), id}});
    routeChanged_.send(id);
}

void Router::push(SubRoute subRoute) {
    // The edit is made on a copy and set once. Equal entries are not merged: pushing the same
    // detail twice takes two pops to leave.
    auto stack = path.get();
    stack.push_back(std::move(subRoute));
    path.set(std::move(stack));
}

void Router::pop() {
    auto stack = path.get();
    if (stack.empty()) return;
    stack.pop_back();
    path.set(std::move(stack));
}

}  // namespace korvel
