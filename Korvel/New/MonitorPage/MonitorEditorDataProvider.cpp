#include "Korvel/New/MonitorPage/MonitorEditorDataProvider.hpp"

#include "KorvelUI/Data/ApplicationIconLookup.hpp"

namespace korvel {

std::shared_ptr<MonitorEditorDataProvider> makeMonitorEditorDataProvider(std::shared_ptr<MonitorStatsSource> source,
                                                                         WidgetDataProvider::Scheduler main) {
    if (!source) source = std::make_shared<StatsClientSource>();
    return std::make_shared<MonitorEditorDataProvider>(std::move(source), std::move(main),
                                                       ApplicationIconLookup::make());
}

}  // namespace korvel
