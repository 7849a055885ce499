/*
 * Turns bar fractions, scale values and reading lists into widths, offsets and fill ends, keeping
 * no state; the continuous bar's window reuses the plain bar's fill rule, so both end their fills
 * alike.
 */
#include "KorvelUI/Components/PanelGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace korvel::PanelGeometry {

double barIndicatorBarWidth(PanelTheme theme, bool showValue) {
    const double base = theme == PanelTheme::minimal ? 54 : 53;
    return showValue ? base : base + 30;
}

double continuousBarTrackWidth(PanelTheme theme) { return theme == PanelTheme::minimal ? 54 : 53; }

double gradientBarFillEnd(double fraction, double width, double thickness) {
    // The negated test also catches NaN, which a plain fraction <= 0 would let through.
    if (!(fraction > 0) || width <= 0) return 0;
    return std::min(width, std::min(fraction, 1.0) * width + thickness / 2);
}

GradientWindow continuousGradientWindow(double value, std::size_t colorCount, PanelTheme theme, bool showValue) {
    const double d = continuousBarTrackWidth(theme);
    GradientWindow window;
    window.scaleLength = static_cast<double>(colorCount) * d;
    window.windowWidth = showValue ? d : d + 30;
    double shift = value * d / 10;
    if (!(shift > 0)) shift = 0;
    // The window's trailing edge shows the scale at W / 2 + D + E; it must not pass L.
    const double limit = std::max(0.0, window.scaleLength - d - window.windowWidth / 2);
    // With 10 colours, D = W = 53 and value 100, the shift of 530 is held at 530 - 53 - 26.5 =
    // 450.5; the scale then runs from -477 to 53, the window's trailing edge.
    window.shift = std::min(shift, limit);
    window.scaleStart = window.windowWidth / 2 - window.shift - d;
    const double fill = std::isnan(value) ? 0 : std::min(value, 100.0) / 100;
    window.fillEnd = gradientBarFillEnd(fill, window.windowWidth, 4);
    return window;
}

std::vector<ChartBar> barChartBars(const std::vector<double>& values, double width, double height, double spacing,
                                   double barWidth) {
    const double step = spacing + barWidth;
    const double half = barWidth / 2;
    std::vector<ChartBar> bars;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = std::floor(width - static_cast<double>(i) * step - half);
        // Going left from the newest value, a width of 100 with step 3 gives x = 99, 96 and so on
        // down to 3: 33 bars.
        if (x <= 0) break;
        const double v = values[values.size() - 1 - i];
        bars.push_back({x, height - height * v});
    }
    std::reverse(bars.begin(), bars.end());
    return bars;
}

}  // namespace korvel::PanelGeometry
