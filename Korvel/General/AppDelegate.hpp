#pragma once

namespace korvel {

/// Korvel's entry: logging, the theme, a single instance per session, the launch sequence and the event loop.
int runKorvel(int argc, char** argv);

/// What Korvel does once its event loop has returned, before its objects go: the windows are hidden, the live
/// statistics close and the background work (the pool's and the serial queues') ends while what it uses is still
/// there. A long job (a scan under way) finishes with the windows already gone.
void finishKorvel();

/// Saves what the user changed and is not written yet: the monitor's edit within its save delay, the settings
/// queued for writing. Runs as the program quits.
void saveWhatIsPending();

/// Called before the event loop starts. Qt ends the program with exit() from inside its loop when the display goes
/// away, without quitting: what is pending is then saved (`saveWhatIsPending`) and the background work ends
/// before the program's static objects go (`platform::finishBackgroundWorkOnExit`).
void finishKorvelOnExit();

}  // namespace korvel
