#pragma once

#include <array>

namespace korvel {

// What an item index of a statistic counts. Declared for the layers that number items; it has no encoded
// form.
enum class IndexedWidgetStatisticKind {
    cpuCore,
    process,
    gpu,
    storage,
    temperatureSensor,
    fanSensor,
};

inline constexpr std::array<IndexedWidgetStatisticKind, 6> kIndexedWidgetStatisticKindAllCases{
    IndexedWidgetStatisticKind::cpuCore,
    IndexedWidgetStatisticKind::process,
    IndexedWidgetStatisticKind::gpu,
    IndexedWidgetStatisticKind::storage,
    IndexedWidgetStatisticKind::temperatureSensor,
    IndexedWidgetStatisticKind::fanSensor,
};

}  // namespace korvel
