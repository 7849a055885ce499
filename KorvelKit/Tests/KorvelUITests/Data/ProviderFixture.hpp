/*
 * Gives tests control over the provider's later work: the provider gets a function that merely
 * stores each piece of work, and runTurns carries it out. The value helper builds a data object
 * and registers it in one step.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "KorvelUI/Data/WidgetDataProvider.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel::testing_support {

// A provider whose later main-queue turns are run by the test.
class ProviderFixture : public testing::Test {
protected:
    std::deque<std::function<void()>> turns;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    // Declared after the clock because members are initialised in order and the clock is passed in
    // here.
    std::shared_ptr<WidgetDataProvider> provider = std::make_shared<WidgetDataProvider>(
        [this](std::function<void()> work) { turns.push_back(std::move(work)); }, clock);

    // Runs the queued turns, and those they queue, in order.
    std::size_t runTurns() {
        std::size_t ran = 0;
        while (!turns.empty()) {
            // Moved out and popped before it runs, so the work can queue more without touching its
            // own entry.
            auto work = std::move(turns.front());
            turns.pop_front();
            work();
            ++ran;
        }
        return ran;
    }

    std::shared_ptr<WidgetValueData> value(WidgetStatistic statistic, std::int64_t index,
                                           std::optional<std::string> id = std::nullopt) {
        auto object = std::make_shared<WidgetValueData>(statistic, std::nullopt, std::vector<WidgetValueData::Reading>{},
                                                        std::nullopt, std::move(id));
        provider->setData(statistic, index, object);
        return object;
    }
};

}  // namespace korvel::testing_support
