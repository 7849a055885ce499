/*
 * Picks the view for a widget by asking modelOf for one model type after another and forwarding to
 * the view of the type that matches, with the data the container was given. The first match
 * returns, and a widget that matches none yields an empty stack or row. The views are temporaries
 * built on references, so widget and data have to outlive the painting of what is returned
 * wherever a view's closures read them in place.
 */
#include "KorvelUI/Views/WidgetContainers.hpp"

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Views/ListKindViews.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"

namespace korvel {

PaintStack PanelWidgetView::panel(const WidgetPaintContext& context) const {
    if (const auto* model = modelOf<ShortcutWidget>(widget)) return PanelShortcutView{*model}.panel(context);
    return {};
}

// A new grouped kind needs a branch here for its panel and another in StatusGroupedWidgetView if
// it has a status form; without one it draws nothing, with no error.
PaintStack PanelGroupedWidgetView::panel(const WidgetPaintContext& context) const {
    if (const auto* model = modelOf<CPUUsageWidget>(widget)) return PanelCPUUsageView{dataGroup, *model}.panel(context);
    if (const auto* model = modelOf<RAMUsageWidget>(widget)) return PanelRAMUsageView{dataGroup, *model}.panel(context);
    if (const auto* model = modelOf<BatteryUsageWidget>(widget))
        return PanelBatteryUsageView{dataGroup, *model}.panel(context);
    if (const auto* model = modelOf<UptimeWidget>(widget)) return PanelUptimeView{dataGroup, *model}.panel(context);
    return {};
}

PaintStack PanelGroupedListWidgetView::panel(const WidgetPaintContext& context) const {
    if (const auto* model = modelOf<GPUUsageWidget>(widget)) return PanelGPUUsageView{dataGroups, *model}.panel(context);
    return {};
}

PaintStack PanelListWidgetView::panel(const WidgetPaintContext& context) const {
    if (const auto* model = modelOf<ProcessUsageWidget>(widget)) return PanelProcessUsageView{data, *model}.panel(context);
    if (const auto* model = modelOf<CPUCoresWidget>(widget)) return PanelCPUCoreView{data, *model}.panel(context);
    if (const auto* model = modelOf<TemperatureSensorWidget>(widget))
        return PanelTemperatureSensorView{data, *model}.panel(context);
    if (const auto* model = modelOf<FanSensorWidget>(widget)) return PanelFanSensorView{data, *model}.panel(context);
    return {};
}

PaintRow StatusGroupedWidgetView::status(const WidgetPaintContext& context, double height) const {
    if (const auto* model = modelOf<CPUUsageWidget>(widget))
        return StatusCPUUsageView{dataGroup, *model}.status(context, height);
    if (const auto* model = modelOf<RAMUsageWidget>(widget))
        return StatusRAMUsageView{dataGroup, *model}.status(context, height);
    if (const auto* model = modelOf<BatteryUsageWidget>(widget))
        return StatusBatteryUsageView{dataGroup, *model}.status(context, height);
    // Uptime ends here: it has a panel branch above but no status one.
    return {};
}

PaintRow StatusGroupedListWidgetView::status(const WidgetPaintContext& context, double height) const {
    if (const auto* model = modelOf<GPUUsageWidget>(widget))
        return StatusGPUUsageView{dataGroups, *model}.status(context, height);
    return {};
}

// The branches mirror those of PanelListWidgetView, so a list kind added to one container usually
// needs a branch in the other.
PaintRow StatusListWidgetView::status(const WidgetPaintContext& context, double height) const {
    if (const auto* model = modelOf<ProcessUsageWidget>(widget))
        return StatusProcessUsageView{data, *model}.status(context, height);
    if (const auto* model = modelOf<CPUCoresWidget>(widget)) return StatusCPUCoreView{data, *model}.status(context, height);
    if (const auto* model = modelOf<TemperatureSensorWidget>(widget))
        return StatusTemperatureSensorView{data, *model}.status(context, height);
    if (const auto* model = modelOf<FanSensorWidget>(widget)) return StatusFanSensorView{data, *model}.status(context, height);
    return {};
}

}  // namespace korvel
