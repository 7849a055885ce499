#pragma once

#include <string>

namespace korvel {

/// How one attempt of a subscription stream ended.
struct StatsStreamAttemptResult {
    enum class Kind {
        transportReset,      // a transport failure not handed to the daemon manager; the transport was reset
        daemonRecovery,      // the daemon manager took the failure over and the daemon is ready again
        interrupted,         // receiving failed otherwise
        renewalFailed,       // renewing failed otherwise
        ended,               // the daemon ended the reply sequence
        reconnectRequested,  // the recovery signal fired (wake)
        cancelled,           // the attempt was stopped by us
    };

    Kind kind = Kind::cancelled;
    std::string reason;  // for the first four kinds

    bool operator==(const StatsStreamAttemptResult&) const = default;
};

}  // namespace korvel
