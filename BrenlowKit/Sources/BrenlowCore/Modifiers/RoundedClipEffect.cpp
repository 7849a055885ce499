/*
 * Renders the source into a pixmap, multiplies it by an antialiased coverage image of the rounded
 * shape, and draws the result back in device coordinates.
 */
#include "BrenlowCore/Modifiers/RoundedClipEffect.hpp"

#include <QPainter>
#include <QPainterPath>

#include "Platform/UI/Layers/Layer.hpp"

namespace brenlow {

RoundedClipEffect::RoundedClipEffect(double cornerRadius, QObject* parent)
    : QGraphicsEffect(parent), radius_(cornerRadius) {}

void RoundedClipEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    // The shape in the same device pixels as the source, whose top left is at `offset`.
    const QTransform toDevice = painter->worldTransform();
    QPainterPath shape = toDevice.map(platform::roundedRectPath(sourceBoundingRect(Qt::LogicalCoordinates), radius_,
                                                                platform::allCorners,
                                                                platform::CornerCurve::continuous));
    // Moves the shape into the image's own coordinates: with offset (30, 20), a point at (30, 20)
    // lands on (0, 0).
    shape.translate(-QPointF(offset));
    QImage clipped = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage coverage(clipped.size(), QImage::Format_ARGB32_Premultiplied);
    // The same ratio as the source, so the coverage lies over it pixel for pixel.
    coverage.setDevicePixelRatio(clipped.devicePixelRatio());
    coverage.fill(Qt::transparent);
    {
        QPainter mask(&coverage);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.fillPath(shape, Qt::black);
    }
    {
        // Each pixel keeps the share of it that the shape covers.
        QPainter cut(&clipped);
        // DestinationIn scales the existing pixels by the drawn alpha; a half-covered edge pixel
        // keeps about half its opacity.
        cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        cut.drawImage(QPointF(0, 0), coverage);
    }
    painter->save();
    // `offset` is already in device coordinates, so the world transform must not apply a second
    // time.
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, clipped);
    painter->restore();
}

}  // namespace brenlow
