#include "KorvelUI/Components/PanelComponents.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>

#include "KorvelUI/Components/PanelGeometry.hpp"
#include "KorvelUI/Components/WidgetColors.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {
namespace {

QFont font(double size, QFont::Weight weight) {
    QFont f;
    f.setPixelSize(static_cast<int>(std::lround(size)));
    f.setWeight(weight);
    return f;
}

QString text(const std::string& value) { return QString::fromStdString(value); }

QLinearGradient horizontalGradient(const QRectF& frame, const std::vector<QColor>& colors) {
    QLinearGradient gradient(frame.left(), 0, frame.right(), 0);
    if (colors.size() == 1) gradient.setColorAt(0, colors.front());
    for (std::size_t i = 0; colors.size() > 1 && i < colors.size(); ++i)
        gradient.setColorAt(static_cast<double>(i) / static_cast<double>(colors.size() - 1), colors[i]);
    return gradient;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Track, clip and border shared by the bars.
void paintTrackAndBorder(QPainter& painter, const QRectF& bar, double radius, const WidgetPaintContext& context,
                         const std::function<void()>& fill, double trackWidth = -1) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(rounded(bar, radius), Qt::IntersectClip);
    QRectF track = bar;
    if (trackWidth >= 0) track.setWidth(trackWidth);
    painter.fillRect(track, WidgetColors::panelTrack(context.appearance));
    if (fill) fill();
    painter.setClipping(false);
    QColor border = WidgetColors::panelTrackBorder(context.appearance);
    if (context.previewMode) border.setAlphaF(border.alphaF() * 0.5f);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(bar.adjusted(0.25, 0.25, -0.25, -0.25), radius));
    painter.restore();
}

void drawText(QPainter& painter, const QRectF& rect, const std::string& value, const QFont& font, const QColor& color,
              Qt::Alignment alignment) {
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(text(value), Qt::ElideRight, rect.width());
    painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, elided);
    painter.restore();
}

void paintIcon(QPainter& painter, const QRectF& rect, const WidgetIcon& icon) {
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels(static_cast<int>(std::ceil(rect.width() * scale)), static_cast<int>(std::ceil(rect.height() * scale)));
    const QPixmap pixmap = icon.pixmap(pixels);
    if (pixmap.isNull()) return;
    QSizeF size = pixmap.size() / pixmap.devicePixelRatio();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawPixmap(target, pixmap, pixmap.rect());
}

// The value text before a bar: at most 40 wide, aligned to its trailing edge, 4 points before the bar.
double paintValueText(QPainter& painter, const QRectF& row, double barLeft, const std::optional<std::string>& value,
                      bool showValue, const WidgetPaintContext& context) {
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
    return right - std::max(width, std::min(textWidth, PanelGeometry::kValueTextMaximumWidth));
}

}  // namespace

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
double PanelText::width(const std::string& value, const QFont& f) {
    return QFontMetricsF(f).horizontalAdvance(text(value));
}

void GradientBar::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const double h = height();
    const QRectF bar(frame.left(), frame.center().y() - h / 2, frame.width(), h);
    const double end = PanelGeometry::gradientBarFillEnd(fraction, bar.width(), h);
    const auto colors = gradient.empty() ? WidgetColors::defaultBarGradient(context.appearance) : gradient;
    paintTrackAndBorder(painter, bar, h / 2, context, [&] {
        if (end <= 0) return;
        // The stroke's round cap: the fill ends in a half circle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(horizontalGradient(bar, colors));
        painter.drawPath(rounded(QRectF(bar.left() - h / 2, bar.top(), end + h / 2, h), h / 2));
    });
}

void BarIndicator::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    const QRectF bar(frame.left(), frame.center().y() - thickness / 2, frame.width(), thickness);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(rounded(bar, cornerRadius));
    painter.fillRect(bar, WidgetColors::panelTrack(context.appearance));
    if (fraction > 0) painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * std::min(fraction, 1.0), thickness), color);
    painter.restore();
}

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
        left += 20;
    }
    const double valueLeft = paintValueText(painter, row, bar.left(), formattedValue, showValue, context);
    if (title)
        drawText(painter, QRectF(left, row.top(), std::max(0.0, valueLeft - left), row.height()), *title,
                 PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
    std::optional<std::vector<QColor>> colors = gradient ? gradient(value) : std::nullopt;
    GradientBar{value ? static_cast<double>(*value) : 0.0, colors ? *colors : std::vector<QColor>{}, false}
        .paint(painter, bar, context);
}

