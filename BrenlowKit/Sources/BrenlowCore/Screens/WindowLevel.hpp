#pragma once

#include <Qt>

namespace brenlow {

/// The stacking levels a window can ask for. X11 and Wayland know only three bands (below others, normal,
/// above others), so each level maps to the window flags of its band; levels keep their order for comparison.
enum class WindowLevel : int {
    belowDesktop = -3,
    minimum = -2,
    desktop = -1,
    desktopIcon = 0,
    normal = 1,
    backstopMenu = 2,
    utility = 3,
    help = 4,
    overlay = 5,
    dragging = 6,
    assistiveTechHigh = 7,
    cursor = 8,
    maximum = 9,
};

/// The flags to add for `level`.
inline Qt::WindowFlags windowFlags(WindowLevel level) {
    if (level < WindowLevel::normal) return Qt::WindowStaysOnBottomHint;
    if (level == WindowLevel::normal) return {};
    if (level >= WindowLevel::cursor) return Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    return Qt::WindowStaysOnTopHint;
}

}  // namespace brenlow
