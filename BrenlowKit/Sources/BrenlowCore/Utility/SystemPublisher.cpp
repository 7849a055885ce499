/*
 * Turns the monitor's subjects into publishers shared by the whole process. Each function fills a
 * local static on its first call and returns a reference to it afterwards, so that reference may
 * be kept. The first call also reaches for the SystemEventMonitor and so belongs on the GUI
 * thread.
 */
#include "BrenlowCore/Utility/SystemPublisher.hpp"

#include "BrenlowCore/Utility/SystemEventMonitor.hpp"
#include "Platform/Core/Publishers/Merge.hpp"

namespace brenlow {

const platform::Publisher<platform::Void>& SystemPublisher::didWake() {
    static const auto publisher = SystemEventMonitor::shared().didWake().publisher();
    return publisher;
}

const platform::Publisher<platform::Void>& SystemPublisher::screenParametersChanged() {
    static const auto publisher = SystemEventMonitor::shared().screenParametersChanged().publisher();
    return publisher;
}

const platform::Publisher<bool>& SystemPublisher::screenLocked() {
    static const auto publisher = SystemEventMonitor::shared().screenLocked().publisher();
    return publisher;
}

const platform::Publisher<platform::Void>& SystemPublisher::screenParametersChangedOrWoke() {
    static const auto publisher = platform::merge<platform::Void>({screenParametersChanged(), didWake()});
    return publisher;
}

}  // namespace brenlow
