/*
 * Draws the compact graphics and texts of a status item in the context's foreground colour, faded
 * for tracks and outlines. StatusIndicatorView sets an optional graphic and an optional value side
 * by side by building the simpler views on the spot and calling their paint; StatusBarChartView
 * does so with one vertical bar per data entry. Views that change the pen, font, clip or hints do
 * it between save and restore, so nested paints leave the caller's painter as it was.
 */
#include "KorvelUI/Components/StatusComponents.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPaintDevice>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Panel/StatusView.hpp"

namespace korvel {
namespace {

QColor faded(QColor color, double opacity) {
    // Scales the alpha the colour already has instead of replacing it: a foreground at 0.5 faded
    // by 0.15 ends at 0.075.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// An outline drawn inside the rectangle's edge.
void outline(QPainter& painter, const QRectF& rect, double radius, double lineWidth, const QColor& color) {
    // The pen and brush stay changed afterwards, so callers save the painter before and restore it
    // later.
    painter.setPen(QPen(color, lineWidth));
    painter.setBrush(Qt::NoBrush);
    const double half = lineWidth / 2;
    painter.drawPath(rounded(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
}

QFont statusFont(const WidgetPaintContext& context) {
    QFont font;
    font.setPixelSize(13);
    font.setWeight(context.previewMode ? QFont::Medium : QFont::Normal);
    return font;
}

// The result may be larger than the frame and then overhangs it evenly; StatusValueLabel relies on
// this for long texts.
QRectF centred(const QRectF& frame, double width, double height) {
    return QRectF(frame.center().x() - width / 2, frame.center().y() - height / 2, width, height);
}

}  // namespace

void VerticalBarView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const auto metrics = StatusGeometry::verticalBar(style);
    const QRectF bar(frame.center().x() - metrics.width / 2, frame.top(), metrics.width, frame.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (metrics.filledBackground)
        painter.fillPath(rounded(bar, metrics.cornerRadius), faded(context.foreground, 0.15));
    if (metrics.outlinedBackground) outline(painter, bar, metrics.cornerRadius, 1, faded(context.foreground, 0.5));
    const QRectF fill = StatusGeometry::verticalBarFill(fraction, bar, style);
    if (!fill.isEmpty()) {
        const QRectF inner = bar.adjusted(metrics.inset, metrics.inset, -metrics.inset, -metrics.inset);
        // Set after the background and outline, which it would otherwise cut to the inner shape.
        // The fill is a plain rectangle and gets its rounded corners from this clip.
        painter.setClipPath(rounded(inner, metrics.barCornerRadius));
        painter.fillRect(fill, context.foreground);
    }
    painter.restore();
}

void HorizontalBarView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF bar(frame.center().x() - 12, frame.top() + 1, 24, std::max(0.0, frame.height() - 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    outline(painter, bar, 3, 1, faded(context.foreground, 0.5));
    const QRectF inner = bar.adjusted(2, 2, -2, -2);
    // Zero, negative and NaN fractions draw no fill, and the width below is capped at the full
    // bar. The inner area is 20 wide, so 0.25 fills 5 points.
    if (fraction > 0 && !inner.isEmpty()) {
        painter.setClipPath(rounded(inner, 1.5));
        painter.fillRect(QRectF(inner.left(), inner.top(), inner.width() * std::min(1.0f, fraction), inner.height()),
                         context.foreground);
    }
    painter.restore();
}

void CircularBarView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const double side = std::min(frame.width(), frame.height());
    const QRectF circle = centred(frame, side, side);
    // Qt counts positive angles anticlockwise, hence the minus sign: 0.25 becomes -90 degrees,
    // from 12 to 3 o'clock.
    const double span = -360.0 * std::clamp(static_cast<double>(fraction), 0.0, 1.0);  // clockwise from 12 o'clock
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (style) {
    case CircularBarStyle::bar: {
        outline(painter, circle, side / 2, 2, faded(context.foreground, 0.15));
        if (fraction > 0) {
            painter.setPen(QPen(context.foreground, 2, Qt::SolidLine, Qt::RoundCap));
            // drawArc takes sixteenths of a degree, so a quarter is -1440. The inset of 1 is half
            // the pen, which lays the arc exactly on the track drawn by outline.
            painter.drawArc(circle.adjusted(1, 1, -1, -1), 90 * 16, static_cast<int>(std::lround(span * 16)));
        }
        break;
    }
    case CircularBarStyle::pie:
    case CircularBarStyle::pieBordered: {
        QRectF pie = circle;
        if (style == CircularBarStyle::pieBordered) {
            outline(painter, circle, side / 2, 1, faded(context.foreground, 0.5));
            pie = circle.adjusted(2, 2, -2, -2);
        }
        if (fraction > 0) {
            // Filling the open arc closes it along its chord, as the design draws it.
            QPainterPath arc;
            // Without this move the path would start at its default origin and arcTo would add a
            // line from there to the circle.
            arc.arcMoveTo(pie, 90);
            arc.arcTo(pie, 90, span);
            arc.closeSubpath();
            painter.fillPath(arc, context.foreground);
        }
        break;
    }
    }
    painter.restore();
}

void ArcBarView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    // The size is fixed, not fitted to the frame, and the arc gets the lower 13 of the 18 points.
    const QRectF box = centred(frame, 24, 18);
    const QRectF area(box.left(), box.top() + 5, box.width(), box.height() - 5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(StatusGeometry::arcBand(area, 1, thickness), faded(context.foreground, 0.15));
    painter.fillPath(StatusGeometry::arcBand(area, fraction, thickness), context.foreground);
    painter.restore();
}

void StatusChartView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF box(frame.center().x() - 18, frame.top(), 36, frame.height());
    const QRectF chart = box.adjusted(2, 2, -2, -2);
    const auto& readings = data.readings();
    // Keeps the last 20 readings: with 25 the loop starts at index 5. The size is tested first
    // because taking 20 from a smaller unsigned size would wrap to a huge index.
    const std::size_t first = readings.size() > 20 ? readings.size() - 20 : 0;
    std::vector<std::optional<float>> fractions;
    for (std::size_t i = first; i < readings.size(); ++i) fractions.push_back(readings[i].fraction);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(rounded(box, 1.5));
    outline(painter, box, 2, 1, faded(context.foreground, 0.5));
    painter.fillPath(StatusGeometry::chartGraph(fractions, chart, true, true), context.foreground);
    painter.restore();
}

void StatusBarChartView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const auto metrics = StatusGeometry::barChart(style, data.size());
    const double total = width();
    const QRectF box(frame.center().x() - total / 2, frame.top(), total, frame.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (metrics.outlined) outline(painter, box, 3, 1, faded(context.foreground, 0.5));
    const double barWidth = StatusGeometry::verticalBar(metrics.barStyle).width;
    double x = box.left() + metrics.inset;
    for (const auto& object : data) {
        // An empty entry, or one without a latest fraction, still gets a bar at 0, so the other
        // bars keep their places.
        const auto latest = object ? object->latestFraction() : std::nullopt;
        VerticalBarView{latest.value_or(0.0f), metrics.barStyle}.paint(
            painter, QRectF(x, box.top() + metrics.inset, barWidth, box.height() - 2 * metrics.inset), context);
        x += barWidth + metrics.spacing;
    }
    painter.restore();
}

double StatusValueLabel::width() const { return StatusGeometry::valueLabelWidth(value); }

void StatusValueLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    // Leaving 1.5 off the bottom lifts the slot's centre by 0.75.
    const QRectF slot = centred(frame.adjusted(0, 0, 0, -1.5), width(), 16);
    painter.save();
    painter.setFont(statusFont(context));
    painter.setPen(context.foreground);
    // Never cut: a text longer than its slot overflows both sides evenly.
    const double textWidth = PanelText::width(QString::fromStdString(value), painter.font()) + 4;
    // A slot of 30 and a text of 36 give a rectangle of 40, 5 over on each side. The font must be
    // set on the painter before the text is measured with it above.
    const QRectF text = centred(slot, std::max(slot.width(), textWidth), slot.height());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(value));
    painter.restore();
}

// Must add up the same steps that paint takes along x, or the item's width will not fit its
// content. The height has to be that of the frame painted later, because the circular styles take
// a square of it. With neither a fraction nor a value the width is 0.
double StatusIndicatorView::width(double height) const {
    double total = 0;
    if (fraction) {
        switch (style) {
        case StatusIndicatorStyle::roundedBar: total += VerticalBarView{0, VerticalBarStyle::roundedThick}.width(); break;
        case StatusIndicatorStyle::rectangularBar:
            total += VerticalBarView{0, VerticalBarStyle::rectangularThick}.width();
            break;
        case StatusIndicatorStyle::circularBar:
        case StatusIndicatorStyle::pie:
        case StatusIndicatorStyle::pieBordered: total += height; break;
        case StatusIndicatorStyle::horizontalBar:
        case StatusIndicatorStyle::arcBar: total += 24; break;
        }
    }
    // The gap of 4 counts even without a graphic, as paint also starts the label 4 further in.
    if (formattedValue) total += 4 + StatusValueLabel{*formattedValue}.width();
    return total;
}

void StatusIndicatorView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    double x = frame.left();
    if (fraction) {
        const float f = *fraction;
        switch (style) {
        case StatusIndicatorStyle::roundedBar:
        case StatusIndicatorStyle::rectangularBar: {
            const VerticalBarView bar{f, style == StatusIndicatorStyle::roundedBar ? VerticalBarStyle::roundedThick
                                                                                   : VerticalBarStyle::rectangularThick};
            // The bar stands in the item with a little air above and below.
            bar.paint(painter, QRectF(x, frame.top() + 3, bar.width(), frame.height() - 6), context);
            x += bar.width();
            break;
        }
        case StatusIndicatorStyle::circularBar:
        case StatusIndicatorStyle::pie:
        case StatusIndicatorStyle::pieBordered: {
            const auto circular = style == StatusIndicatorStyle::circularBar ? CircularBarStyle::bar
                                  : style == StatusIndicatorStyle::pie       ? CircularBarStyle::pie
                                                                             : CircularBarStyle::pieBordered;
            // In a frame 22 high the circle is 16 across, yet x moves by 22 to agree with width;
            // the 6 left over lie between the circle and the label's own gap.
            const double side = frame.height() - 6;
            CircularBarView{f, circular}.paint(painter, QRectF(x, frame.top() + 3, side, side), context);
            x += frame.height();
            break;
        }
        case StatusIndicatorStyle::horizontalBar:
            HorizontalBarView{f}.paint(painter, QRectF(x, frame.top() + 4, 24, frame.height() - 8), context);
            x += 24;
            break;
        case StatusIndicatorStyle::arcBar:
            ArcBarView{f, 2}.paint(painter, QRectF(x, frame.top(), 24, frame.height()), context);
            x += 24;
            break;
        }
    }
    if (formattedValue) {
        const StatusValueLabel label{*formattedValue};
        label.paint(painter, QRectF(x + 4, frame.top(), label.width(), frame.height()), context);
    }
}

