#include "KorvelUI/Editor/BuilderView.hpp"

#include <QPointer>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Panel/PanelView.hpp"
#include "KorvelUI/Panel/PanelWidgetViews.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"
#include "KorvelUI/SharedViews.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "KorvelUI/Editor/BuilderSupport.hpp"

namespace korvel {
using builder::kStatusWidgetHeight;
using builder::paintContextFor;
using builder::text;

BuilderWidgetImage renderBuilderWidget(const BaseWidget& widget, WidgetContext context, const PanelStyle& style,
                                       WidgetDataProvider& provider, bool dark, qreal devicePixelRatio,
                                       std::shared_ptr<WidgetAnimations> animations) {
    BuilderWidgetImage result;
    // A panel widget is drawn by the panel's own row, title header included, so the preview shows it as the
    // monitor's panel does.
    std::optional<PanelWidgetRow> row;
    WidgetPaintContext paintContext;
    QSizeF size;
    if (context == WidgetContext::panel) {
        PanelDrawingEnvironment environment;
        environment.appearance.darkColorScheme = dark;
        environment.previewMode = true;
        paintContext = panelPaintContext(style, environment);
        paintContext.animations = std::move(animations);
        row = PanelWidgetRow::make(widget, provider, paintContext, style);
        size = row->tile;
        result.sources = row->painting.sources;
    } else {
        paintContext = paintContextFor(style, dark);
    }
    WidgetPainting painting;
    if (!row) {
        painting = PanelWidgetViews::make(widget, provider, paintContext, WidgetContext::status, kStatusWidgetHeight);
        size = QSizeF(std::max(8.0, painting.extent), kStatusWidgetHeight);
        result.sources = painting.sources;
    }
    QImage image((size * devicePixelRatio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        platform::AppearanceScope scope(paintContext.appearance);
        if (row) row->paint(painter, QPointF(0, 0), paintContext);
        else if (painting.paint) painting.paint(painter, QRectF(QPointF(0, 0), size));
    }
    result.image = std::move(image);
    result.size = size;
    return result;
}

QImage renderDragPreview(const BaseWidget& widget, const PanelStyle& style, WidgetDataProvider& provider,
                         bool panelDark, bool statusDark, qreal devicePixelRatio) {
    const bool panel = widget.context() == WidgetContext::panel;
    const bool dark = panel ? panelDark : statusDark;
    const auto content = renderBuilderWidget(widget, widget.context(), style, provider, dark, devicePixelRatio);
    const double margin = panel ? 0 : 4;
    const QSizeF size(content.size.width() + 2 * margin, content.size.height() + 2 * margin);
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (panel) {
        const auto material = style.appearance().material(dark, false, false);
        const auto description = panelMaterialConfiguration(material, PanelMaterialStyle::background);
        QColor fill = description ? description->backgroundColor : QColor(Qt::black);
        fill.setAlphaF(fill.alphaF() * 0.5);
        const double radius = style.shape() == PanelStyle::Shape::rounded ? 10 : 4;
        const QPainterPath outline = panelShape(QRectF(QPointF(0, 0), size), radius);
        // Over the live panel a nearly clear fill would leave the preview's text on top of the widgets' text:
        // lay it on the panel's own base first.
        painter.fillPath(outline, platform::palettecolor::resolve(platform::PaletteColor::floatingFill, dark));
        painter.fillPath(outline, fill);
        painter.setPen(QPen(platform::palettecolor::resolve(platform::PaletteColor::strongHairline, dark), 1));
        painter.drawPath(panelShape(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), radius - 0.5));
    }
    painter.drawImage(QPointF(margin, margin), content.image);
    return image;
}

}  // namespace korvel
