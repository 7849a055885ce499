/*
 * Checks the spring curve, which goes from 0 towards 1 over time, for settling, overshoot and
 * period.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Animation/Spring.hpp"

namespace platform {
namespace {

TEST(Spring, StartsAtZeroAndSettlesAtOne) {
    for (const double damping : {0.3, 0.7, 1.0, 1.5}) {
        const auto spring = Spring::fromResponse(0.5, damping);
        EXPECT_DOUBLE_EQ(spring.value(0), 0) << damping;
        const double settle = spring.settlingDuration();
        EXPECT_GT(settle, 0) << damping;
        EXPECT_LT(settle, 10) << damping;
        // A swinging spring can pass through 1 long before it rests, so one reading would prove
        // little; the 2 s after settling are sampled instead.
        for (double t = settle; t < settle + 2; t += 0.05) EXPECT_NEAR(spring.value(t), 1, 0.0011) << damping;
    }
}

TEST(Spring, UnderdampedSpringOvershootsAndCriticalDoesNot) {
    double peakUnder = 0, peakCritical = 0;
    const auto under = Spring::fromResponse(0.5, 0.5);
    const auto critical = Spring::fromResponse(0.5, 1.0);
    for (double t = 0; t < 3; t += 0.01) {
        peakUnder = std::max(peakUnder, under.value(t));
        peakCritical = std::max(peakCritical, critical.value(t));
    }
    // At damping 0.5 the peak is 1 + exp(-pi * 0.5 / sqrt(0.75)), about 1.16.
    EXPECT_GT(peakUnder, 1.1);
    EXPECT_LE(peakCritical, 1.0 + 1e-9);
}

TEST(Spring, ResponseIsThePeriodOfTheUndampedOscillation) {
    // Without damping the value returns to 0 after exactly one response.
    const auto spring = Spring::fromResponse(0.4, 0);
    EXPECT_NEAR(spring.value(0.4), 0, 1e-9);
    // The undamped curve is 1 - cos(2 * pi * t / 0.4), which is 2 at half a period.
    EXPECT_NEAR(spring.value(0.2), 2, 1e-9);
}

}  // namespace
}  // namespace platform
