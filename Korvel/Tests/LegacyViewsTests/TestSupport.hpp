#pragma once

#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

namespace korvel::testing {

inline void ensureApplication() {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "LegacyViewsTests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: widgets and input devices may outlive the tests until exit.
        new QApplication(argc, argv);
    }
}

/// The test clock and a fixed appearance for each test.
class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override {
        platform::AnimationClock::setShared(clock_);
        setDark(false);
    }
    void TearDown() override {
        platform::AnimationClock::setShared(nullptr);
        platform::AppearanceService::setShared(nullptr);
    }
    void setDark(bool dark) {
        auto source = std::make_unique<platform::FixedAppearanceSource>();
        source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    }
    void advance(double seconds) { clock_->advance(seconds); }

    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

}  // namespace korvel::testing
