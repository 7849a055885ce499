/*
 * Fits a tray icon's square into its room and sizes it in device pixels.
 */
#include "Platform/UI/Session/TrayIconPlan.hpp"

#include <algorithm>
#include <cmath>

namespace platform::session {

TrayIconPlan TrayIconPlan::make(QSize room, double scale) {
    TrayIconPlan plan;
    plan.room = room;
    plan.scale = scale > 0 ? scale : 1;
    // An invalid room (-1 × -1) gives side 0, hence not legible.
    plan.side = std::max(0, std::min(room.width(), room.height()));
    plan.pixels = static_cast<int>(std::lround(plan.side * plan.scale));
    // 22 × 26 gives side 22 at (0, 2).
    plan.square = QRect((room.width() - plan.side) / 2, (room.height() - plan.side) / 2, plan.side, plan.side);
    plan.legible = plan.side >= minimumSide;
    return plan;
}

}  // namespace platform::session
