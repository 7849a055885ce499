/*
 * Paints the panel's bars, labels, chart, headers and icons into frames that the caller supplies.
 * A paint method usually lays out its trailing parts first and gives the leading title what is
 * left, then hands the rectangles to shared helpers for text, icons and bars. The larger
 * components build on the smaller ones: the bar rows paint through GradientBar, and the large bar
 * also uses ValueLabel. Fonts, text widths, empty tracks and the chart's grid are kept in
 * function-level statics that have no lock, so painting and measuring must stay on one thread at a
 * time.
 */
#include "KorvelUI/Components/PanelComponents.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

#include "KorvelUI/Components/PanelGeometry.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

// Fonts and their metrics are made once per size and weight: a panel paints dozens of texts every batch.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    // Texts measured in the font: shaping is most of what a measure costs, and the panel measures the same few
    // figures and titles at every batch. Emptied when full (the figures change).
    mutable QHash<QString, double> widths;
};

// Finds the entry by comparing fonts one after another. Entries are held by pointer and not
// removed, so references handed out earlier stay valid when the vector grows.
const FontEntry& fontEntry(const QFont& font) {
    static std::vector<std::unique_ptr<FontEntry>> entries;
    for (const auto& entry : entries)
        if (entry->font == font) return *entry;
    entries.push_back(std::make_unique<FontEntry>(FontEntry{font, QFontMetricsF(font)}));
    return *entries.back();
}

QFont font(double size, QFont::Weight weight) {
    QFont f;
    // Sizes are rounded to whole pixels, so a computed size such as 10.8 becomes 11.
    f.setPixelSize(static_cast<int>(std::lround(size)));
    f.setWeight(weight);
    return fontEntry(f).font;
}

const QFontMetricsF& metricsOf(const QFont& font) { return fontEntry(font).metrics; }

double advanceOf(const QFont& font, const QString& value) {
    const auto& entry = fontEntry(font);
    if (const auto found = entry.widths.constFind(value); found != entry.widths.cend()) return *found;
    constexpr qsizetype kKeptWidths = 512;
    // Checked before the insert, so a font keeps at most 512 widths. The whole table is dropped at
    // once, and texts still in use are measured again at their next paint.
    if (entry.widths.size() >= kKeptWidths) entry.widths.clear();
    const double width = entry.metrics.horizontalAdvance(value);
    entry.widths.insert(value, width);
    return width;
}

QString text(const std::string& value) { return QString::fromStdString(value); }

QLinearGradient horizontalGradient(const QRectF& frame, const std::vector<QColor>& colors) {
    QLinearGradient gradient(frame.left(), 0, frame.right(), 0);
    // A single colour needs its own case, since i / (size - 1) would be 0 / 0. Several colours are
    // spread evenly: three of them land at 0, 0.5 and 1.
    if (colors.size() == 1) gradient.setColorAt(0, colors.front());
    for (std::size_t i = 0; colors.size() > 1 && i < colors.size(); ++i)
        gradient.setColorAt(static_cast<double>(i) / static_cast<double>(colors.size() - 1), colors[i]);
    return gradient;
}


// Track and border shared by the bars; `fill` paints inside the rounded bar (it draws rounded shapes itself:
// clipping to a rounded path per bar costs more than the whole rest of a panel's paint).
// The empty track with its hairline border, drawn once per size, scale and colours and then copied: a panel
// shows dozens of bars of the same few sizes, and rasterising rounded outlines is most of a panel's paint.
const QImage& trackImage(const QSizeF& size, double trackWidth, double radius, double scale, const QColor& track,
                         const QColor& border) {
    struct Entry {
        QSizeF size;
        double trackWidth, radius, scale;
        QRgb track, border;
        QImage image;
    };
    // The returned reference points into this vector, so it holds only until the next call, which
    // may erase or move entries. The caller draws the image at once and does not keep it.
    static std::vector<Entry> cache;
    for (const auto& entry : cache)
        if (entry.size == size && entry.trackWidth == trackWidth && entry.radius == radius && entry.scale == scale &&
            entry.track == track.rgba() && entry.border == border.rgba())
            return entry.image;
    // Makes room before adding, so the cache holds at most 65 images. The one added first goes
    // first, however often it is used.
    if (cache.size() > 64) cache.erase(cache.begin());
    // The image has device pixels but is painted in points: a bar of 100 by 6 at scale 2 gets 200
    // by 12 pixels, and the pixel ratio set next makes it draw at 100 by 6 again.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(track);
        // The track takes `trackWidth` while the border below takes the full size, so the track
        // may end before the outline does.
        painter.drawRoundedRect(QRectF(0, 0, trackWidth, size.height()), radius, radius);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 0.5 pen width, so that the whole stroke lies inside the image instead
        // of losing its outer half at the edge. The radius shrinks by the same amount to keep the
        // corners concentric.
        painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25,
                                radius - 0.25);
    }
    cache.push_back({size, trackWidth, radius, scale, track.rgba(), border.rgba(), image});
    return cache.back().image;
}

