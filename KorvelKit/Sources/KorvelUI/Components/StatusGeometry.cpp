/*
 * Computes the sizes, rectangles and paths of the status components; nothing is painted here and
 * no state is kept, so each result depends on the arguments alone. The style table for vertical
 * bars is the base: the fill rectangle takes its inset from it, and the width of a bar chart takes
 * its bar width from it by way of the chart's own style table. A change to one bar style therefore
 * moves single bars and bar charts together.
 */
#include "KorvelUI/Components/StatusGeometry.hpp"

#include <algorithm>
#include <cmath>

#include <QPainterPathStroker>

namespace korvel::StatusGeometry {

VerticalBarMetrics verticalBar(VerticalBarStyle style) {
    switch (style) {
    case VerticalBarStyle::rounded: return {5, true, false, 2.5, 2.5, 0};
    case VerticalBarStyle::roundedThick: return {7, true, false, 3.5, 3.5, 0};
    case VerticalBarStyle::rectangular: return {5, false, false, 1, 1, 0};
    case VerticalBarStyle::rectangularThick: return {7, true, false, 1.5, 1.5, 0};
    case VerticalBarStyle::rectangularBordered: return {8, false, true, 2, 1, 2};
    }
    // Reached only by a value outside the enum, which gets the member defaults of the struct.
    return {};
}

QRectF verticalBarFill(double fraction, const QRectF& frame, VerticalBarStyle style) {
    const auto metrics = verticalBar(style);
    // The bordered style leaves a 2 point gap for its outline: an 8 × 22 frame gives a 4 × 18 bar,
    // so a fraction of 0.5 fills the lower 9 points.
    const QRectF bar = frame.adjusted(metrics.inset, metrics.inset, -metrics.inset, -metrics.inset);
    // Written as a negated comparison so that NaN also ends here, as it fails every comparison.
    if (!(fraction > 0) || bar.isEmpty()) return {};
    const double height = bar.height() * std::min(fraction, 1.0);
    return QRectF(bar.left(), bar.bottom() - height, bar.width(), height);
}

double valueLabelWidth(std::string_view utf8Text) {
    std::size_t characters = 0;
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "45°" is three
    // characters although it takes four bytes.
    for (unsigned char c : utf8Text)
        if ((c & 0xC0) != 0x80) ++characters;
    if (characters < 4) return 32;
    if (characters == 4) return 42;
    if (characters == 5) return 52;
    // Longer texts (a fan's "1877 RPM") get a digit's width per character more, so that they never run into
    // the next item.
    return 58 + 8 * static_cast<double>(characters - 6);
}

QPainterPath chartGraph(const std::vector<std::optional<float>>& fractions, const QRectF& rect, bool smooth,
                        bool closed) {
    QPainterPath path;
    const std::size_t n = fractions.size();
    if (n < 2) return path;
    // Spreads the points evenly from the left edge to the right one; the early return above keeps
    // n - 1 from being zero. A missing reading counts as 0 and lies on the bottom edge. Fractions
    // are not clamped, so one above 1 lands above the rectangle.
    const auto point = [&](std::size_t i) {
        const double x = rect.left() + rect.width() * static_cast<double>(i) / static_cast<double>(n - 1);
        const double f = fractions[i] ? static_cast<double>(*fractions[i]) : 0.0;
        return QPointF(x, rect.top() + rect.height() * (1 - f));
    };
    // At 0.5 both control points sit halfway along x, each at the height of its own end, which
    // makes the tangents horizontal. At 0 they fall on the end points and the curve becomes a
    // straight line.
    const double g = smooth ? 0.5 : 0;
    QPointF previous = point(0);
    path.moveTo(previous);
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF next = point(i);
        const double dx = next.x() - previous.x();
        path.cubicTo(QPointF(previous.x() + dx * g, previous.y()), QPointF(next.x() - dx * g, next.y()), next);
        previous = next;
    }
    if (closed) {
        path.lineTo(rect.right(), rect.bottom());
        path.lineTo(rect.left(), rect.bottom());
        path.closeSubpath();
    }
    return path;
}

BarChartMetrics barChart(StatusBarChartStyle style, std::size_t barCount) {
    // Zero bars count as single too.
    const bool single = barCount < 2;
    switch (style) {
    case StatusBarChartStyle::rounded:
        return {2, single ? VerticalBarStyle::roundedThick : VerticalBarStyle::rounded, 0, false};
    case StatusBarChartStyle::grouped:
        return {1, single ? VerticalBarStyle::rectangularThick : VerticalBarStyle::rectangular, 2, true};
    case StatusBarChartStyle::stacked: return {1, VerticalBarStyle::rectangularBordered, 0, false};
    }
    return {};
}

// Two grouped bars take 2 × 5 + 1 + 2 × 2 = 15, while one takes the thick style: 7 + 4 = 11. The
// gap count is guarded because barCount is unsigned and 0 - 1 would wrap to a huge number.
double barChartWidth(StatusBarChartStyle style, std::size_t barCount) {
    const auto metrics = barChart(style, barCount);
    const double bars = static_cast<double>(barCount) * verticalBar(metrics.barStyle).width;
    const double gaps = barCount > 1 ? static_cast<double>(barCount - 1) * metrics.spacing : 0;
    return bars + gaps + 2 * metrics.inset;
}

double arcRadius(const QRectF& rect) { return std::min(rect.width(), rect.height()) / 2 + 4; }

QPainterPath arcBand(const QRectF& rect, double fraction, double thickness) {
    QPainterPath band;
    if (!(fraction > 0)) return band;
    const double sweep = 240 * std::min(fraction, 1.0);
    const QPointF centre = rect.center();
    const double radius = arcRadius(rect);
    QPainterPath line;
    // One segment for every 3 degrees or part of them: a full arc has 80, and a tiny one still
    // gets 2.
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / 3)));
    for (int step = 0; step <= steps; ++step) {
        // With y pointing down in Qt, growing angles run clockwise on screen. Half a gauge sweeps
        // 120 degrees and ends at 270, the top.
        const double angle = (150 + sweep * step / steps) * M_PI / 180;
        const QPointF p(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (step == 0) line.moveTo(p);
        else line.lineTo(p);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(thickness);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line);
}

}  // namespace korvel::StatusGeometry
