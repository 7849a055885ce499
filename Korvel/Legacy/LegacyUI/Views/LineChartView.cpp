/*
 * Scales, lays out and paints line charts from the stored data sets. finiteRange() finds the
 * bounds of the data, niceScale() rounds them to a labelled scale, and xScale() and yScale() adapt
 * that scale to their axis. contentRect() then reserves margins from the measured y labels, and
 * both paintEvent() and pointFor() map values into that rectangle through fraction(). Scales and
 * margins are worked out anew on every call from dataSets_, the axis settings and the font, so
 * there is no cached layout to invalidate.
 */
#include "Korvel/Legacy/LegacyUI/Views/LineChartView.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace korvel {

namespace {

constexpr int yLabelCount = 5;
constexpr int xLabelCount = 6;
// Bounds the label loop in niceScale(), which counts from 0 up to and including this number.
constexpr int maximumLabels = 40;
constexpr double lineWidth = 1.5;
constexpr double labelGap = 5;

// The fraction of the way from `low` to `high`, computed on halves so that ranges near the limits of a double
// do not overflow.
double fraction(double value, double low, double high) {
    const double span = high / 2 - low / 2;
    // An empty or NaN span lands in the middle, which also keeps the division below from dividing
    // by zero.
    if (!(span > 0)) return 0.5;
    return (value / 2 - low / 2) / span;
}

// Finds the fewest decimals that write the step exactly: 0.25 scales to 0.25, 2.5 and then 25,
// which is whole, so it needs 2. The tolerance absorbs the rounding of the multiplication.
int decimalsFor(double step) {
    if (!(step > 0) || !std::isfinite(step)) return 0;
    for (int decimals = 0; decimals < 10; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return decimals;
    }
    return 10;
}

}  // namespace

LineChartView::LineChartView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // no interaction
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    // pointSizeF() is -1 for a font sized in pixels, so the lower bound of 8 also gives such a
    // font a valid size.
    small.setPointSizeF(std::max(8.0, small.pointSizeF() - 1.5));
    setFont(small);
}

void LineChartView::setData(std::vector<LineChartDataSet> dataSets) {
    dataSets_ = std::move(dataSets);
    update();
}

// For 0 to 23 with a count of 5 the rough step is 4.6, its magnitude 1 and its residual 4.6, so
// the step becomes 5 and the labels run 0, 5, 10, 15, 20, 25. The bounds move outward to multiples
// of the step, so the data stays inside them.
ChartAxisScale LineChartView::niceScale(double low, double high, int count, bool wholeNumbers) {
    ChartAxisScale scale;
    // Unusable bounds give the default scale from 0 to 1 without labels.
    if (!std::isfinite(low) || !std::isfinite(high) || low > high) return scale;
    // The threshold grows with the size of the upper bound, so a difference that is only rounding
    // counts as empty. A lone value of 7 widens to 6 to 8.
    if (high - low <= std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(high))) {
        low -= 1;
        high += 1;
    }
    scale.minimum = low;
    scale.maximum = high;
    const double range = high - low;
    // Two finite bounds can still lie an infinite distance apart, as -1e308 and 1e308 do; the
    // logarithm below could not give a usable step for that.
    if (!std::isfinite(range) || count < 1) {
        scale.step = 0;
        return scale;
    }
    const double rough = range / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double residual = rough / magnitude;
    // The residual lies between 1 and 10 because the magnitude is the power of ten at or below the
    // rough step; the next factor up is taken, so there are no more steps than asked for, before
    // the bounds are rounded outward.
    const double factor = residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 2.5 ? 2.5 : residual <= 5 ? 5 : 10;
    double step = factor * magnitude;
    // Whole-number labels of a finer step would repeat ("40 40 41 41 42"); 2.5 is not whole below 10.
    if (wholeNumbers && step < 1) step = 1;
    else if (wholeNumbers && step < 10 && step != std::floor(step)) step = 5;
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    if (!std::isfinite(first) || !std::isfinite(last) || !(step > 0)) {
        scale.step = 0;
        return scale;
    }
    scale.step = step;
    scale.minimum = first;
    scale.maximum = last;
    for (int i = 0; i <= maximumLabels; ++i) {
        // Each value is computed from the first one rather than by repeated addition, so rounding
        // errors do not build up. The small tolerance below keeps the last label when it comes out
        // slightly above the upper bound.
        const double value = first + step * i;
        if (value > last + step * 1e-9) break;
        // A tiny remainder of rounding near zero is stored as a plain 0, so it is not labelled as
        // a minute or negative number.
        scale.labels.push_back(std::fabs(value) < step * 1e-9 ? 0.0 : value);
    }
    return scale;
}