// Track and border shared by the bars; `fill` paints inside the rounded bar (it draws rounded shapes itself).
void paintTrackAndBorder(QPainter& painter, const QRectF& bar, double radius, const WidgetPaintContext& context,
                         const std::function<void()>& fill, double trackWidth = -1) {
    QColor border = WidgetColors::panelTrackBorder(context.appearance);
    // The halved opacity is part of the colour that keys the track cache, so preview and normal
    // bars get separate images.
    if (context.previewMode) border.setAlphaF(border.alphaF() * 0.5f);
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPointF origin = painter.transform().map(bar.topLeft());
    const bool aligned = painter.transform().isTranslating() || painter.transform().isIdentity();
    // The cached image is used when the bar's corner falls on a whole device pixel, within a small
    // tolerance for rounding. A corner at 10.5 gives pixel 21 at scale 2 and passes; at scale 1 it
    // stays at 10.5 and the bar is drawn directly below.
    if (aligned && std::abs(origin.x() * scale - std::round(origin.x() * scale)) < 1e-6 &&
        std::abs(origin.y() * scale - std::round(origin.y() * scale)) < 1e-6) {
        // A negative `trackWidth`, the default, stands for the full width of the bar.
        painter.drawImage(bar.topLeft(), trackImage(bar.size(), trackWidth >= 0 ? trackWidth : bar.width(), radius, scale,
                                                    WidgetColors::panelTrack(context.appearance), border));
        // The fill sets its own pen, brush and sometimes a clip; the save and restore around it
        // keep these from reaching whatever is painted next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (fill) fill();
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF track = bar;
    if (trackWidth >= 0) track.setWidth(trackWidth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetColors::panelTrack(context.appearance));
    painter.drawRoundedRect(track, radius, radius);
    if (fill) fill();
    // Stroked after the fill on this path, so that the hairline stays visible along the filled
    // part.
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bar.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    painter.restore();
}

// The filled part of a rounded bar: from its leading edge to `end`, rounded like the bar at both ends (the
// stroke's round cap at the trailing end, the bar's own corner at the leading one).
void paintFill(QPainter& painter, const QRectF& bar, double end, double radius) {
    // The radius is held to half the fill's length, so a short fill stays a rounded shape: with
    // radius 3 and an end of 4, the corners get radius 2.
    const double r = std::min(radius, end / 2);
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), end, bar.height()), r, r);
}

void drawText(QPainter& painter, const QRectF& rect, const std::string& value, const QFont& font, const QColor& color,
              Qt::Alignment alignment) {
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF& metrics = metricsOf(font);
    const QString full = text(value);
    // The cached width decides whether the text fits, so eliding, which has to measure the text
    // again, is only done for texts that are too wide. A rectangle exactly as wide as the text
    // counts as fitting.
    const QString elided = advanceOf(font, full) <= rect.width() ? full
                                                                          : metrics.elidedText(full, Qt::ElideRight, rect.width());
    painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, elided);
    painter.restore();
}

void paintIcon(QPainter& painter, const QRectF& rect, const WidgetIcon& icon) {
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The pixmap is requested in device pixels, rounded up so that it is not short of the target:
    // 16 points at scale 1.1 are 17.6 pixels and become 18.
    const QSize pixels(static_cast<int>(std::ceil(rect.width() * scale)), static_cast<int>(std::ceil(rect.height() * scale)));
    const QPixmap pixmap = icon.pixmap(pixels);
    if (pixmap.isNull()) return;
    QSizeF size = pixmap.size() / pixmap.devicePixelRatio();
    // The icon may have other proportions than the rectangle. It is scaled to fit and centred: a
    // 32 by 16 pixmap in a 16 by 16 rectangle is drawn 16 by 8, starting 4 points down.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawPixmap(target, pixmap, pixmap.rect());
}

