#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace korvel {

/// Runs `work` on the GUI thread once `window` has painted its first frame, so that start-up work the window does
/// not show (the monitor's launch, telemetry, preloads) stays off the path to it. Works given for one window run
/// once each, in the order they were given. A window that is not shown (a start at login) or is gone runs the work
/// on the next turn of the event loop, as does work given after the first frame; a window hidden before it paints
/// runs it then, and one that is shown but never paints runs it after `latest` at the latest. GUI thread only.
void afterFirstFrame(QWidget* window, std::function<void()> work,
                     std::chrono::milliseconds latest = std::chrono::seconds(2));

}  // namespace korvel
