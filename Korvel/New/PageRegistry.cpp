#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Settings/SettingsProvider.hpp"

namespace korvel {

void registerPages(PageFactory& factory) {
    factory.registerPage(AppRoute::monitor, {makeMonitorPage, routeTitle(AppRoute::monitor)});
    factory.registerPage(AppRoute::clean, {makeCleanIntroPage, routeTitle(AppRoute::clean)});
    factory.registerSubRoutePage(SubRoute::Kind::cleanResults, makeCleanResultsPage);
    factory.registerPage(AppRoute::settings, {makeSettingsPage, routeTitle(AppRoute::settings)});
}

}  // namespace korvel
