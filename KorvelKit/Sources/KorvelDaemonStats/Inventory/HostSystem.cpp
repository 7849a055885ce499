#include "KorvelDaemonStats/Inventory/HostSystem.hpp"

namespace korvel {

const platform::HostFacts& HostSystem::facts() {
    // A function-local static is initialised once, with concurrent first callers waiting for it.
    static const platform::HostFacts facts = platform::HostFactsReader::live().read();
    return facts;
}

}  // namespace korvel