// The value text before a bar: at most 40 wide, aligned to its trailing edge, 4 points before the bar.
double paintValueText(QPainter& painter, const QRectF& row, double barLeft, const std::optional<std::string>& value,
                      bool showValue, const WidgetPaintContext& context) {
    // Without a value text the title may run up to the bar itself.
    if (!showValue || !value) return barLeft;
    const QFont f = PanelText::valueFont(context);
    const double width = std::min(PanelGeometry::kValueTextMaximumWidth, PanelText::width(*value, f));
    const double right = barLeft - 4;
    // Kept whole: a text wider than its slot overflows to the leading side rather than being cut.
    const double textWidth = PanelText::width(*value, f);
    painter.save();
    painter.setFont(f);
    painter.setPen(PanelText::primary(context));
    painter.drawText(QRectF(right - textWidth, row.top(), textWidth, row.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text(*value));
    painter.restore();
    // Gives the left edge of the value's slot, where the caller ends the title. For a bar at 100
    // and a maximum of 40, a text 30 wide returns 96 - 30 = 66. A text 55 wide returns 56 although
    // it is drawn from 41, since only the slot is reserved.
    return right - std::max(width, std::min(textWidth, PanelGeometry::kValueTextMaximumWidth));
}

}  // namespace

// In preview mode this font and the two below are one weight step heavier. The weight changes the
// width of a text, so measure with the font from the same context that it is painted with.
QFont PanelText::titleFont(const WidgetPaintContext& context) {
    return font(12, context.previewMode ? QFont::Medium : QFont::Normal);
}
QFont PanelText::valueFont(const WidgetPaintContext& context) {
    return font(12, context.previewMode ? QFont::DemiBold : QFont::Medium);
}
QFont PanelText::detailFont(const WidgetPaintContext& context) {
    return font(10, context.previewMode ? QFont::Normal : QFont::Light);
}
QColor PanelText::primary(const WidgetPaintContext& context) {
    return platform::systemcolor::resolve(platform::SystemColor::label, context.appearance);
}
QColor PanelText::secondary(const WidgetPaintContext& context) {
    return platform::systemcolor::resolve(platform::SystemColor::secondaryLabel, context.appearance);
}
// Uses the same cached measure as the drawing code. A rectangle given exactly this width therefore
// shows the whole text without an ellipsis.
double PanelText::width(const std::string& value, const QFont& f) { return advanceOf(f, text(value)); }
double PanelText::width(const QString& value, const QFont& f) { return advanceOf(f, value); }

void GradientBar::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const double h = height();
    // Centred vertically in the frame, which may be higher than the bar: a bar of height 6 in a
    // frame of height 20 starts 7 points down.
    const QRectF bar(frame.left(), frame.center().y() - h / 2, frame.width(), h);
    const double end = PanelGeometry::gradientBarFillEnd(fraction, bar.width(), h);
    const auto colors = gradient.empty() ? WidgetColors::defaultBarGradient(context.appearance) : gradient;
    paintTrackAndBorder(painter, bar, h / 2, context, [&] {
        // With nothing to fill, the track and border are still painted by the surrounding helper.
        if (end <= 0) return;
        painter.setPen(Qt::NoPen);
        // The gradient spans the whole bar and not only the filled part, so a half-full bar shows
        // the first half of the colours and a colour keeps its place as the value moves.
        painter.setBrush(horizontalGradient(bar, colors));
        paintFill(painter, bar, end, h / 2);
    });
}

void BarIndicator::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF bar(frame.left(), frame.center().y() - thickness / 2, frame.width(), thickness);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetColors::panelTrack(context.appearance));
    painter.drawRoundedRect(bar, cornerRadius, cornerRadius);
    // A fraction of zero or less leaves the bare track, and one above 1, such as 1.4, fills
    // exactly the full width.
    if (fraction > 0) {
        painter.setBrush(color);
        paintFill(painter, bar, bar.width() * std::min(fraction, 1.0), cornerRadius);
    }
    painter.restore();
}

// The bar sits at the trailing edge, and its width depends on the theme and on whether a value
// text is shown. Painting uses this same frame, so a change here also moves the value text and the
// end of the title.
QRectF PanelBarIndicator::barFrame(const QRectF& frame, const WidgetPaintContext& context) const {
    const double width = PanelGeometry::barIndicatorBarWidth(context.theme, showValue);
    return QRectF(frame.right() - width, frame.top(), width, height());
}

