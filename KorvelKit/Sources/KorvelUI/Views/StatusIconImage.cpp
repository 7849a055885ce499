/*
 * Draws a status face as a small square image in two stages. StatusIconLayout::make divides the
 * square into caption, gauge and content and settles the size and width of the figure;
 * StatusIconImage::render then paints into those rectangles. Measuring and painting both take the
 * figure's font from figureFont, so a figure that was found to fit is drawn as it was measured.
 * The marks are painted in white, with opacity for the lighter parts, and a last fill swaps the
 * white for the status colour, so no drawing may follow it.
 */
#include "KorvelUI/Views/StatusIconImage.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "KorvelUI/Components/StatusGeometry.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

double textWidth(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

// The largest whole pixel size from `largest` down to `smallest` at which the text fits the width, in its
// normal width or narrowed (tall digits read better than wide ones); none when it does not fit at all.
std::optional<std::pair<double, int>> fittingFigure(const QString& text, double width, double largest, double smallest) {
    // Size goes before width: from 13, the order tried is 13 at 100, 87 and 75, then 12 at 100, so
    // a condensed 13 wins over a normal 12. When `largest` is under `smallest` the loop does not
    // run and the answer is none, whatever the text.
    for (double size = std::floor(largest); size >= smallest; size -= 1)
        for (const int stretch : {100, 87, 75})
            if (textWidth(text, StatusIconLayout::figureFont(size, stretch)) <= width) return std::pair{size, stretch};
    return std::nullopt;
}

// "38%" → "38", "45 °C" → "45", "1.2 GB" → "1.2": the number alone.
QString withoutUnit(const QString& figure) {
    int end = 0;
    while (end < figure.size() && (figure[end].isDigit() || figure[end] == '.' || figure[end] == ',' ||
                                   figure[end] == '-' || figure[end] == QChar(0x2212)))
        ++end;
    // A figure that does not start with a number, such as the dash for missing data, comes back
    // whole instead of empty.
    return end > 0 ? figure.left(end) : figure;
}

QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

}  // namespace

