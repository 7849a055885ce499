#pragma once

#include <functional>

class QThreadPool;

namespace platform {

/// The one pool the GUI programs run their work on off the GUI thread (a file's type, a preview's contents,
/// starting a program, a daemon call, a scan). Qt's global pool is kept for the raster engine (see
/// GuiProcess.hpp). Its jobs end before the program's objects do: each GUI program calls
/// `finishBackgroundWork()` when its event loop has returned.
QThreadPool& backgroundWork();

/// How long a thread of `backgroundWork()` waits idle for another job before it ends, in milliseconds.
inline constexpr int kIdleThreadExpiry = 2000;

/// Runs `work` on the pool without waiting behind other jobs: an idle thread of the pool takes it, else the pool
/// grows by one thread for it. For work that may block for long (a daemon call, a process, a directory
/// traversal, a step that waits for other steps), which must neither hold up the short jobs nor wait for them.
void startBlockingWork(std::function<void()> work);

/// Waits until every job started on the pool (queued ones included) has ended, and every serial queue's work
/// (`waitForSerialQueues`). Called once the event loop has returned, before the program's objects
/// go; work posted to the main queue from a job then never runs.
void finishBackgroundWork();

/// Called by a program before its event loop starts, after the launch. Qt ends a program with exit() from inside
/// its event loop when the display goes away (the X server ended), and the program's static objects are then
/// destroyed while work on other threads may still use them. On such an exit, `beforeFinish` (which ends the work
/// that would otherwise run on: streams read, retries waited for) and `finishBackgroundWork()` run first, before
/// the static objects made until the first call are destroyed; not once `finishBackgroundWork()` has been called.
void finishBackgroundWorkOnExit(void (*beforeFinish)() = nullptr);

}  // namespace platform