double StatusTitleLabel::width() const { return StatusTitleImage::width + 2; }

namespace {

// The stacked title in a colour, made once per title, scale and colour: the status items draw the same few at every
// batch. The reference holds until the next call.
const QImage& tintedTitle(const std::string& title, qreal scale, const QColor& color) {
    struct Entry {
        std::string title;
        qreal scale;
        QRgba64 color;
        QImage image;
    };
    // Shared by all title labels without a lock, so they must be painted on one thread. Adding or
    // erasing can move the entries, which is why a returned reference ends with the next call.
    static std::vector<Entry> kept;
    for (const auto& entry : kept)
        if (entry.title == title && entry.scale == scale && entry.color == color.rgba64()) return entry.image;
    constexpr std::size_t kKeptTitles = 32;
    // Drops the entry made first, not the one least recently used, so at most 32 images are held.
    if (kept.size() >= kKeptTitles) kept.erase(kept.begin());
    QImage image = StatusTitleImage::image(QString::fromStdString(title), scale);
    {
        // The inner block ends this painter before the image is moved into the list.
        QPainter tint(&image);
        // SourceIn takes the fill's colour and multiplies its alpha by the image's, so the title
        // acts as a mask and a translucent foreground gives a translucent title.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(0, 0, StatusTitleImage::width, StatusTitleImage::height), color);
    }
    kept.push_back({title, scale, color.rgba64(), std::move(image)});
    return kept.back().image;
}

}  // namespace

void StatusTitleLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    // The stacked title image, 18 high and centred, shown as a mask in the item's colour; 2 to spare after it.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QImage& image = tintedTitle(title, scale, context.foreground);
    // No save is needed here, since drawImage leaves the painter's state alone.
    painter.drawImage(QRectF(frame.left(), frame.center().y() - StatusTitleImage::height / 2, StatusTitleImage::width,
                             StatusTitleImage::height),
                      image);
}

}  // namespace korvel
