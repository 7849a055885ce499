#pragma once

class QThreadPool;

namespace platform {

/// The pool the GUI programs run their short jobs on off the GUI thread (a file's type, a preview's contents,
/// starting a program). Qt's global pool is not used for them: see confineRasterThreads().
QThreadPool& backgroundWork();

/// Gives Qt's global pool a single thread. The raster engine hands every fill or blend taller than about 96
/// lines to that pool in 64-line pieces and waits for them; for the small areas our views repaint at each batch
/// the hand-offs to a dozen threads cost more than the fills (half the window's processor time on a page of
/// live values). With one thread the pieces run in turn. Called once, after the application object is made.
void confineRasterThreads();

}  // namespace platform
