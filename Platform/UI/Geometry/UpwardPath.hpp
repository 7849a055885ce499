#pragma once

#include <QPainterPath>
#include <QPointF>

namespace platform {

/// Appends an arc in upward coordinates, with angles as in mathematics: degrees counterclockwise from the
/// positive x axis, so 90 is straight up. `clockwise` runs from `startAngle` down to `endAngle` (a sweep in
/// (−360, 0]); otherwise up (a sweep in [0, 360)). The arc joins the path's current point with a straight line,
/// or starts a new subpath when the path is empty. Drawn through a layer tree (which grows upwards), the arc
/// appears as described: clockwise on screen when `clockwise`.
void addUpwardArc(QPainterPath& path, const QPointF& center, double radius, double startAngle, double endAngle,
                  bool clockwise);

}  // namespace platform
