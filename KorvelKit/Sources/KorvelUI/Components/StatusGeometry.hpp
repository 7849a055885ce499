#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

// The numbers of the status components (points = Qt device-independent pixels).
namespace korvel {

enum class VerticalBarStyle { rounded, roundedThick, rectangular, rectangularThick, rectangularBordered };
inline constexpr RawValueTable<VerticalBarStyle, std::string_view, 5> kVerticalBarStyleRawValues{{{
    {VerticalBarStyle::rounded, "rounded"},
    {VerticalBarStyle::roundedThick, "roundedThick"},
    {VerticalBarStyle::rectangular, "rectangular"},
    {VerticalBarStyle::rectangularThick, "rectangularThick"},
    {VerticalBarStyle::rectangularBordered, "rectangularBordered"},
}}};
KORVEL_RAW_VALUE_CODING(VerticalBarStyle, kVerticalBarStyleRawValues)

enum class CircularBarStyle { bar, pie, pieBordered };
inline constexpr RawValueTable<CircularBarStyle, std::string_view, 3> kCircularBarStyleRawValues{{{
    {CircularBarStyle::bar, "bar"},
    {CircularBarStyle::pie, "pie"},
    {CircularBarStyle::pieBordered, "pieBordered"},
}}};
KORVEL_RAW_VALUE_CODING(CircularBarStyle, kCircularBarStyleRawValues)

enum class StatusBarChartStyle { rounded, grouped, stacked };
inline constexpr RawValueTable<StatusBarChartStyle, std::string_view, 3> kStatusBarChartStyleRawValues{{{
    {StatusBarChartStyle::rounded, "rounded"},
    {StatusBarChartStyle::grouped, "grouped"},
    {StatusBarChartStyle::stacked, "stacked"},
}}};
KORVEL_RAW_VALUE_CODING(StatusBarChartStyle, kStatusBarChartStyleRawValues)

enum class StatusIndicatorStyle { roundedBar, rectangularBar, circularBar, pie, pieBordered, horizontalBar, arcBar };
inline constexpr RawValueTable<StatusIndicatorStyle, std::string_view, 7> kStatusIndicatorStyleRawValues{{{
    {StatusIndicatorStyle::roundedBar, "roundedBar"},
    {StatusIndicatorStyle::rectangularBar, "rectangularBar"},
    {StatusIndicatorStyle::circularBar, "circularBar"},
    {StatusIndicatorStyle::pie, "pie"},
    {StatusIndicatorStyle::pieBordered, "pieBordered"},
    {StatusIndicatorStyle::horizontalBar, "horizontalBar"},
    {StatusIndicatorStyle::arcBar, "arcBar"},
}}};
KORVEL_RAW_VALUE_CODING(StatusIndicatorStyle, kStatusIndicatorStyleRawValues)

namespace StatusGeometry {

inline constexpr double kItemHeight = 22;  // the menu-bar strip's height

struct VerticalBarMetrics {
    double width = 5;
    bool filledBackground = false;
    bool outlinedBackground = false;
    double cornerRadius = 0;     // of the background (and the bar, except bordered)
    double barCornerRadius = 0;
    double inset = 0;
};
VerticalBarMetrics verticalBar(VerticalBarStyle style);
// The filled part of a vertical bar in its frame: the bar's own rectangle cut flat at the fraction, from the
// bottom. Empty for a fraction of 0 or less.
QRectF verticalBarFill(double fraction, const QRectF& frame, VerticalBarStyle style);

// The slot of a status value text: 32, 42, 52 or 58 wide by its number of characters, and 8 more for each
// character beyond six.
double valueLabelWidth(std::string_view utf8Text);

// The line chart through the fractions (none lies on the bottom edge), with horizontal tangents when smooth,
// closed along the bottom when asked. Empty with fewer than two points.
QPainterPath chartGraph(const std::vector<std::optional<float>>& fractions, const QRectF& rect, bool smooth,
                        bool closed);

struct BarChartMetrics {
    double spacing = 2;
    VerticalBarStyle barStyle = VerticalBarStyle::rounded;
    double inset = 0;
    bool outlined = false;
};
BarChartMetrics barChart(StatusBarChartStyle style, std::size_t barCount);
double barChartWidth(StatusBarChartStyle style, std::size_t barCount);

// The gauge band: its radius is half the rectangle's smaller side plus 4.
double arcRadius(const QRectF& rect);
// The trimmed arc from 150 to 30 degrees (240 degrees clockwise on screen) as a stroked band.
QPainterPath arcBand(const QRectF& rect, double fraction, double thickness);

}  // namespace StatusGeometry
}  // namespace korvel
