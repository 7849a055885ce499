#pragma once

#include "Platform/Core/Publishers/Completion.hpp"
#include "Platform/Core/Publishers/Publisher.hpp"

namespace brenlow {

/// Shared publishers of system events, each made once and then handed out as the same publisher; they never
/// fail and deliver on the GUI thread (see SystemEventMonitor for where the events come from).
struct SystemPublisher {
    /// An empty value each time the machine wakes from sleep.
    static const platform::Publisher<platform::Void>& didWake();
    /// An empty value each time the screen configuration changes.
    static const platform::Publisher<platform::Void>& screenParametersChanged();
    /// True when the screen locks, false when it unlocks.
    static const platform::Publisher<bool>& screenLocked();
    /// Either of the first two.
    static const platform::Publisher<platform::Void>& screenParametersChangedOrWoke();
};

}  // namespace brenlow
