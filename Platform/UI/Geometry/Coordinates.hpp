#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace platform::coordinates {

// The one place where upward coordinates (origin at the bottom-left, y growing up: layer trees, view
// coordinates of unflipped views, screen frames) meet Qt's downward ones (origin at the top-left). Every
// conversion in the UI layer goes through these.

/// Maps upward coordinates of a space `height` tall to Qt's and back (the map is its own inverse).
QTransform upwardToQt(double height);

QPointF toQt(const QPointF& upward, double height);
QPointF fromQt(const QPointF& qt, double height);
QRectF toQt(const QRectF& upward, double height);
QRectF fromQt(const QRectF& qt, double height);

}  // namespace platform::coordinates
