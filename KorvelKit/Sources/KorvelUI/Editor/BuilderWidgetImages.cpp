/*
 * Draws a builder widget off screen into an image of its logical size times the device pixel
 * ratio. The first render and later redraws both go through prepare, which picks the panel row or
 * the status painting, and then through draw, which fills an image with it. A redraw compares the
 * fresh pixels with those already shown and reports whether anything changed, so that a caller can
 * skip work for an identical picture. The drag preview builds on the same render and gives a panel
 * widget a backing in the panel's shape.
 */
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
#include <cstring>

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

namespace {

// A widget made ready to draw: its row (panel) or painting (status), what it is drawn with, its size and sources.
struct PreparedWidget {
    // Set for a panel widget and empty for a status widget; draw chooses between the two by
    // looking at this.
    std::optional<PanelWidgetRow> row;
    WidgetPainting painting;
    WidgetPaintContext paintContext;
    // In logical units; pixels() applies the device pixel ratio.
    QSizeF size;
    std::vector<std::shared_ptr<const platform::ObservableObject>> sources;

    // Rounds to whole device pixels and never goes below 1 x 1, since an empty QImage is null and
    // can't be painted on. A size of 60.4 x 22 at ratio 2 gives 121 x 44.
    QSize pixels(qreal devicePixelRatio) const { return (size * devicePixelRatio).toSize().expandedTo(QSize(1, 1)); }
};

PreparedWidget prepare(const BaseWidget& widget, WidgetContext context, const PanelStyle& style,
                       WidgetDataProvider& provider, bool dark, std::shared_ptr<WidgetAnimations> animations) {
    PreparedWidget result;
    // A panel widget is drawn by the panel's own row, title header included, so the preview shows it as the
    // monitor's panel does.
    if (context == WidgetContext::panel) {
        PanelDrawingEnvironment environment;
        environment.appearance.darkColorScheme = dark;
        environment.previewMode = true;
        // The paint context is made from the environment, so the colour scheme and preview mode
        // have to be set before this.
        result.paintContext = panelPaintContext(style, environment);
        // The animations go into the context before the row is made, because the row is made with
        // that context.
        result.paintContext.animations = std::move(animations);
        result.row = PanelWidgetRow::make(widget, provider, result.paintContext, style);
        result.size = result.row->tile;
        result.sources = result.row->painting.sources;
        return result;
    }
    result.paintContext = paintContextFor(style, dark);
    result.painting =
        PanelWidgetViews::make(widget, provider, result.paintContext, WidgetContext::status, kStatusWidgetHeight);
    // The height is fixed and the width follows the painting, with a floor of 8 so that a painting
    // without extent still has an area: an extent of 0 gives 8, one of 31 gives 31.
    result.size = QSizeF(std::max(8.0, result.painting.extent), kStatusWidgetHeight);
    result.sources = result.painting.sources;
    return result;
}

// Every pixel of `image` (of the widget's pixel size) is replaced: clear around the content.
void draw(const PreparedWidget& prepared, QImage& image) {
    // A new QImage starts with undefined pixels and the scratch still holds an earlier widget.
    // Painting blends over what is there, so either would show through without this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Declared before the paint calls so that it stays alive until they have returned.
    platform::AppearanceScope scope(prepared.paintContext.appearance);
    if (prepared.row) prepared.row->paint(painter, QPointF(0, 0), prepared.paintContext);
    else if (prepared.painting.paint) prepared.painting.paint(painter, QRectF(QPointF(0, 0), prepared.size));
}

}  // namespace

