#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QWidget>

#include "Platform/UI/Appearance/DynamicColor.hpp"

namespace korvel {

/// One point of a series.
struct ChartDataEntry {
    double x = 0;
    double y = 0;
    bool operator==(const ChartDataEntry&) const = default;
};

/// A vertical gradient under the line: `top` at the highest value, `bottom` at the axis minimum.
struct ChartGradientFill {
    platform::DynamicColor top;
    platform::DynamicColor bottom;
};

/// One line of a chart and how it is drawn.
struct LineChartDataSet {
    std::vector<ChartDataEntry> entries;
    std::string label;
    std::vector<platform::DynamicColor> colors{platform::SystemColor::controlAccent};
    bool drawFilled = false;
    std::optional<ChartGradientFill> fill;
    bool drawCircles = true;
    bool drawVerticalHighlightIndicator = true;
    bool drawHorizontalHighlightIndicator = true;
    bool drawValues = true;
    platform::DynamicColor valueTextColor{platform::SystemColor::label};
};

/// An axis of the chart.
struct ChartAxis {
    enum class LabelPosition { bottom, top };
    using ValueFormatter = std::function<std::string(double)>;

    bool drawLabels = true;
    bool drawGridLines = true;
    bool drawAxisLine = true;
    platform::DynamicColor axisLineColor{platform::SystemColor::separator};
    platform::DynamicColor labelTextColor{platform::SystemColor::secondaryLabel};
    LabelPosition labelPosition = LabelPosition::bottom;
    /// Writes a label; unset: defaultFormatter with the decimals the label step needs.
    ValueFormatter valueFormatter;
    /// The formatter writes whole numbers: the labels then step by whole numbers too, so no two read alike.
    bool wholeNumberSteps = false;
};

/// The value range and the labelled values of one axis.
struct ChartAxisScale {
    double minimum = 0;
    double maximum = 1;
    double step = 1;
    std::vector<double> labels;
    bool operator==(const ChartAxisScale&) const = default;
};

/// A line chart painted with QPainter: a filled or plain line per data set over an x axis and a left (and
/// optionally right) y axis, without interaction. Samples that are not finite leave a gap in the line and take
/// no part in the axis ranges. It repaints only when its data or settings change.
class LineChartView : public QWidget {
    Q_OBJECT
public:
    explicit LineChartView(QWidget* parent = nullptr);

    // Interaction switches. The view takes no input whatever they say; they are kept for the callers that set them.
    bool dragEnabled = false;
    bool drawBorders = false;
    bool pinchZoomEnabled = false;
    bool scaleXEnabled = false;
    bool scaleYEnabled = false;
    bool legendEnabled = true;

    ChartAxis& xAxis() { return xAxis_; }
    ChartAxis& leftAxis() { return leftAxis_; }
    ChartAxis& rightAxis() { return rightAxis_; }

    /// Replaces the data and repaints.
    void setData(std::vector<LineChartDataSet> dataSets);
    const std::vector<LineChartDataSet>& data() const { return dataSets_; }

    /// The rectangle the series are drawn in, inside the axes' labels.
    QRectF contentRect() const;
    /// The x and y scales of the current data; without a finite sample they have no labels.
    ChartAxisScale xScale() const;
    ChartAxisScale yScale() const;
    /// Where a point of the data lies in the widget.
    QPointF pointFor(const ChartDataEntry& entry) const;

    /// The scale of an axis covering [low, high] (finite; low <= high) with about `count` labels at a
    /// 1-2-2.5-5 step. An empty range widens to one unit around its value. A range whose labels would not
    /// fit a double (beyond about 1e300) keeps its bounds and gets no labels. With `wholeNumbers` the step is a
    /// whole number of at least 1 (1-2-5 below 10), so whole-number labels never repeat.
    static ChartAxisScale niceScale(double low, double high, int count, bool wholeNumbers = false);
    /// A label for `value` with `decimals` decimals in the current locale's digits; "–" for a value that is
    /// not finite.
    static std::string defaultFormatter(double value, int decimals);
    /// The whole-number label: the value truncated toward zero and written without grouping; "–" when it is
    /// not finite, and clamped to the 64-bit range beyond it.
    static std::string wholeNumberText(double value);

    QSize sizeHint() const override { return {240, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string label(const ChartAxis& axis, double value, double step) const;
    std::pair<double, double> finiteRange(bool horizontal) const;
    std::size_t finiteEntryCount() const;
    bool hasFiniteEntries() const;

    ChartAxis xAxis_;
    ChartAxis leftAxis_;
    ChartAxis rightAxis_;
    std::vector<LineChartDataSet> dataSets_;
};

}  // namespace korvel
