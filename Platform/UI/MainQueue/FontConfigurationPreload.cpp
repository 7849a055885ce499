/*
 * Runs a load function on the background pool and lets its owner wait for the end through a
 * promise and future.
 */
#include "Platform/UI/MainQueue/FontConfigurationPreload.hpp"

#include <memory>

#if KORVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace platform {

FontConfigurationPreload::FontConfigurationPreload(std::function<void()> load) {
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto finished = std::make_shared<std::promise<void>>();
    done_ = finished->get_future();
    startBlockingWork([finished, load = std::move(load)] {
        if (load) load();
        finished->set_value();
    });
}

FontConfigurationPreload::~FontConfigurationPreload() { wait(); }

void FontConfigurationPreload::wait() {
    // get() leaves the future invalid, so a second wait returns at once.
    if (done_.valid()) done_.get();
}

void FontConfigurationPreload::loadSystemFontConfiguration() {
#if KORVEL_HAVE_FONTCONFIG
    // Sets the process's default configuration once; a later call (Qt's) returns at once.
    FcInit();
#endif
}

}  // namespace platform
