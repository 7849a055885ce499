#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelFoundation/Stats/IndexedWidgetStatisticKind.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "KorvelUI/Presentation/WidgetVocabulary.hpp"

namespace korvel {

// What the widget layer shows for each statistic: the label beside a value, the numbered label of per-item
// statistics, the longer label of a statistic standing alone in a panel, a short capital code, a symbol and the
// format of its values. Safe from any thread.
struct StatisticPresentation {
    static std::string_view title(WidgetStatistic statistic);
    // "Core #1" for index 0 of cpuCore; none for statistics that are not numbered this way.
    static std::optional<std::string> indexedTitle(WidgetStatistic statistic, std::int64_t index);
    static std::string_view panelTitle(WidgetStatistic statistic);
    static std::optional<std::string_view> shortTitle(WidgetStatistic statistic);
    static std::optional<std::string_view> symbolName(WidgetStatistic statistic);
    static std::optional<WidgetDataFormat> dataFormat(WidgetStatistic statistic);
    static std::optional<WidgetSensorGroup> sensorGroup(WidgetStatistic statistic);
    static bool isIndexed(WidgetStatistic statistic);
    static std::optional<IndexedWidgetStatisticKind> indexedKind(WidgetStatistic statistic);

    // The group's single-sensor and group statistics.
    static WidgetStatistic statistic(WidgetSensorGroup group);
    static WidgetStatistic groupStatistic(WidgetSensorGroup group);

    static bool isProcessStatistic(WidgetStatistic statistic);
    static bool isGPUStatistic(WidgetStatistic statistic);
    static bool isTemperatureStatistic(WidgetStatistic statistic);
};

}  // namespace korvel
