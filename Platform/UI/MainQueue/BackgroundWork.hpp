#pragma once

class QThreadPool;

namespace platform {

/// The pool the GUI programs run their short jobs on off the GUI thread (a file's type, a preview's contents,
/// starting a program). Qt's global pool is kept for the raster engine (see GuiProcess.hpp).
QThreadPool& backgroundWork();

}  // namespace platform