QFont StatusIconLayout::captionFont(double pixelSize) {
    QFont font;
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(true);
    // Letters a few pixels high stay sharp only on the pixel grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont StatusIconLayout::figureFont(double pixelSize, int stretch) {
    QFont font;
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(QFont::DemiBold);
    font.setStretch(stretch);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

StatusIconLayout StatusIconLayout::make(const StatusIconFace& face, double side) {
    StatusIconLayout layout;
    if (side <= 0) return layout;
    const double pad = std::max(1.0, std::floor(side / 12));
    QRectF inner(pad, pad, side - 2 * pad, side - 2 * pad);
    // At side 22 the caption text is 7 high in a rectangle of 8, and after the 1 point gap the
    // content runs from 10 to 21, 11 points high.
    if (!face.caption.empty() && side >= captionFrom) {
        layout.captionSize = std::round(side * 0.3);
        layout.caption = QRectF(inner.left(), inner.top(), inner.width(), layout.captionSize + 1);
        inner.setTop(layout.caption.bottom() + 1);
    }
    // The gauge comes off the bottom before the figure is fitted, since it lowers the largest
    // size. At side 22 it is 2 thick and leaves a captioned figure 8 points of height. A fraction
    // of 0 still takes this room.
    if (face.form == StatusIconFace::Form::figure && face.fraction) {
        const double thickness = std::max(2.0, std::round(side / 10));
        layout.gauge = QRectF(inner.left(), inner.bottom() - thickness, inner.width(), thickness);
        inner.setBottom(layout.gauge.top() - 1);
    }
    layout.content = inner;
    if (face.form != StatusIconFace::Form::figure) return layout;

    const QString figure = QString::fromStdString(face.figure);
    // The font size may pass the room's height by 2, as digits are lower than their font size. At
    // side 22 a bare figure starts from min(22, 14) = 14, one with caption and gauge from min(10,
    // 14) = 10.
    const double largest = std::min(inner.height() + 2, std::round(side * 0.62));
    layout.figure = figure;
    auto fit = fittingFigure(figure, inner.width(), largest, smallestText);
    if (!fit) {
        layout.figure = withoutUnit(figure);
        fit = fittingFigure(layout.figure, inner.width(), largest, smallestText);
    }
    // Nothing fits a square as small as a host gives: the smallest narrow figure, centred.
    layout.figureSize = fit ? fit->first : smallestText;
    layout.figureStretch = fit ? fit->second : 75;
    return layout;
}

QImage StatusIconImage::render(const StatusIconFace& face, double side, double scale, const platform::Appearance& look) {
    if (side <= 0 || scale <= 0) return {};
    const int pixels = static_cast<int>(std::lround(side * scale));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter opens, the code below works in points: side 22 at
    // scale 1.5 gives 33 pixels.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and the final tint reads their alpha.
    image.fill(Qt::transparent);
    const StatusIconLayout layout = StatusIconLayout::make(face, side);
    const QColor white(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(white);
    if (!layout.caption.isEmpty()) {
        painter.setFont(StatusIconLayout::captionFont(layout.captionSize));
        painter.drawText(layout.caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(face.caption));
    }
    const QRectF content = layout.content;
    switch (face.form) {
    case StatusIconFace::Form::chart: {
        fillRounded(painter, content, 1.5, faded(white, 0.2));
        std::vector<std::optional<float>> fractions;
        if (face.chart) {
            const auto& readings = face.chart->readings();
            // The last 20 readings: with 25, drawing starts at index 5.
            const std::size_t first = readings.size() > 20 ? readings.size() - 20 : 0;
            for (std::size_t i = first; i < readings.size(); ++i) fractions.push_back(readings[i].fraction);
        }
        // The clip must end with the chart; left in place it would keep the final tint from the
        // caption above.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(content, 1.5, 1.5);
        painter.setClipPath(clip);
        // The area under the line lighter than the line, so that a busy processor still shows its shape.
        painter.fillPath(StatusGeometry::chartGraph(fractions, content, true, true), faded(white, 0.55));
        painter.strokePath(StatusGeometry::chartGraph(fractions, content, true, false),
                           QPen(white, std::max(1.0, side / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.restore();
        break;
    }
    case StatusIconFace::Form::bars: {
        const auto count = static_cast<double>(face.bars.size());
        // Without bars the width below would divide by zero.
        if (count == 0) break;
        // Thinner gaps leave crowded bars some width: 16 bars in 20 points are (20 - 7.5) / 16 =
        // 0.78 wide.
        const double gap = count > 8 ? 0.5 : 1;
        const double width = (content.width() - gap * (count - 1)) / count;
        double x = content.left();
        for (const float fraction : face.bars) {
            const QRectF track(x, content.top(), width, content.height());
            painter.fillRect(track, faded(white, 0.2));
            const double filled = track.height() * std::clamp(static_cast<double>(fraction), 0.0, 1.0);
            painter.fillRect(QRectF(track.left(), track.bottom() - filled, track.width(), filled), white);
            x += width + gap;
        }
        break;
    }
    case StatusIconFace::Form::figure:
        painter.setFont(StatusIconLayout::figureFont(layout.figureSize, layout.figureStretch));
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, layout.figure);
        break;
    case StatusIconFace::Form::symbol:
        // A square symbol as large as the room under the caption.
        if (!face.symbol.empty()) {
            const double symbolSide = std::min(content.width(), content.height());
            const QRectF square(content.center().x() - symbolSide / 2, content.center().y() - symbolSide / 2,
                                symbolSide, symbolSide);
            platform::SymbolImage::paint(painter, QString::fromStdString(face.symbol), square, white);
        }
        break;
    }
    if (!layout.gauge.isEmpty()) {
        const double radius = layout.gauge.height() / 2;
        fillRounded(painter, layout.gauge, radius, faded(white, 0.3));
        const double fraction = std::clamp(static_cast<double>(face.fraction.value_or(0)), 0.0, 1.0);
        if (fraction > 0) {
            QRectF filled = layout.gauge;
            // A small share is widened to the gauge's height so that its round ends still form a
            // dot: 3% of 20 points is 0.6, drawn as 2.
            filled.setWidth(std::max(layout.gauge.height(), layout.gauge.width() * fraction));
            fillRounded(painter, filled, radius, white);
        }
    }
    // The status mask: each pixel's coverage, in the panel's status colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    platform::Appearance bar = look;
    bar.vibrant = true;
    // SourceIn keeps the alpha already there and replaces the colour, so a 0.2 track stays at a
    // fifth of the colour's strength and blank pixels stay transparent.
    painter.fillRect(QRectF(0, 0, side, side), WidgetColors::statusForeground(bar));
    return image;
}

}  // namespace korvel