QRectF PanelContinuousGradientBarIndicator::windowFrame(const QRectF& frame, const WidgetPaintContext& context) const {
    const double d = PanelGeometry::continuousBarTrackWidth(context.theme);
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
        if (!value || colors.empty()) return;
        const auto geometry =
            PanelGeometry::continuousGradientWindow(*value, colors.size(), context.theme, showValue);
        if (geometry.fillEnd <= 0) return;
        const QRectF scale(window.left() + geometry.scaleStart, window.top(), geometry.scaleLength, window.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(horizontalGradient(scale, colors));
        painter.setClipRect(scale, Qt::IntersectClip);  // nothing beyond the ends of the scale
        painter.drawPath(rounded(QRectF(window.left() - 2, window.top(), geometry.fillEnd + 2, 4), 2));
    }, d);  // the track stays D wide; a wider window (no value text) shows the scale beyond it
}

double PanelLargeBarIndicator::height() const {
    double total = 1;  // bottom padding
    if (topLeftTitle) total += 16;
    if (fraction) {
        total += (thickBar ? 6 : 4) + 4;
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
        if (symbol) {
            paintPanelSymbol(painter, QRectF(left, row.top() + 1, 16, 14), *symbol, accent);
            left += 20;
        } else if (icon) {
            paintIcon(painter, QRectF(left, row.top() - 1, 16, 18), *icon);
            left += 20;
        }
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
        drawText(painter, QRectF(left, row.top(), std::max(0.0, right - left), row.height() - 1), *topLeftTitle,
                 PanelText::titleFont(context), PanelText::primary(context), Qt::AlignLeft);
        y += 16;
    }
    if (fraction) {
        const double h = thickBar ? 6 : 4;
        GradientBar{static_cast<double>(*fraction), {}, thickBar}.paint(painter, QRectF(frame.left(), y + 2, frame.width(), h),
                                                                       context);
        y += h + 4;
        if (bottomLeftTitle) ValueLabel{*bottomLeftTitle, bottomRightTitle, std::nullopt, std::nullopt}.paint(
            painter, QRectF(frame.left(), y, frame.width(), 16), context);
    }
}

void ValueLabel::paint(QPainter& painter, const QRectF& frame, const WidgetPaintContext& context) const {
    if (!value) return;
    const QRectF row(frame.left(), frame.top(), frame.width(), 16);
    double left = row.left();
    if (symbol) {
        platform::SymbolImage::paint(painter, text(*symbol), QRectF(left, row.top(), 16, 16), PanelText::primary(context));
        left += 20;
    } else if (image) {
        paintIcon(painter, QRectF(left, row.top(), 16, 16), *image);
        left += 20;
    }
    const QFont valueFont = PanelText::valueFont(context);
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
    // The grid: four dashed lines through the middle of four equal cells, and the solid baseline.
    const QColor grid = WidgetColors::panelTrack(context.appearance);
    QPen dashed(grid, 0.5, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({4, 4});  // 2 drawn, 2 skipped, in units of the 0.5 width
    painter.setPen(dashed);
    for (int cell = 0; cell < 4; ++cell) {
        const double y = strip.top() + strip.height() * (cell + 0.5) / 4;
        painter.drawLine(QPointF(strip.left(), y), QPointF(strip.right(), y));
    }
    painter.setPen(QPen(grid, 0.5));
    painter.drawLine(QPointF(strip.left(), strip.bottom() - 0.25), QPointF(strip.right(), strip.bottom() - 0.25));

    std::vector<double> values;
    values.reserve(readings.size());
    for (const auto& reading : readings) values.push_back(reading.fraction ? static_cast<double>(*reading.fraction) : 0.0);
    const auto bars = PanelGeometry::barChartBars(values, strip.width(), strip.height());
    QLinearGradient fill(0, strip.bottom(), 0, strip.top());
    fill.setColorAt(0, WidgetColors::accentGradientStart(context.appearance));
    fill.setColorAt(1, WidgetColors::accentGradientEnd(context.appearance));
    // The mask: the strip moved up by half a point, which cuts the caps below the baseline.
    painter.setClipRect(strip.translated(0, -0.5));
    painter.setPen(QPen(QBrush(fill), 2, Qt::SolidLine, Qt::RoundCap));
    for (const auto& bar : bars) {
        const double x = strip.left() + bar.x;
        painter.drawLine(QPointF(x, strip.bottom()), QPointF(x, strip.top() + bar.top));
    }
    painter.restore();
}

void paintPanelSymbol(QPainter& painter, const QRectF& frame, const std::string& symbol,
                      const std::vector<QColor>& colors) {
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double side = std::min(frame.width(), frame.height());
    QImage mask = platform::SymbolImage::mask(text(symbol), QSizeF(side, side), scale);
    if (mask.isNull()) return;
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tint(&tinted);
        tint.drawImage(0, 0, mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, 0, tinted.height());
        for (std::size_t i = 0; i < colors.size(); ++i)
            gradient.setColorAt(colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0, colors[i]);
        tint.fillRect(tinted.rect(), gradient);
    }
    const QRectF target(frame.right() - side, frame.top() + (frame.height() - side) / 2, side, side);
    painter.drawImage(target, tinted);
}

}  // namespace korvel