std::string LineChartView::defaultFormatter(double value, int decimals) {
    if (!std::isfinite(value)) return "\u2013";
    decimals = std::clamp(decimals, 0, 10);
    // The longest text is a sign, 309 digits, a point and the 10 decimals the clamp allows, 321
    // characters in all.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) return "\u2013";
    std::string plain(buffer, result.ptr);
    // "-0" and "-0.00" read as zero.
    if (plain.front() == '-' && plain.find_first_of("123456789") == std::string::npos) plain.erase(0, 1);
    return platform::FormattingBackend::current()->localizeNumber(plain, true);
}

std::string LineChartView::wholeNumberText(double value) {
    if (!std::isfinite(value)) return "\u2013";
    constexpr double limit = 9223372036854775808.0;  // 2^63
    std::int64_t whole;
    // The largest 64-bit integer has no exact double, but 2^63 has, so the upper test includes the
    // limit while the lower one excludes it: -2^63 itself still fits. Casting a value outside the
    // range would be undefined behaviour.
    if (value >= limit) {
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (value < -limit) {
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(std::trunc(value));
    }
    return std::to_string(whole);
}

std::size_t LineChartView::finiteEntryCount() const {
    std::size_t count = 0;
    for (const auto& set : dataSets_)
        for (const auto& entry : set.entries)
            if (std::isfinite(entry.x) && std::isfinite(entry.y)) ++count;
    return count;
}

bool LineChartView::hasFiniteEntries() const {
    for (const auto& set : dataSets_) {
        for (const auto& entry : set.entries) {
            if (std::isfinite(entry.x) && std::isfinite(entry.y)) return true;
        }
    }
    return false;
}

// A sample counts only when both its coordinates are finite, the same test paintEvent() uses, so a
// sample that is not drawn cannot stretch an axis.
std::pair<double, double> LineChartView::finiteRange(bool horizontal) const {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const auto& set : dataSets_) {
        for (const auto& entry : set.entries) {
            if (!std::isfinite(entry.x) || !std::isfinite(entry.y)) continue;
            const double v = horizontal ? entry.x : entry.y;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // The bounds are still crossed when no sample counted; 0 to 1 then stands in so that the
    // scales stay usable.
    if (low > high) return {0, 1};
    return {low, high};
}

ChartAxisScale LineChartView::xScale() const {
    const auto [low, high] = finiteRange(true);
    auto scale = niceScale(low, high, xLabelCount, xAxis_.wholeNumberSteps);
    // No made-up labels on an empty chart, nor around the one place of a chart of one sample.
    if (!hasFiniteEntries() || finiteEntryCount() == 1) scale.labels.clear();
    // With x from 0 to 59 niceScale() gives steps of 10 and bounds 0 to 60; the bounds go back to
    // 0 and 59 and the label 60 is dropped. When all samples share one x, the widened range stays,
    // since a zero range could not be mapped.
    if (high > low) {
        // The series spans the whole width; labels are the nice values inside it.
        scale.minimum = low;
        scale.maximum = high;
        std::erase_if(scale.labels, [&](double v) { return v < low - 1e-9 * scale.step || v > high + 1e-9 * scale.step; });
    }
    return scale;
}

ChartAxisScale LineChartView::yScale() const {
    auto [low, high] = finiteRange(false);
    if (finiteEntryCount() == 1) {
        // One sample is a level measured from zero, rather than centred in a unit either side of it; at zero the
        // axis runs up to 1.
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        if (!(high > low)) high = 1;
    }
    auto scale = niceScale(low, high, yLabelCount, leftAxis_.wholeNumberSteps);
    if (!hasFiniteEntries()) scale.labels.clear();
    // A formatter that writes fewer digits than the step needs writes two labels alike ("3/s" for 2.5 and 3):
    // each text is written once, at the first of its values.
    std::string previous;
    std::vector<double> kept;
    for (const double value : scale.labels) {
        std::string text = label(leftAxis_, value, scale.step);
        // Comparing with the last kept text is enough for values in rising order whose equal texts
        // are neighbours. The horizontal grid lines are drawn from this list too, so a dropped
        // label takes its grid line with it.
        if (!kept.empty() && text == previous) continue;
        kept.push_back(value);
        previous = std::move(text);
    }
    scale.labels = std::move(kept);
    return scale;
}

std::string LineChartView::label(const ChartAxis& axis, double value, double step) const {
    // An axis formatter gets the value alone; the step matters only to the default one, which
    // derives its decimals from it.
    if (axis.valueFormatter) return axis.valueFormatter(value);
    return defaultFormatter(value, decimalsFor(step));
}

QRectF LineChartView::contentRect() const {
    const QFontMetricsF metrics(font());
    const auto y = yScale();
    double labelWidth = 0;
    for (const double value : y.labels) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(label(leftAxis_, value, y.step))));
    }
    const double left = leftAxis_.drawLabels ? std::ceil(labelWidth) + labelGap : 1;
    const double right = rightAxis_.drawLabels ? std::ceil(labelWidth) + labelGap : std::ceil(lineWidth) + 2;
    // Half a text height above the content leaves room for the topmost y label, which is centred
    // on its value.
    const double top = std::ceil(metrics.height() / 2);
    const double bottom = xAxis_.drawLabels ? std::ceil(metrics.height()) + 3 : 1;
    QRectF content(left, top, width() - left - right, height() - top - bottom);
    // In a widget too small for the margins the whole widget is used, rather than a rectangle of
    // negative size.
    if (content.width() < 1 || content.height() < 1) return QRectF(rect()).adjusted(0, 0, 0, 0);
    return content;
}

