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

/// The same for work that must not hold up the window's next frame either (the monitor's launch, telemetry, the
/// window's icon): once the first frame is drawn it waits behind every event queued by then and every event those
/// queue in turn, such as the page's build after its first frame and the repaint that build asks for, and what has
/// been drawn goes to the display before it runs; work handed to the GUI thread while it waits (from any thread:
/// figures on their way, and what they queue) comes first too, for a bounded number of rounds. Works given for one
/// window keep their order. GUI thread only.
void afterFirstFrameAndWhatItQueued(QWidget* window, std::function<void()> work,
                                    std::chrono::milliseconds latest = std::chrono::seconds(2));

}  // namespace korvel