BuilderWidgetImage renderBuilderWidget(const BaseWidget& widget, WidgetContext context, const PanelStyle& style,
                                       WidgetDataProvider& provider, bool dark, qreal devicePixelRatio,
                                       std::shared_ptr<WidgetAnimations> animations) {
    auto prepared = prepare(widget, context, style, provider, dark, std::move(animations));
    QImage image(prepared.pixels(devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units: at ratio 2 a widget of 100 x 40 is
    // drawn in its own coordinates onto 200 x 80 pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    draw(prepared, image);
    BuilderWidgetImage result;
    result.image = std::move(image);
    result.size = prepared.size;
    result.sources = std::move(prepared.sources);
    return result;
}

// Returns true when `shown` has received new pixels and false when the picture came out the same.
// `canvas` is a scratch image that the caller keeps between calls, so a redraw at an unchanged
// size usually allocates no image.
bool redrawBuilderWidget(BuilderWidgetImage& shown, QImage& canvas, const BaseWidget& widget, WidgetContext context,
                         const PanelStyle& style, WidgetDataProvider& provider, bool dark, qreal devicePixelRatio,
                         std::shared_ptr<WidgetAnimations> animations) {
    auto prepared = prepare(widget, context, style, provider, dark, std::move(animations));
    // Replaced even if the picture turns out unchanged, because the new preparation may depend on
    // other objects than the last one.
    shown.sources = std::move(prepared.sources);
    const QSize pixels = prepared.pixels(devicePixelRatio);
    // Comparing and copying in place needs the same pixel size, format and ratio. The logical size
    // is checked too, because two sizes can round to the same pixels: widths of 50.1 and 50.2 both
    // give 50 at ratio 1.
    const bool sameShape = prepared.size == shown.size && shown.image.size() == pixels &&
                           shown.image.format() == QImage::Format_ARGB32_Premultiplied &&
                           shown.image.devicePixelRatio() == devicePixelRatio;
    if (!sameShape) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        draw(prepared, image);
        shown.image = std::move(image);
        shown.size = prepared.size;
        return true;
    }
    // The scratch holds the largest widget drawn so far; this one is drawn into its top left corner, through an
    // image over the scratch's own pixels.
    if (canvas.width() < pixels.width() || canvas.height() < pixels.height() ||
        canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = QImage(pixels.expandedTo(canvas.size()), QImage::Format_ARGB32_Premultiplied);
    // Wraps the scratch's memory without copying or owning it, so `canvas` must not be replaced
    // while `drawn` is in use. The stride is the scratch's own: a widget 100 pixels wide in a
    // scratch 300 wide uses the first 400 bytes of each 1200-byte row.
    QImage drawn(canvas.bits(), pixels.width(), pixels.height(), canvas.bytesPerLine(),
                 QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(devicePixelRatio);
    draw(prepared, drawn);
    // Compares pixels rather than buffers, so the scratch's longer rows don't matter.
    if (drawn == shown.image) return false;
    // Rows are copied one by one because the two strides can differ. Assigning `drawn` to the
    // shown image instead would leave it pointing into the scratch, which the next redraw
    // overwrites. scanLine detaches the shown image first if its data is shared, so copies handed
    // out earlier keep their old pixels.
    const auto bytes = static_cast<std::size_t>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) std::memcpy(shown.image.scanLine(y), drawn.constScanLine(y), bytes);
    return true;
}

QImage renderDragPreview(const BaseWidget& widget, const PanelStyle& style, WidgetDataProvider& provider,
                         bool panelDark, bool statusDark, qreal devicePixelRatio) {
    const bool panel = widget.context() == WidgetContext::panel;
    const bool dark = panel ? panelDark : statusDark;
    const auto content = renderBuilderWidget(widget, widget.context(), style, provider, dark, devicePixelRatio);
    // A status widget gets 4 clear units on each side and a panel widget none, so status content
    // of 30 x 20 makes a preview of 38 x 28.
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
        // Black stands in when the material has no description. The alpha is halved either way: 1
        // becomes 0.5 and 0.4 becomes 0.2.
        QColor fill = description ? description->backgroundColor : QColor(Qt::black);
        fill.setAlphaF(fill.alphaF() * 0.5);
        const double radius = style.shape() == PanelStyle::Shape::rounded ? 10 : 4;
        const QPainterPath outline = panelShape(QRectF(QPointF(0, 0), size), radius);
        // Over the live panel a nearly clear fill would leave the preview's text on top of the widgets' text:
        // lay it on the panel's own base first.
        painter.fillPath(outline, platform::palettecolor::resolve(platform::PaletteColor::floatingFill, dark));
        painter.fillPath(outline, fill);
        painter.setPen(QPen(platform::palettecolor::resolve(platform::PaletteColor::strongHairline, dark), 1));
        // Inset by half the pen's width, with the radius reduced to match, so that the whole
        // stroke lies inside the image instead of being cut off at its edge.
        painter.drawPath(panelShape(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)), radius - 0.5));
    }
    painter.drawImage(QPointF(margin, margin), content.image);
    return image;
}

}  // namespace korvel
