#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace korvel {

namespace {

// The smallest rectangle holding every pixel of a premultiplied picture that is not clear (clear is all zero).
QRect notClear(const QImage& picture) {
    int top = -1, bottom = -1, left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < picture.width() && row[first] == 0) ++first;
        if (first == picture.width()) continue;
        int last = picture.width() - 1;
        while (row[last] == 0) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first), right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void KeptDrawing::paint(QWidget& widget, const QPaintEvent& event, bool stale,
                        const std::function<void(QPainter&)>& draw) {
    const double scale = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * scale).toSize();
    if (pixels.isEmpty()) return;
    if (stale || picture_.size() != pixels || picture_.devicePixelRatio() != scale) {
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(Qt::transparent);
        {
            QPainter painter(&picture_);
            draw(painter);
        }
        shown_ = notClear(picture_);
        ++draws_;
    }
    if (shown_.isEmpty()) return;
    // What is not clear, in the widget's coordinates (whole points around it).
    const QRect shown(QPoint(static_cast<int>(std::floor(shown_.left() / scale)), static_cast<int>(std::floor(shown_.top() / scale))),
                      QPoint(static_cast<int>(std::ceil((shown_.right() + 1) / scale)) - 1,
                             static_cast<int>(std::ceil((shown_.bottom() + 1) / scale)) - 1));
    QPainter painter(&widget);
    for (const QRect& region : event.region()) {
        const QRect part = region & shown;
        if (part.isEmpty()) continue;
        painter.setClipRect(part);
        const QRectF source(QPointF(part.topLeft()) * scale, QSizeF(part.size()) * scale);
        painter.drawImage(QPointF(part.topLeft()), picture_, source);
        copied_ += static_cast<std::uint64_t>(std::llround(source.width() * source.height()));
    }
}

bool KeptLabel::Drawn::operator==(const Drawn& other) const {
    return text == other.text && font == other.font && palette == other.palette && area == other.area &&
           alignment == other.alignment && margin == other.margin && wrap == other.wrap && enabled == other.enabled &&
           role == other.role && style == other.style;
}

void KeptLabel::paintEvent(QPaintEvent* event) {
    // What the picture does not know how to draw goes to QLabel itself.
    if (textFormat() != Qt::PlainText || !pixmap().isNull() || frameShape() != QFrame::NoFrame || indent() > 0 || buddy()) {
        QLabel::paintEvent(event);
        return;
    }
    Drawn drawn{text(), font(), palette(), contentsRect(), alignment(), margin(), wordWrap(), isEnabled(),
                foregroundRole(), style()};
    const bool stale = !(drawn == drawn_);
    if (stale) drawn_ = std::move(drawn);
    kept_.paint(*this, *event, stale, [this](QPainter& painter) { drawText(painter); });
}

void KeptLabel::hideEvent(QHideEvent* event) {
    kept_.clear();
    QLabel::hideEvent(event);
}

// QLabel's own drawing of a plain text without frame, indent or mnemonic.
void KeptLabel::drawText(QPainter& painter) const {
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    const bool rightToLeft = text().isRightToLeft();
    int flags = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment()) |
                (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if (wordWrap()) flags |= Qt::TextWordWrap;
    QStyleOption option;
    option.initFrom(this);
    // A painter on the widget starts with its font and direction; one on the picture does not.
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(), foregroundRole());
}

}  // namespace korvel
