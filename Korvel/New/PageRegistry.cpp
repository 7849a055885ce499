#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Settings/SettingsProvider.hpp"

namespace korvel {

void registerPages(PageFactory& factory) {
    factory.registerPage(AppRoute::settings, {makeSettingsPage, routeTitle(AppRoute::settings)});
}

}  // namespace korvel