// Uses the same mapping as paintEvent(), so the two must change together. Widget y grows downward,
// hence the subtraction from the bottom edge.
QPointF LineChartView::pointFor(const ChartDataEntry& entry) const {
    const QRectF content = contentRect();
    const auto x = xScale();
    const auto y = yScale();
    return {content.left() + fraction(entry.x, x.minimum, x.maximum) * content.width(),
            content.bottom() - fraction(entry.y, y.minimum, y.maximum) * content.height()};
}

void LineChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF content = contentRect();
    const auto x = xScale();
    const auto y = yScale();
    const QFontMetricsF metrics(font());
    auto mapX = [&](double v) { return content.left() + fraction(v, x.minimum, x.maximum) * content.width(); };
    auto mapY = [&](double v) { return content.bottom() - fraction(v, y.minimum, y.maximum) * content.height(); };

    // Grid lines, then the series, then axis lines and labels on top.
    const QColor grid = platform::DynamicColor(platform::SystemColor::separator).withAlpha(0.5).resolve();
    painter.setPen(QPen(grid, 1));
    // Both y axes share one scale, so either switch draws the same horizontal lines, and only
    // once.
    if (leftAxis_.drawGridLines || rightAxis_.drawGridLines) {
        for (const double v : y.labels) painter.drawLine(QPointF(content.left(), mapY(v)), QPointF(content.right(), mapY(v)));
    }
    if (xAxis_.drawGridLines) {
        for (const double v : x.labels) painter.drawLine(QPointF(mapX(v), content.top()), QPointF(mapX(v), content.bottom()));
    }

    // Counted over all data sets: two sets with one sample each do not make a chart of one place.
    const bool onePlace = finiteEntryCount() == 1;
    for (const auto& set : dataSets_) {
        // Runs of finite points; a sample that is not finite breaks the line.
        std::vector<std::vector<QPointF>> runs(1);
        for (const auto& entry : set.entries) {
            if (!std::isfinite(entry.x) || !std::isfinite(entry.y)) {
                // A new run starts only after a non-empty one, so neighbouring gaps make a single
                // break. A gap at the end can still leave an empty run, which the loop below
                // skips.
                if (!runs.back().empty()) runs.emplace_back();
                continue;
            }
            runs.back().push_back({mapX(entry.x), mapY(entry.y)});
        }
        const QColor lineColor = set.colors.empty() ? QColor(Qt::gray) : set.colors.front().resolve();
        // Copied, because a lone sample is replaced by two points below.
        for (auto run : runs) {
            if (run.empty()) continue;
            if (run.size() == 1 && onePlace) {
                // A chart of one place is one level across the whole width, not a lone dot in the middle.
                run = {QPointF(content.left(), run.front().y()), QPointF(content.right(), run.front().y())};
            }
            if (set.drawFilled) {
                QPainterPath area;
                // The area closes along the bottom of the content, which is the axis minimum and
                // not necessarily zero.
                area.moveTo(run.front().x(), content.bottom());
                for (const auto& p : run) area.lineTo(p);
                area.lineTo(run.back().x(), content.bottom());
                area.closeSubpath();
                if (set.fill) {
                    // The gradient spans the content rather than the run, so runs on either side
                    // of a gap have the same tint at the same height.
                    QLinearGradient gradient(0, content.top(), 0, content.bottom());
                    gradient.setColorAt(0, set.fill->top.resolve());
                    gradient.setColorAt(1, set.fill->bottom.resolve());
                    painter.fillPath(area, gradient);
                } else {
                    QColor flat = lineColor;
                    flat.setAlphaF(0.33f);
                    painter.fillPath(area, flat);
                }
            }
            QPainterPath line;
            line.moveTo(run.front());
            for (std::size_t i = 1; i < run.size(); ++i) line.lineTo(run[i]);
            // Set again for each run, because drawing circles leaves no pen and a solid brush
            // behind.
            painter.setPen(QPen(lineColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            // A path holding just a starting point draws nothing, so a sample isolated between
            // gaps is drawn as a point, which the round cap makes a dot.
            if (run.size() == 1) {
                painter.drawPoint(run.front());
            } else {
                painter.drawPath(line);
            }
            if (set.drawCircles) {
                painter.setBrush(lineColor);
                painter.setPen(Qt::NoPen);
                for (const auto& p : run) painter.drawEllipse(p, 3, 3);
            }
        }
        if (set.drawValues) {
            painter.setPen(set.valueTextColor.resolve());
            for (const auto& entry : set.entries) {
                if (!std::isfinite(entry.x) || !std::isfinite(entry.y)) continue;
                // Values at the points bypass the axis formatter and take their decimals from the
                // y step: with a step of 0.5 they show one decimal.
                const QString text = QString::fromStdString(defaultFormatter(entry.y, decimalsFor(y.step)));
                const QPointF p(mapX(entry.x), mapY(entry.y));
                painter.drawText(QPointF(p.x() - metrics.horizontalAdvance(text) / 2, p.y() - 5), text);
            }
        }
    }

    // Axis lines sit on whole pixels so that they stay sharp.
    auto crisp = [](double v) { return std::floor(v) + 0.5; };
    painter.setBrush(Qt::NoBrush);
    if (leftAxis_.drawAxisLine) {
        painter.setPen(QPen(leftAxis_.axisLineColor.resolve(), 1));
        painter.drawLine(QPointF(crisp(content.left()), content.top()), QPointF(crisp(content.left()), content.bottom()));
    }
    if (rightAxis_.drawAxisLine) {
        painter.setPen(QPen(rightAxis_.axisLineColor.resolve(), 1));
        painter.drawLine(QPointF(crisp(content.right()), content.top()), QPointF(crisp(content.right()), content.bottom()));
    }
    if (xAxis_.drawAxisLine) {
        painter.setPen(QPen(xAxis_.axisLineColor.resolve(), 1));
        const double lineY = xAxis_.labelPosition == ChartAxis::LabelPosition::bottom ? crisp(content.bottom()) : crisp(content.top());
        painter.drawLine(QPointF(content.left(), lineY), QPointF(content.right(), lineY));
    }
    if (leftAxis_.drawLabels || rightAxis_.drawLabels) {
        for (const double v : y.labels) {
            const QString text = QString::fromStdString(label(leftAxis_, v, y.step));
            // Centres the text on its value: with an ascent of 11 and a descent of 3 the baseline
            // lies 4 below, so the text reaches 7 to either side.
            const double baseline = mapY(v) + (metrics.ascent() - metrics.descent()) / 2;
            if (leftAxis_.drawLabels) {
                painter.setPen(leftAxis_.labelTextColor.resolve());
                painter.drawText(QPointF(content.left() - labelGap + 1 - metrics.horizontalAdvance(text), baseline), text);
            }
            if (rightAxis_.drawLabels) {
                painter.setPen(rightAxis_.labelTextColor.resolve());
                painter.drawText(QPointF(content.right() + labelGap - 1, baseline), QString::fromStdString(label(rightAxis_, v, y.step)));
            }
        }
    }
    if (xAxis_.drawLabels) {
        painter.setPen(xAxis_.labelTextColor.resolve());
        for (const double v : x.labels) {
            const QString text = QString::fromStdString(label(xAxis_, v, x.step));
            const double width = metrics.horizontalAdvance(text);
            // Keeps the outer labels inside the widget: in a width of 240, a text 30 wide centred
            // at 236 starts at 210 instead of 221. The inner maximum keeps the upper bound from
            // falling below the lower one, which std::clamp does not allow.
            const double left = std::clamp(mapX(v) - width / 2, 0.0, std::max(0.0, this->width() - width));
            const double baseline = xAxis_.labelPosition == ChartAxis::LabelPosition::bottom
                                        ? content.bottom() + 2 + metrics.ascent()
                                        : content.top() - 2 - metrics.descent();
            painter.drawText(QPointF(left, baseline), text);
        }
    }
}

}  // namespace korvel
