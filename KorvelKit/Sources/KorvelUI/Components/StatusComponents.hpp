#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPainter>
#include <QRectF>

#include "KorvelUI/Components/StatusGeometry.hpp"
#include "KorvelUI/Components/WidgetPaintContext.hpp"
#include "KorvelUI/Data/WidgetData.hpp"

// The paint routines of the status components. They paint in the context's foreground colour (the status
// item's); backgrounds are that colour at a reduced opacity. Each gives its width for the item's height.
namespace korvel {

struct VerticalBarView {
    float fraction = 0;
    VerticalBarStyle style = VerticalBarStyle::roundedThick;
    double width() const { return StatusGeometry::verticalBar(style).width; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

struct HorizontalBarView {
    float fraction = 0;
    double width() const { return 24; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

struct CircularBarView {
    float fraction = 0;
    CircularBarStyle style = CircularBarStyle::bar;
    double width(double height) const { return height; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

struct ArcBarView {
    float fraction = 0;
    double thickness = 2;
    double width() const { return 24; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// The filled line chart of the last 20 readings, 36 wide.
struct StatusChartView {
    const WidgetValueData& data;
    double width() const { return 36; }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// One upright bar per data object, side by side.
struct StatusBarChartView {
    const std::vector<std::shared_ptr<WidgetValueData>>& data;
    StatusBarChartStyle style = StatusBarChartStyle::grouped;
    double width() const { return StatusGeometry::barChartWidth(style, data.size()); }
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// A value text in a slot that grows with its length, and never narrower than the text itself.
struct StatusValueLabel {
    std::string value;
    double width() const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// An optional bar in one of seven forms, then an optional value text.
struct StatusIndicatorView {
    std::optional<float> fraction;
    std::optional<std::string> formattedValue;
    StatusIndicatorStyle style = StatusIndicatorStyle::roundedBar;
    double width(double height) const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

// The widget title in front of a status widget: its first three characters stacked in the 6 × 18 title image
// (StatusTitleImage), in the item's colour, with 2 points after it.
struct StatusTitleLabel {
    std::string title;
    double width() const;
    void paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const;
};

}  // namespace korvel
