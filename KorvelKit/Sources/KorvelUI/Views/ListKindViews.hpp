#pragma once

#include <vector>

#include <QColor>

#include "KorvelUI/Views/KindViews.hpp"

// The panel and status views of the process, temperature and uptime widgets (read in place, like KindViews).
namespace korvel {

struct PanelProcessUsageView {
    const ValueDataList& data;
    const ProcessUsageWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
// The top process only: its icon and compact value, or nothing when either is missing.
struct StatusProcessUsageView {
    const ValueDataList& data;
    const ProcessUsageWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};

struct PanelTemperatureSensorView {
    const ValueDataList& data;
    const TemperatureSensorWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};
struct StatusTemperatureSensorView {
    const ValueDataList& data;
    const TemperatureSensorWidget& model;
    PaintRow status(const WidgetPaintContext& context, double height) const;
};
// The eleven colours of the temperature scale, one per 10 °C from deep blue to purple.
std::vector<QColor> temperatureGradientColors(const platform::Appearance& appearance);

struct PanelUptimeView {
    const WidgetDataGroup& data;
    const UptimeWidget& model;
    PaintStack panel(const WidgetPaintContext& context) const;
};

}  // namespace korvel
