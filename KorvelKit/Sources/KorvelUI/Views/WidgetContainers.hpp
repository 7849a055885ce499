#pragma once

#include "KorvelUI/Core/BaseWidget.hpp"
#include "KorvelUI/Views/KindViews.hpp"

// The generic containers: each recognises the widget's model type (never its `kind` field), reads the current
// model and builds that kind's view with the data it was handed. A widget type a container does not handle
// gives an empty stack or row. They add no title, padding or placeholder: WidgetView does.
namespace korvel {

// Shortcuts: the model alone, no data.
struct PanelWidgetView {
    const BaseWidget& widget;
    PaintStack panel(const WidgetPaintContext& context) const;
};
// Processor, memory, battery and uptime.
struct PanelGroupedWidgetView {
    const BaseWidget& widget;
    const WidgetDataGroup& dataGroup;
    PaintStack panel(const WidgetPaintContext& context) const;
};
// Graphics processors.
struct PanelGroupedListWidgetView {
    const BaseWidget& widget;
    const DataGroupList& dataGroups;
    PaintStack panel(const WidgetPaintContext& context) const;
};
// Processes, cores, temperatures and fans.
struct PanelListWidgetView {
    const BaseWidget& widget;
    const ValueDataList& data;
    PaintStack panel(const WidgetPaintContext& context) const;
};

// Processor, memory and battery (uptime has no status view).
struct StatusGroupedWidgetView {
    const BaseWidget& widget;
    const WidgetDataGroup& dataGroup;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};
struct StatusGroupedListWidgetView {
    const BaseWidget& widget;
    const DataGroupList& dataGroups;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};
struct StatusListWidgetView {
    const BaseWidget& widget;
    const ValueDataList& data;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

}  // namespace korvel
