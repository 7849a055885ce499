/*
 * Works out top-left corners for windows, one axis at a time, and moves a window to the result.
 * setWindowPosition() feeds the screen's area through origin() into the two coordinate() overloads
 * and rounds to whole pixels only at the end.
 */
#include "KorvelUI/Panel/WindowPosition.hpp"

#include <QScreen>
#include <QWidget>

namespace korvel {

double WindowPosition::coordinate(Horizontal alignment, double minimum, double maximum, double length,
                                  double padding) {
    // For an area from 0 to 1920, a length of 300 and a padding of 16, left gives 16, centre 810
    // and right 1604. Nothing is clamped, so a window longer than the area can start before it.
    switch (alignment) {
    case Horizontal::left: return minimum + padding;
    case Horizontal::center: return (minimum + maximum - length) / 2;
    case Horizontal::right: return maximum - length - padding;
    }
    return minimum;
}

double WindowPosition::coordinate(Vertical alignment, double minimum, double maximum, double length, double padding) {
    switch (alignment) {
    case Vertical::top: return minimum + padding;
    case Vertical::center: return (minimum + maximum - length) / 2;
    case Vertical::bottom: return maximum - length - padding;
    }
    return minimum;
}

QPointF WindowPosition::origin(const QSizeF& window, const QRectF& area) const {
    return QPointF(coordinate(horizontal, area.left(), area.left() + area.width(), window.width(), padding),
                   coordinate(vertical, area.top(), area.top() + area.height(), window.height(), padding));
}

bool setWindowPosition(QWidget& window, const WindowPosition& position, QScreen* screen) {
    if (!screen) screen = window.screen();
    if (!screen) return false;
    // The frame size includes title bar and borders, which matches move(), as that places the
    // frame's corner too.
    const QPointF origin = position.origin(window.frameGeometry().size(), screen->availableGeometry());
    window.move(origin.toPoint());
    return true;
}

QPointF centeredOrigin(const QSizeF& window, const QRectF& rectangle) {
    return QPointF(rectangle.left() + (rectangle.width() - window.width()) / 2,
                   rectangle.top() + rectangle.height() + 6);
}

}  // namespace korvel
