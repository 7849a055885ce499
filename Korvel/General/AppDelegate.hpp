#pragma once

namespace korvel {

/// Korvel's entry: logging, the theme, a single instance per session, the launch sequence and the event loop.
int runKorvel(int argc, char** argv);

/// What Korvel does once its event loop has returned, before its objects go: the windows are hidden, the live
/// statistics close and the background work (the pool's and the serial queues') ends while what it uses is still
/// there. A long job (a scan under way) finishes with the windows already gone.
void finishKorvel();

}  // namespace korvel
