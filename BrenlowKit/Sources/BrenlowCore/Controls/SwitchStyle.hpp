#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace brenlow {

/// The one look of a switch, whichever widget draws it: the track in the accent colour when on and in the
/// palette's off colour when off, inside a hairline border; a white knob over a small soft shadow; the whole
/// switch at half strength when disabled. Colours are resolved for the appearance being drawn.
struct SwitchStyle {
    /// The track: the accent `on` of the way from the off colour (0 off, 1 on).
    static QColor trackColor(double on);
    static QColor borderColor();
    static constexpr double disabledOpacity = 0.5;

    /// A whole switch in `bounds` (a pill) with its round knob `on` of the way to the trailing end.
    static void paint(QPainter& painter, const QRectF& bounds, double on, bool enabled);
    /// Where `paint` puts the knob.
    static QRectF knobRect(const QRectF& bounds, double on);
    /// A knob of any width (round or a pill), with its shadow.
    static void paintKnob(QPainter& painter, const QRectF& knob);
};

}  // namespace brenlow
