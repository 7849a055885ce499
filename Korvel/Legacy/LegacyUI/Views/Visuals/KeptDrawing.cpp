#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace korvel {

void KeptDrawing::paint(QWidget& widget, const QPaintEvent& event, bool stale,
                        const std::function<void(QPainter&)>& draw) {
    const double scale = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * scale).toSize();
    if (pixels.isEmpty()) return;
    if (stale || picture_.size() != pixels || picture_.devicePixelRatio() != scale) {
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        draw(painter);
        ++draws_;
    }
    QPainter painter(&widget);
    const QRegion& region = event.region();
    if (region.rectCount() <= 1) {
        painter.drawImage(QPointF(0, 0), picture_);
        return;
    }
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(QPointF(part.topLeft()), picture_, QRectF(QPointF(part.topLeft()) * scale, QSizeF(part.size()) * scale));
    }
}

}  // namespace korvel
