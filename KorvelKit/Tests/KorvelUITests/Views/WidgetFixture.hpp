#pragma once

#include <memory>
#include <set>

#include "KorvelUI/Data/WidgetDataProvider.hpp"

namespace korvel::testing_support {

// A provider fed with a few batches of a plausible machine: 8 cores, a battery, two graphics processors, two
// fans (one standing still), memory figures. The statistics are every one of these kinds' widgets.
struct WidgetFixture {
    std::shared_ptr<WidgetDataProvider> provider;
    std::set<WidgetStatistic> tracked;

    // Deferred updates are run at once by the scheduler given (tests) or by the main queue.
    static WidgetFixture make(WidgetDataProvider::Scheduler scheduler = {}, int batches = 40);
    void applyBatch(int step);
};

}  // namespace korvel::testing_support
