#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QPointF>

#include "KorvelUI/Components/WidgetPaintContext.hpp"

// The numbers of the panel components, as pure functions (points = Qt device-independent pixels).
namespace korvel::PanelGeometry {

inline constexpr double kRowHeight = 16;
inline constexpr double kValueTextMaximumWidth = 40;
inline constexpr double kBarChartHeight = 28;
inline constexpr double kBarChartPadding = 2;

// The bar of a one-line row: 53 (macOS) or 54 (minimal), 30 more without a value text.
double barIndicatorBarWidth(PanelTheme theme, bool showValue);
// The track of the continuous gradient bar (D).
double continuousBarTrackWidth(PanelTheme theme);

// Where the fill of a bar ends: the stroke is trimmed to fraction × width and has round caps half the bar
// thickness long, cut by the bar's clip. 0 draws no fill at all.
double gradientBarFillEnd(double fraction, double width, double thickness);

// The window of the continuous gradient bar onto its colour scale.
struct GradientWindow {
    double scaleLength = 0;   // L = colours × D
    double shift = 0;         // E, limited so that the window never passes the end of the scale
    double windowWidth = 0;   // D, or D + 30 without a value text
    double scaleStart = 0;    // x of the scale's leading edge relative to the window's leading edge
    double fillEnd = 0;       // where the fill ends in the window (0: no fill)
};
// `value` on a 0 to 100 scale. The scale moves by one D for every 10 of the value; near the top of the scale
// the shift stops where the window's trailing edge meets the end of the scale, so no part of the window is
// ever blank and the colour never jumps back.
GradientWindow continuousGradientWindow(double value, std::size_t colorCount, PanelTheme theme, bool showValue);

// The bars of the history chart, newest at the trailing edge: x of each drawn bar and its top (y grows down),
// oldest first. Values that do not fit the width are left out.
struct ChartBar {
    double x = 0;
    double top = 0;
};
std::vector<ChartBar> barChartBars(const std::vector<double>& values, double width, double height,
                                   double spacing = 2, double barWidth = 1);

}  // namespace korvel::PanelGeometry
