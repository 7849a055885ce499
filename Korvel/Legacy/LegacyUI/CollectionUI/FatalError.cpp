#include "Korvel/Legacy/LegacyUI/CollectionUI/FatalError.hpp"

#include <cstdio>
#include <cstdlib>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

void fatalError(std::string_view message) {
    brenlow::AppLogger::critical(message);
    // Also on standard error: the log may be a journal nobody reads while a test or a developer watches.
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::abort();
}

}  // namespace korvel
