/*
 * Paints title and row in white, recolours the result through its alpha, and then paints the row's
 * own-colour parts on top; that order keeps application icons out of the recolouring.
 */
#include "KorvelUI/Views/StatusWidgetImage.hpp"

#include <cmath>

#include <QPainter>

#include "KorvelUI/Components/StatusComponents.hpp"

namespace korvel {

QImage StatusWidgetImage::render(const PaintRow& row, const std::optional<std::string>& title,
                                 const WidgetPaintContext& context, double height, double scale) {
    const StatusTitleLabel label{title.value_or("")};
    // An empty title takes no width here, and the label is then not painted either.
    const double titleWidth = title && !title->empty() ? label.width() : 0;
    const double width = titleWidth + row.width();
    if (width <= 0 || height <= 0 || scale <= 0) return {};
    // Rounded up so that a fractional width keeps its last column: 40.3 points at scale 2 give 81
    // pixels.
    QImage image(QSize(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    WidgetPaintContext white = context;
    white.foreground = Qt::white;
    {
        // The inner scope ends the painter before the image is handed back.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (titleWidth > 0) label.paint(painter, QRectF(0, 0, titleWidth, height), white);
        const QRectF rowFrame(titleWidth, 0, row.width(), height);
        row.paint(painter, rowFrame, PaintRow::Parts::tinted);
        // The mask: keep each pixel's coverage, take the item's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(0, 0, width, height), context.foreground);
        // Application icons stay in colour rather than becoming silhouettes.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        row.paint(painter, rowFrame, PaintRow::Parts::ownColours);
    }
    return image;
}

}  // namespace korvel