void PanelBarIndicator::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF row(frame.left(), frame.top(), frame.width(), height());
    const QRectF bar = barFrame(row, context);
    double left = row.left();
    if (icon) {
        paintIcon(painter, QRectF(left, row.top(), 16, 16), *icon);
        // 16 points of icon and a gap of 4.
        left += 20;
    }
    // Painted before the title because its result sets where the title must end.
    const double valueLeft = paintValueText(painter, row, bar.left(), formattedValue, showValue, context);
    if (title)
        drawText(painter, QRectF(left, row.top(), std::max(0.0, valueLeft - left), row.height()), *title,
                 PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
    // The gradient function is also called when there is no value, so it must accept an empty one.
    // If it gives no colours, the empty list below makes GradientBar fall back to its default
    // gradient.
    std::optional<std::vector<QColor>> colors = gradient ? gradient(value) : std::nullopt;
    GradientBar{value ? static_cast<double>(*value) : 0.0, colors ? *colors : std::vector<QColor>{}, false}
        .paint(painter, bar, context);
}

QRectF PanelContinuousGradientBarIndicator::windowFrame(const QRectF& frame, const WidgetPaintContext& context) const {
    const double d = PanelGeometry::continuousBarTrackWidth(context.theme);
    // Without a value text the window grows by 30 points to the leading side, as its right edge
    // stays at the frame's. It is 4 points high and centred in the row: in a row of 16 it starts 6
    // points down.
    const double width = showValue ? d : d + 30;
    return QRectF(frame.right() - width, frame.top() + (height() - 4) / 2, width, 4);
}

