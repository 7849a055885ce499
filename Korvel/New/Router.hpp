#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Publishers/PassthroughSubject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace korvel {

/// The pages of the main window, in sidebar declaration order.
enum class AppRoute { dashboard, monitor, clean, trim, optimizer, uninstaller, storage, battery, graphics, cooling,
                      settings, feedback };

inline constexpr std::array<AppRoute, 12> allAppRoutes{
    AppRoute::dashboard, AppRoute::monitor,  AppRoute::clean,    AppRoute::trim,
    AppRoute::optimizer, AppRoute::uninstaller, AppRoute::storage, AppRoute::battery,
    AppRoute::graphics,  AppRoute::cooling,  AppRoute::settings, AppRoute::feedback};

/// The identity and raw value: the case name.
std::string_view routeId(AppRoute route);
std::optional<AppRoute> appRouteFromId(std::string_view id);
/// The page title from the text table ("Feedback" is not translated).
std::string routeTitle(AppRoute route);
/// The name of the route's icon among the program's images ("megaphone" is a symbol).
std::string_view routeIconName(AppRoute route);

/// The shell's own analytics property keys.
enum class KorvelEventProperty { routeId };
constexpr std::string_view analyticsName(KorvelEventProperty) { return "route_id"; }

/// A detail page pushed over a page; the identifier is the disk, drive, graphics processor or display it shows.
struct SubRoute {
    enum class Kind { cleanResults, uninstallerResults, optimizer, trim, diskBenchmark, diskHealth, diskStatistics,
                      diskEntities, gpuStatistics, gpuEntities, displayEntities };
    Kind kind;
    std::string identifier;
    bool operator==(const SubRoute&) const = default;
};

/// The one navigation state of the main window: the page shown, the detail pages pushed on it and the pages this
/// machine offers (the battery page only while its statistics carry a battery). GUI thread only.
class Router {
public:
    /// Starts a battery check that calls `onBatch` (on the GUI thread) with whether each update batch carries a
    /// battery; the returned function stops it.
    using BatteryCheck = std::function<std::function<void()>(std::function<void(bool hasBattery)> onBatch)>;

    /// The check over the process's live statistics (the battery service, slowly).
    static BatteryCheck statisticsBatteryCheck();

    explicit Router(BatteryCheck check = statisticsBatteryCheck());
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    static Router& shared();

    platform::Published<AppRoute> route{AppRoute::dashboard};
    platform::Published<std::vector<SubRoute>> path;
    platform::Published<std::vector<AppRoute>> routes;
    bool hasBattery() const { return hasBattery_; }

    /// Shows the page and drops the detail pages; also for the page already shown.
    void navigate(AppRoute route);
    void push(SubRoute subRoute);
    /// The navigation stack's back action.
    void pop();
    /// Every navigate, with the route's id (also sent to usage analytics as "route_changed" with "route_id").
    const platform::PassthroughSubject<std::string>& routeChanged() const { return routeChanged_; }

    /// Every route in declaration order, battery only with a battery.
    static std::vector<AppRoute> availableRoutes(bool hasBattery);
    /// What the battery check does with one batch (exposed for tests).
    void applyBatteryBatch(bool hasBattery);

private:
    bool hasBattery_ = false;
    platform::PassthroughSubject<std::string> routeChanged_;
    std::function<void()> stopBatteryCheck_;
};

}  // namespace korvel

template <>
struct std::hash<korvel::SubRoute> {
    std::size_t operator()(const korvel::SubRoute& r) const noexcept {
        return std::hash<std::string>{}(r.identifier) * 31 + static_cast<std::size_t>(r.kind);
    }
};
