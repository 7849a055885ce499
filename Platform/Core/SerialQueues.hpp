#pragma once

namespace platform {

/// Waits until no serial queue (`DispatchQueue`) has work queued or running, and says whether it waited. A
/// program calls it, through `platform::finishBackgroundWork()`, once its event loop has returned: the work of a
/// queue kept in a static then ends while the program's objects and other statics are still there. Called from a
/// queue's own work, it does not wait for that queue.
bool waitForSerialQueues();

}  // namespace platform
