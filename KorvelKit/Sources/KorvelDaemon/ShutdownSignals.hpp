#pragma once

#include <functional>

#include "Platform/Core/RunLoop.hpp"

namespace korvel {

// SIGTERM (what the service manager sends to stop the daemon) and SIGINT (Ctrl-C in a terminal) as events of a
// run loop. The handler only writes the signal's number to a pipe, which is all a signal handler may safely do;
// the loop reads it and calls `onSignal` on its own thread. Each handler is installed for one delivery: a second
// SIGTERM or SIGINT while the daemon is stopping ends it at once, the way the user asked.
class ShutdownSignals {
public:
    // Installs the handlers and watches the pipe on `loop` for the rest of the process. Throws
    // std::system_error when the pipe cannot be made.
    static void install(platform::RunLoop& loop, std::function<void(int signal)> onSignal);
    // "SIGTERM", "SIGINT", or "a signal".
    static const char* name(int signal);
};

}  // namespace korvel
