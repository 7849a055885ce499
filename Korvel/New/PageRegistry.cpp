/*
 * Fills a page factory with the builder of each main page and each detail page. A main page goes
 * in with its title, while a detail page has only a builder, looked up by its kind. Nothing is
 * built here: the widgets appear later, when the factory is asked for a route or a pushed
 * SubRoute. Detail builders that accept a SubRoute are stored as they are, and the ones that want
 * just the identifier are wrapped in a small lambda.
 */
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Cooling/CoolingEntitiesProvider.hpp"
#include "Korvel/Modules/Dashboard/DashboardProvider.hpp"
#include "Korvel/Modules/Feedback/AppFeedbackView.hpp"
#include "Korvel/Modules/Graphics/DisplayEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUEntitiesProvider.hpp"
#include "Korvel/Modules/Graphics/GPUStatisticsProvider.hpp"
#include "Korvel/Modules/Graphics/GraphicsEntitiesProvider.hpp"
#include "Korvel/Modules/Optimize/Pages/OptimizerProvider.hpp"
#include "Korvel/Modules/Power/PowerEntitiesProvider.hpp"
#include "Korvel/Modules/Storage/Pages/DiskBenchmarkViewController.hpp"
#include "Korvel/Modules/Storage/Pages/DiskHealthProvider.hpp"
#include "Korvel/Modules/Storage/Pages/DiskStatisticsProvider.hpp"
#include "Korvel/Modules/Storage/Pages/StorageProviders.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Settings/SettingsProvider.hpp"

namespace korvel {

void registerPages(PageFactory& factory) {
    // routeTitle runs now and its text is stored with the page, so a later change in what it
    // returns shows up only after the page is registered again.
    factory.registerPage(AppRoute::dashboard, {makeDashboardPage, routeTitle(AppRoute::dashboard)});
    factory.registerPage(AppRoute::monitor, {makeMonitorPage, routeTitle(AppRoute::monitor)});
    factory.registerPage(AppRoute::clean, {makeCleanIntroPage, routeTitle(AppRoute::clean)});
    factory.registerSubRoutePage(SubRoute::Kind::cleanResults, makeCleanResultsPage);
    factory.registerPage(AppRoute::trim, {makeTrimIntroPage, routeTitle(AppRoute::trim)});
    // AppRoute::trim and SubRoute::Kind::trim do not collide: routes and detail kinds are
    // different enums, kept in separate maps.
    factory.registerSubRoutePage(SubRoute::Kind::trim, makeTrimPage);
    factory.registerPage(AppRoute::optimizer, {makeOptimizerIntroPage, routeTitle(AppRoute::optimizer)});
    factory.registerSubRoutePage(SubRoute::Kind::optimizer, makeOptimizerPage);
    factory.registerPage(AppRoute::uninstaller, {makeUninstallerIntroPage, routeTitle(AppRoute::uninstaller)});
    factory.registerSubRoutePage(SubRoute::Kind::uninstallerResults, makeUninstallerResultsPage);
    factory.registerPage(AppRoute::storage, {makeStoragePage, routeTitle(AppRoute::storage)});
    // One builder serves every disk, because the identifier is read when the page is opened. A
    // pushed {Kind::diskEntities, "a"} calls makeDiskEntitiesPage("a").
    factory.registerSubRoutePage(SubRoute::Kind::diskEntities,
                                 [](const SubRoute& route) { return makeDiskEntitiesPage(route.identifier); });
    factory.registerSubRoutePage(SubRoute::Kind::diskBenchmark,
                                 [](const SubRoute& route) { return makeDiskBenchmarkPage(route.identifier); });
    factory.registerSubRoutePage(SubRoute::Kind::diskHealth,
                                 [](const SubRoute& route) { return makeDiskHealthPage(route.identifier); });
    factory.registerSubRoutePage(SubRoute::Kind::diskStatistics,
                                 [](const SubRoute& route) { return makeDiskStatisticsPage(route.identifier); });
    factory.registerPage(AppRoute::graphics, {makeGraphicsPage, routeTitle(AppRoute::graphics)});
    factory.registerSubRoutePage(SubRoute::Kind::gpuEntities,
                                 [](const SubRoute& route) { return makeGPUEntitiesPage(route.identifier); });
    factory.registerSubRoutePage(SubRoute::Kind::gpuStatistics,
                                 [](const SubRoute& route) { return makeGPUStatisticsPage(route.identifier); });
    factory.registerSubRoutePage(SubRoute::Kind::displayEntities,
                                 [](const SubRoute& route) { return makeDisplayEntitiesPage(route.identifier); });
    factory.registerPage(AppRoute::cooling, {makeCoolingPage, routeTitle(AppRoute::cooling)});
    // Registered whether or not there is a battery. Router::availableRoutes decides if the route
    // is offered, so a battery found later needs no further registration.
    factory.registerPage(AppRoute::battery, {makeBatteryPage, routeTitle(AppRoute::battery)});
    factory.registerPage(AppRoute::settings, {makeSettingsPage, routeTitle(AppRoute::settings)});
    factory.registerPage(AppRoute::feedback, {makeFeedbackPage, routeTitle(AppRoute::feedback)});
}

}  // namespace korvel
