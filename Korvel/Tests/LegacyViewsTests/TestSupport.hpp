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
        auto source = std::make_unique<platform::FixedAppearanceSource>();
        source_ = source.get();
        source_->set(platform::ColorSchemePreference::light);
        platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    }
    void TearDown() override {
        platform::AnimationClock::setShared(nullptr);
        platform::AppearanceService::setShared(nullptr);
    }
    /// Switches the appearance the way the desktop does: views that observe it hear of the change.
    void setDark(bool dark) { source_->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light); }
    void advance(double seconds) { clock_->advance(seconds); }

    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
    platform::FixedAppearanceSource* source_ = nullptr;
};

}  // namespace korvel::testing
