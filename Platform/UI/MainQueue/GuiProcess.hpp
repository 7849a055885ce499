#pragma once

namespace platform {

/// Settles how a GUI program's process uses threads and memory; called first in main, before the application
/// object and any thread exist.
///
/// - Qt's global pool gets a single thread. The raster engine hands every fill or blend taller than about 96
///   lines to that pool in 64-line pieces and waits for them; for the small areas our views repaint at each
///   batch, waking a dozen threads cost more than the fills (half the window's processor time on a page of live
///   values). With one thread the pieces run in turn. That thread is kept and runs as batch work
///   (SCHED_BATCH), so waking it never takes the waker's processor. Our own jobs run on backgroundWork().
/// - The allocator keeps two arenas rather than one per thread, and hands blocks of 128 KiB and more (images,
///   mostly) back to the system when they are freed: without a fixed threshold it raises its own after the
///   first such block is freed, and the images of later layouts then fragment the heap for good.
void configureGuiProcess();

}  // namespace platform