void PanelContinuousGradientBarIndicator::paint(QPainter& painter, const QRectF& frame,
                                                const WidgetPaintContext& context) const {
    const QRectF row(frame.left(), frame.top(), frame.width(), height());
    const QRectF window = windowFrame(row, context);
    const double valueLeft = paintValueText(painter, row, window.left(), formattedValue, showValue, context);
    if (title)
        drawText(painter, QRectF(row.left(), row.top(), std::max(0.0, valueLeft - row.left() - 4), row.height()),
                 *title, PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
    const double d = PanelGeometry::continuousBarTrackWidth(context.theme);
    paintTrackAndBorder(painter, window, 2, context, [&] {
        // No reading or no colours leaves an empty track with its border.
        if (!value || colors.empty()) return;
        const auto geometry =
            PanelGeometry::continuousGradientWindow(*value, colors.size(), context.theme, showValue);
        if (geometry.fillEnd <= 0) return;
        // The scale is positioned relative to the window and may start before it or reach past it.
        // The gradient is laid over the scale, so the window shows the section of colours that the
        // geometry selects.
        const QRectF scale(window.left() + geometry.scaleStart, window.top(), geometry.scaleLength, window.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(horizontalGradient(scale, colors));
        painter.setClipRect(scale, Qt::IntersectClip);  // nothing beyond the ends of the scale
        paintFill(painter, window, geometry.fillEnd, 2);
    }, d);  // the track stays D wide; a wider window (no value text) shows the scale beyond it
}

// Must agree with how far `paint` moves down. With a top title, a thick bar and both bottom titles
// it is 1 + 16 + 10 + 16 = 43.
double PanelLargeBarIndicator::height() const {
    double total = 1;  // bottom padding
    if (topLeftTitle) total += 16;
    if (fraction) {
        total += (thickBar ? 6 : 4) + 4;
        // Both titles are required, because the right one is passed to ValueLabel as its value and
        // that label paints nothing without one.
        if (bottomLeftTitle && bottomRightTitle) total += 16;
    }
    return total;
}

void PanelLargeBarIndicator::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    double y = frame.top();
    if (topLeftTitle) {
        const QRectF row(frame.left(), y, frame.width(), 16);
        double left = row.left();
        const std::vector<QColor> accent{WidgetColors::accentGradientStart(context.appearance), context.appearance.accent};
        // A symbol takes precedence over an icon. Either one moves the title by 20 points; with
        // neither, the title starts at the edge.
        if (symbol) {
            paintPanelSymbol(painter, QRectF(left, row.top() + 1, 16, 14), *symbol, accent);
            left += 20;
        } else if (icon) {
            paintIcon(painter, QRectF(left, row.top() - 1, 16, 18), *icon);
            left += 20;
        }
        // The trailing side is filled from the edge inwards, and `right` marks what is still free.
        // From 200, a text 30 wide takes 170 to 200 and leaves 168; the symbol then takes 150 to
        // 166 and leaves 148 for the title's end.
        double right = row.right();
        if (topRightTitle) {
            const QFont f = PanelText::valueFont(context);
            const double w = PanelText::width(*topRightTitle, f);
            drawText(painter, QRectF(right - w, row.top(), w, row.height()), *topRightTitle, f,
                     PanelText::primary(context), Qt::AlignRight);
            right -= w + 2;
        }
        if (topRightSymbol) {
            paintPanelSymbol(painter, QRectF(right - 18, row.top() + 1, 16, 14), *topRightSymbol,
                             topRightSymbolColors ? *topRightSymbolColors : accent);
            right -= 20;
        }
        // The height is one point less than the row's, which lifts the vertically centred title by
        // half a point.
        drawText(painter, QRectF(left, row.top(), std::max(0.0, right - left), row.height() - 1), *topLeftTitle,
                 PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
        y += 16;
    }
    if (fraction) {
        const double h = thickBar ? 6 : 4;
        // The bar has 2 points of space above it and 2 below, which together make up the 4 added
        // to its height in the next step and in `height()`.
        GradientBar{static_cast<double>(*fraction), {}, thickBar}.paint(painter, QRectF(frame.left(), y + 2, frame.width(), h),
                                                                       context);
        y += h + 4;
        if (bottomLeftTitle) ValueLabel{*bottomLeftTitle, bottomRightTitle, std::nullopt, std::nullopt}.paint(
            painter, QRectF(frame.left(), y, frame.width(), 16), context);
    }
}

// Repeats the layout of `paint` for hit testing, without the 2-point gap before the value. The
// image slot and the value width must be changed in both places. Without a value the rectangle is
// empty and contains no point.
QRectF ValueLabel::titleFrame(const QRectF& frame, const WidgetPaintContext& context) const {
    if (!value) return {};
    const QRectF row(frame.left(), frame.top(), frame.width(), 16);
    const double left = row.left() + (symbol || image || keepsImageSlot ? 20 : 0);
    const double valueWidth = std::min(row.right() - left, PanelText::width(*value, PanelText::valueFont(context)));
    return QRectF(left, row.top(), std::max(0.0, row.right() - valueWidth - left), row.height());
}

// Offers the full title anywhere over the title's area, whether or not it was shortened when
// painted.
std::optional<std::string> ValueLabel::helpAt(const QRectF& frame, const QPointF& point,
                                              const WidgetPaintContext& context) const {
    if (context.previewMode || title.empty() || !titleFrame(frame, context).contains(point)) return std::nullopt;
    return title;
}

void ValueLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    // A label without a value leaves its whole row blank, the title included.
    if (!value) return;
    const QRectF row(frame.left(), frame.top(), frame.width(), 16);
    double left = row.left();
    if (symbol) {
        platform::SymbolImage::paint(painter, text(*symbol), QRectF(left, row.top(), 16, 16), PanelText::primary(context));
        left += 20;
    } else if (image) {
        paintIcon(painter, QRectF(left, row.top(), 16, 16), *image);
        left += 20;
    } else if (keepsImageSlot) {
        // The slot stays empty but still moves the title, so it lines up with rows that do have an
        // image.
        left += 20;
    }
    const QFont valueFont = PanelText::valueFont(context);
    // The value is served first and may take all the room after the image slot. In a row 100 wide
    // with a symbol and a value of 30, the title gets 100 - 30 - 20 - 2 = 48 points.
    const double valueWidth = std::min(row.right() - left, PanelText::width(*value, valueFont));
    drawText(painter, QRectF(row.right() - valueWidth, row.top(), valueWidth, row.height()), *value, valueFont,
             PanelText::primary(context), Qt::AlignRight);
    drawText(painter, QRectF(left, row.top(), std::max(0.0, row.right() - valueWidth - left - 2), row.height()), title,
             PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
}

void PanelBarChart::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF strip(frame.left(), frame.top() + PanelGeometry::kBarChartPadding, frame.width(),
                       PanelGeometry::kBarChartHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The grid: four dashed lines through the middle of four equal cells, and the solid baseline. It only
    // changes with the strip's size, scale and appearance, so it is drawn once and copied.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QColor gridColor = WidgetColors::panelTrack(context.appearance);
    static QImage gridImage;
    // Only the last grid is kept. The negative sizes match no real strip, so the first paint
    // always draws it.
    static std::tuple<double, double, double, QRgb> gridKey{-1, -1, -1, 0};
    const std::tuple<double, double, double, QRgb> key{strip.width(), strip.height(), scale, gridColor.rgba()};
    if (key != gridKey) {
        gridImage = QImage((strip.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        gridImage.setDevicePixelRatio(scale);
        gridImage.fill(Qt::transparent);
        // This painter is destroyed at the end of the block, before the image is drawn; it must
        // not still be active on the image by then.
        QPainter grid(&gridImage);
        grid.setRenderHint(QPainter::Antialiasing);
        QPen dashed(gridColor, 0.5, Qt::CustomDashLine, Qt::FlatCap);
        dashed.setDashPattern({4, 4});  // 2 drawn, 2 skipped, in units of the 0.5 width
        grid.setPen(dashed);
        for (int cell = 0; cell < 4; ++cell) {
            // In a strip 40 high the lines lie at 5, 15, 25 and 35.
            const double y = strip.height() * (cell + 0.5) / 4;
            grid.drawLine(QPointF(0, y), QPointF(strip.width(), y));
        }
        grid.setPen(QPen(gridColor, 0.5));
        // Raised by half the pen width so that the whole baseline lies inside the image.
        grid.drawLine(QPointF(0, strip.height() - 0.25), QPointF(strip.width(), strip.height() - 0.25));
        gridKey = key;
    }
    painter.drawImage(strip.topLeft(), gridImage);

    std::vector<double> values;
    // Given heights replace the readings altogether. A reading without a fraction counts as 0 and
    // is not skipped, so the later bars keep their places.
    if (!heights) {
        values.reserve(readings.size());
        for (const auto& reading : readings) values.push_back(reading.fraction ? static_cast<double>(*reading.fraction) : 0.0);
    }
    const auto bars = PanelGeometry::barChartBars(heights ? *heights : values, strip.width(), strip.height());
    // One gradient covers the strip's height and is shared by all bars, so a low bar shows only
    // the starting colours and a tall one reaches the end colour.
    QLinearGradient fill(0, strip.bottom(), 0, strip.top());
    fill.setColorAt(0, WidgetColors::accentGradientStart(context.appearance));
    fill.setColorAt(1, WidgetColors::accentGradientEnd(context.appearance));
    // The bars end half a point above the baseline and at most half a point above the strip, as the design's
    // mask cuts them.
    // All bars in one fill: 2 points wide around their x, from the baseline up to their height plus the
    // stroke's cap (drawn square: at this size the round cap is a fraction of a pixel).
    const QBrush brush(fill);
    for (const auto& bar : bars) {
        const double x = strip.left() + bar.x;
        // For a strip from 10 to 50, a bar top of 0 gives max(9.5, 9) = 9.5. A bar top of 40 gives
        // 49, which leaves a sliver half a point high above the baseline's edge at 49.5.
        const double top = std::max(strip.top() - 0.5, strip.top() + bar.top - 1);
        if (top < strip.bottom() - 0.5) painter.fillRect(QRectF(x - 1, top, 2, strip.bottom() - 0.5 - top), brush);
    }
    painter.restore();
}

// Tints the symbol's mask with a vertical gradient, the first colour at the top. The symbol is a
// square on the frame's shorter side, against the trailing edge: in a frame of 16 by 14 it is 14
// wide and starts 2 points in.
void paintPanelSymbol(QPainter& painter, const QRectF& frame, const std::string& symbol,
                      const std::vector<QColor>& colors) {
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double side = std::min(frame.width(), frame.height());
    QImage mask = platform::SymbolImage::mask(text(symbol), QSizeF(side, side), scale);
    if (mask.isNull()) return;
    // The same pixel ratio as the mask, or a scaled screen would draw the symbol at half its size.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(mask.devicePixelRatio());
    tinted.fill(Qt::transparent);
    {
        QPainter tint(&tinted);
        tint.drawImage(0, 0, mask);
        // The mask has to be drawn first: this mode takes the colour from the gradient and
        // multiplies its opacity by what is already there, so everything outside the symbol stays
        // transparent.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The painter works in points because of the pixel ratio, so the pixel height is divided
        // back: 28 pixels at ratio 2 are 14 points. Without this the symbol would show only part
        // of the gradient.
        QLinearGradient gradient(0, 0, 0, tinted.height() / tinted.devicePixelRatio());
        for (std::size_t i = 0; i < colors.size(); ++i)
            gradient.setColorAt(colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0, colors[i]);
        tint.fillRect(tinted.rect(), gradient);
    }
    const QRectF target(frame.right() - side, frame.top() + (frame.height() - side) / 2, side, side);
    painter.drawImage(target, tinted);
}

void PanelTitleHeaderView::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QFont f = font(11, QFont::Light);
    // Converted before measuring, since capitals have other widths than the original letters.
    const std::string upper = text(title).toUpper().toStdString();
    // 11 points of symbol and a gap of 2.
    const double symbolWidth = symbol ? 13 : 0;
    // The text gives way when the line is too long, so symbol and text together stay within the
    // frame as long as the symbol itself fits. Centred in a frame 100 wide, a text of 40 with a
    // symbol makes 53 and starts at 23.5.
    const double textWidth = std::min(PanelText::width(upper, f), std::max(0.0, frame.width() - symbolWidth));
    const double total = symbolWidth + textWidth;
    double left = frame.left();
    if (alignment == PanelTitleAlignment::center) left = frame.center().x() - total / 2;
    else if (alignment == PanelTitleAlignment::trailing) left = frame.right() - total;
    const QRectF line(left, frame.top(), total, 15);
    // Outside the editor the header is blended into the material: drawn a little lighter than the colour.
    QColor color = PanelText::secondary(context);
    if (!context.previewMode) color.setAlphaF(color.alphaF() * 0.85);
    if (symbol) platform::SymbolImage::paint(painter, text(*symbol), QRectF(line.left(), line.top() + 2, 11, 11), color);
    drawText(painter, QRectF(line.left() + symbolWidth, line.top(), textWidth, 15), upper, f, color, Qt::AlignLeft);
}

// Takes the first thing it can show: the image, then on an accent-coloured circle the symbol, the
// short title or a question mark. An image that is present but null counts as absent.
void paintWidgetIcon(QPainter& painter, const QRectF& frame, const std::optional<WidgetIcon>& image,
                     const std::optional<std::string>& symbol, const std::optional<std::string>& shortTitle,
                     const WidgetPaintContext& context) {
    if (image && !image->isNull()) {
        paintIcon(painter, frame, *image);
        return;
    }
    const double side = std::min(frame.width(), frame.height());
    const QRectF circle(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(context.appearance.accent);
    painter.drawEllipse(circle);
    painter.restore();
    const QColor foreground = Qt::white;
    if (symbol) {
        const double s = side * 0.5;
        platform::SymbolImage::paint(painter, text(*symbol),
                                     QRectF(circle.center().x() - s / 2, circle.center().y() - s / 2, s, s), foreground);
    } else if (shortTitle) {
        drawText(painter, circle, *shortTitle, font(side * 0.4, QFont::DemiBold), foreground, Qt::AlignCenter);
    } else {
        const double s = side * 0.5;
        platform::SymbolImage::paint(painter, "questionmark",
                                     QRectF(circle.center().x() - s / 2, circle.center().y() - s / 2, s, s), foreground);
    }
}

void PanelLargeValueLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF row(frame.left(), frame.top() + 2, frame.width(), 27);
    paintWidgetIcon(painter, QRectF(row.left(), row.top(), 27, 27), image, symbol, shortTitle, context);
    // 27 points of icon and a gap of 8.
    const double left = row.left() + 35;
    const QFont detail = PanelText::detailFont(context);
    const QColor detailColor = context.previewMode ? PanelText::secondary(context) : PanelText::primary(context);
    // The trailing texts keep their width; the leading ones give way.
    double rightWidth = 0;
    // The value symbol needs a top right title beside it; without one it is neither measured nor
    // painted.
    const double symbolWidth = valueSymbol && topRightTitle ? 20 : 0;
    if (topRightTitle) rightWidth = symbolWidth + PanelText::width(*topRightTitle, PanelText::titleFont(context));
    if (bottomRightTitle) rightWidth = std::max(rightWidth, PanelText::width(*bottomRightTitle, detail));
    // The trailing column is as wide as its wider line, but no wider than the room after the icon.
    // With 165 points of room and a column of 60, the leading texts get 165 - 60 - 4 = 101.
    rightWidth = std::min(rightWidth, std::max(0.0, row.right() - left));
    const double leftWidth = std::max(0.0, row.right() - rightWidth - left - 4);
    const bool twoLines = subtitle.has_value();
    // A single line is moved down by 5 to sit near the middle of the 27-point row. The trailing
    // side makes the same choice from its own second line, so the two sides can differ.
    const double titleTop = twoLines ? row.top() : row.top() + 5;
    drawText(painter, QRectF(left, titleTop, leftWidth, 16), title, PanelText::valueFont(context),
             PanelText::primary(context), Qt::AlignLeft);
    if (subtitle) drawText(painter, QRectF(left, row.top() + 15, leftWidth, 13), *subtitle, detail, detailColor, Qt::AlignLeft);
    const double rightLeft = row.right() - rightWidth;
    const double rightTop = bottomRightTitle ? row.top() : row.top() + 5;
    if (topRightTitle) {
        if (valueSymbol) {
            const std::vector<QColor> accent{WidgetColors::accentGradientStart(context.appearance), context.appearance.accent};
            paintPanelSymbol(painter, QRectF(rightLeft, rightTop + 1, 16, 14), *valueSymbol, accent);
        }
        drawText(painter, QRectF(rightLeft + symbolWidth, rightTop, rightWidth - symbolWidth, 16), *topRightTitle,
                 PanelText::titleFont(context), PanelText::primary(context), Qt::AlignRight);
    }
    if (bottomRightTitle)
        drawText(painter, QRectF(rightLeft, row.top() + 15, rightWidth, 13), *bottomRightTitle, detail, detailColor,
                 Qt::AlignRight);
}

const std::string& MissingDataLabel::text() { return LocalizedText::text("missing_data", "Missing data"); }

// Rounded up with 2 points to spare, so 80.3 becomes 83.
double MissingDataLabel::width() const { return std::ceil(PanelText::width(words, font(12, QFont::Normal))) + 2; }

// Only the panel form breaks into two lines, and only when the words are wider than `lineWidth`.
// `paint` relies on this same answer.
int MissingDataLabel::lines() const { return panel && width() > lineWidth ? 2 : 1; }

void MissingDataLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QColor color = panel ? PanelText::secondary(context) : context.foreground;
    if (!panel || lines() == 1) {
        const QRectF line = panel ? QRectF(frame.left(), frame.top() + 12, frame.width(), 16) : frame;
        drawText(painter, line, words, font(12, QFont::Normal), color, panel ? Qt::AlignHCenter : Qt::AlignLeft);
        return;
    }
    // Broken between words where the longer line is shortest, so that neither line is left with a word alone;
    // what still does not fit ends in an ellipsis.
    const QFont face = font(12, QFont::Normal);
    const QFontMetricsF metrics(face);
    // Inside this class the name `text` means the static member above, which takes no argument, so
    // the file's conversion helper cannot be called by its plain name.
    const QString all = QString::fromStdString(words);
    // Starts with the cut at the end: if no space gives a shorter line, everything goes on the
    // first line and the second stays empty.
    qsizetype cut = all.size();
    double longest = metrics.horizontalAdvance(all);
    for (qsizetype space = all.indexOf(' '); space > 0; space = all.indexOf(' ', space + 1)) {
        const double longer = std::max(metrics.horizontalAdvance(all.left(space)), metrics.horizontalAdvance(all.mid(space + 1)));
        // Keeps the break whose longer half is shortest: halves of 30 and 70 count as 70, halves
        // of 55 and 45 count as 55 and win. On a tie the earlier break stays.
        if (longer < longest) longest = longer, cut = space;
    }
    drawText(painter, QRectF(frame.left(), frame.top() + 12, frame.width(), 16), all.left(cut).toStdString(), face,
             color, Qt::AlignHCenter);
    // The second part still begins with the space at the cut; trimming it keeps the line centred.
    drawText(painter, QRectF(frame.left(), frame.top() + 28, frame.width(), 16), all.mid(cut).trimmed().toStdString(),
             face, color, Qt::AlignHCenter);
}

}  // namespace korvel
