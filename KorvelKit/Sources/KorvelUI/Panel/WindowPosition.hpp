#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QScreen;
class QWidget;

namespace korvel {

// Where a window sits in a screen's available area: an alignment on each axis and the distance kept from the
// edge it is aligned to (not used for centre). Qt's screen coordinates grow downwards: the top is the minimum.
struct WindowPosition {
    enum class Vertical { top, center, bottom };
    enum class Horizontal { left, center, right };

    Vertical vertical = Vertical::top;
    Horizontal horizontal = Horizontal::right;
    double padding = 16;

    static double coordinate(Horizontal alignment, double minimum, double maximum, double length, double padding);
    static double coordinate(Vertical alignment, double minimum, double maximum, double length, double padding);
    // The window's top-left corner in the available area.
    QPointF origin(const QSizeF& window, const QRectF& availableArea) const;

    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Moves a top-level window to the position in the given screen's available area (else the window's own
// screen). False, and nothing moved, without a screen. (Wayland ignores client placement.)
bool setWindowPosition(QWidget& window, const WindowPosition& position, QScreen* screen = nullptr);

// The top-left corner of a window centred under a rectangle (a status item's), its top edge 6 below it.
QPointF centeredOrigin(const QSizeF& window, const QRectF& rectangle);

}  // namespace korvel
