/*
 * Appends a circular arc, given in degrees with y growing up, to a painter path, joined by a
 * straight line to what the path already holds.
 */
#include "Platform/UI/Geometry/UpwardPath.hpp"

#include <cmath>
#include <numbers>

namespace platform {

void addUpwardArc(QPainterPath& path, const QPointF& center, double radius, double startAngle, double endAngle,
                  bool clockwise) {
    // Whole turns are added until the sign fits the direction: 350 to 10 counterclockwise starts
    // as -340 and becomes 20.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep > 0) sweep -= 360;
    } else {
        while (sweep < 0) sweep += 360;
    }
    const double start = startAngle * std::numbers::pi / 180;
    const QPointF first(center.x() + radius * std::cos(start), center.y() + radius * std::sin(start));
    if (path.elementCount() == 0) path.moveTo(first);
    else path.lineTo(first);
    // Qt measures angles with y growing downwards; in upward coordinates that mirrors them.
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), -startAngle, -sweep);
}

}  // namespace platform
