#pragma once

#include <QRect>
#include <QSize>

namespace platform::session {

/// How one tray icon fills the room its host gives it: the largest square that fits (a tray often gives a
/// cell taller than wide, as 22 × 26), centred in the room, drawn at the screen's scale so that it is sharp.
/// Below `minimumSide` points no figure can be read in the square: the host is then unsuitable and the status
/// items go to the strip window instead.
struct TrayIconPlan {
    static constexpr int minimumSide = 16;

    QSize room;        // what the host gives, in points
    double scale = 1;  // device pixels per point
    int side = 0;      // the square's side in points
    int pixels = 0;    // the square's side in device pixels
    QRect square;      // the square in the room's coordinates, in points
    bool legible = false;

    static TrayIconPlan make(QSize room, double scale);
    bool operator==(const TrayIconPlan&) const = default;
};

}  // namespace platform::session
