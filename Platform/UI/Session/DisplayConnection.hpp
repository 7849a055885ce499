#pragma once

namespace platform::session {

/// Hands the display server what the program has queued for it (a window's drawn frame among it) now, rather than
/// when the event loop next goes idle. Does not wait for the server. Nothing on a display other than X11. GUI thread.
void sendQueuedToDisplay();

}  // namespace platform::session
