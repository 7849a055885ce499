#pragma once

#include <memory>

#include "KorvelFoundation/Collections/ObservableArray.hpp"
#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Core/WidgetModels.hpp"
#include "KorvelUI/Data/WidgetDataGroup.hpp"
#include "KorvelUI/Views/PaintStack.hpp"

// The panel and status views of the processor, memory, battery, graphics and fan widgets. Each is made from
// the live data the provider handed out (read in place, never copied) and the widget's model, and builds its
// rows for a context: `panel(...)` gives a vertical stack for the panel's width, `status(...)` a row for the
// status item's height.
namespace korvel {

using ValueDataList = TimestampedObservableArray<WidgetValueData>;
using DataGroupList = TimestampedObservableArray<WidgetDataGroup>;

struct PanelCPUUsageView {
    const WidgetDataGroup& data;
    const CPUUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusCPUUsageView {
    const WidgetDataGroup& data;
    const CPUUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelCPUCoreView {
    const ValueDataList& data;
    const CPUCoresWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusCPUCoreView {
    const ValueDataList& data;
    const CPUCoresWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelBatteryUsageView {
    const WidgetDataGroup& data;
    const BatteryUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusBatteryUsageView {
    const WidgetDataGroup& data;
    const BatteryUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelGPUUsageView {
    const DataGroupList& dataGroups;
    const GPUUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusGPUUsageView {
    const DataGroupList& dataGroups;
    const GPUUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelFanSensorView {
    const ValueDataList& data;
    const FanSensorWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusFanSensorView {
    const ValueDataList& data;
    const FanSensorWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelRAMUsageView {
    const WidgetDataGroup& data;
    const RAMUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusRAMUsageView {
    const WidgetDataGroup& data;
    const RAMUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

}  // namespace korvel
