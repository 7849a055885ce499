/*
 * Moves a test clock by hand and checks which number WidgetAnimations gives a widget between two
 * readings. A paint asks shown or shownChart with its reading and the timestamp of the batch it
 * came from; a later timestamp starts an ease from the number shown so far, and the clock's steps
 * then ask for new frames through the callback. Remembered numbers belong to one quantity of one
 * object and are dropped by sweep or clear. The interpolation of lists is also tested by itself,
 * without a clock.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Components/WidgetAnimations.hpp"
#include "KorvelUI/Data/WidgetData.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

using Quantity = WidgetAnimations::Quantity;

class WidgetAnimationsTest : public testing::Test {
protected:
    // The animations member is already constructed when this runs, so it has to look up the shared
    // clock later, when it needs one.
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    // Takes the clock out of its shared place, so that the next test does not run on this one's
    // time.
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    int frames = 0;
    // A linear ease of length 1 makes the numbers easy to follow: the shown value is the start
    // plus the elapsed time multiplied by the difference.
    WidgetAnimations animations{[this] { ++frames; }, platform::ViewAnimation::linear(1)};
    WidgetValueData core{WidgetStatistic::cpuCore};
};

TEST_F(WidgetAnimationsTest, AValueMovesOnlyWhenTheTimestampMovesAndStopsAtTheReading) {
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.2, 1), 0.2);  // first drawn: as it is
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.4, 1), 0.4);  // same batch (a model change): at once
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(animations.isAnimating());

    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.8, 2), 0.4);  // a new batch: starts from what is shown
    EXPECT_TRUE(animations.isAnimating());
    clock->advance(0.25);
    // A quarter of the way from 0.4 to 0.8 is 0.5.
    EXPECT_NEAR(animations.shown(core, Quantity::fraction, 0.8, 2), 0.5, 1e-9);
    EXPECT_EQ(frames, 1);
    clock->advance(0.8);
    // The clock now stands at 1.05, past the end; the value must be exactly the reading and not
    // overshoot it.
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.8, 2), 0.8);
    EXPECT_FALSE(animations.isAnimating());
    const int atTheEnd = frames;
    clock->advance(1);
    clock->advance(1);
    // Once the ease has ended, further clock steps must not ask for a repaint.
    EXPECT_EQ(frames, atTheEnd);
    EXPECT_FALSE(clock->needsFrames());

    // A new batch with the same reading: nothing to move.
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.8, 3), 0.8);
    EXPECT_FALSE(animations.isAnimating());
}

TEST_F(WidgetAnimationsTest, QuantitiesOfOneObjectAndTheSameQuantityOfTwoObjectsAreApart) {
    // Both objects have the same statistic, so that alone cannot tell their numbers apart.
    WidgetValueData other{WidgetStatistic::cpuCore};
    animations.shown(core, Quantity::fraction, 0.2, 1);
    animations.shown(core, Quantity::value, 40, 1);
    animations.shown(other, Quantity::fraction, 0.6, 1);
    EXPECT_EQ(animations.count(), 3u);
    // Just this quantity has a new reading; the checks below show that it moves from 40 towards 60
    // while the other two stay where they are.
    EXPECT_EQ(animations.shown(core, Quantity::value, 60, 2), 40);
    clock->advance(0.5);
    EXPECT_NEAR(animations.shown(core, Quantity::value, 60, 2), 50, 1e-9);
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.2, 2), 0.2);
    EXPECT_EQ(animations.shown(other, Quantity::fraction, 0.6, 2), 0.6);
}

TEST_F(WidgetAnimationsTest, AnotherObjectAtTheSameAddressStartsAfresh) {
    animations.shown(core, Quantity::fraction, 0.2, 1);
    // The address stays the same and the id changes, so the remembered 0.2 must not become the
    // start of an ease.
    core.setID("another-core");
    EXPECT_EQ(animations.shown(core, Quantity::fraction, 0.9, 2), 0.9);
    EXPECT_FALSE(animations.isAnimating());
}

TEST_F(WidgetAnimationsTest, SweepForgetsWhatThePaintDidNotDraw) {
    WidgetValueData gone{WidgetStatistic::cpuCore};
    animations.shown(core, Quantity::fraction, 0.2, 1);
    animations.shown(gone, Quantity::fraction, 0.2, 1);
    // Both were asked for since the start, so the first sweep keeps them. It also begins a new
    // round, in which core alone is asked for, and the second sweep drops the other.
    animations.sweep();
    EXPECT_EQ(animations.count(), 2u);
    animations.shown(core, Quantity::fraction, 0.2, 1);
    animations.sweep();
    EXPECT_EQ(animations.count(), 1u);
    // Drawn again after it was forgotten: its reading at once, not an ease from the old one.
    EXPECT_EQ(animations.shown(gone, Quantity::fraction, 0.7, 2), 0.7);
    animations.clear();
    EXPECT_EQ(animations.count(), 0u);
}

TEST_F(WidgetAnimationsTest, ChartHeightsPairByPositionFromTheOldestAndEndAtTheNewList) {
    animations.shownChart(core, {0.2, 0.4, 0.6}, 1);
    // Still filling: the new position grows from 0.
    EXPECT_EQ(animations.shownChart(core, {0.2, 0.4, 0.6, 0.8}, 2), (std::vector<double>{0.2, 0.4, 0.6, 0}));
    clock->advance(0.5);
    const auto middle = animations.shownChart(core, {0.2, 0.4, 0.6, 0.8}, 2);
    ASSERT_EQ(middle.size(), 4u);
    // The new position has grown half the way from 0 to 0.8.
    EXPECT_NEAR(middle[3], 0.4, 1e-9);
    clock->advance(0.6);
    EXPECT_EQ(animations.shownChart(core, {0.2, 0.4, 0.6, 0.8}, 2), (std::vector<double>{0.2, 0.4, 0.6, 0.8}));
    // Full: every position takes its trailing neighbour's value, in place.
    animations.shownChart(core, {0.4, 0.6, 0.8, 1.0}, 3);
    clock->advance(0.5);
    const auto moving = animations.shownChart(core, {0.4, 0.6, 0.8, 1.0}, 3);
    ASSERT_EQ(moving.size(), 4u);
    // Halfway between 0.2, 0.4, 0.6, 0.8 and the new list lie 0.3, 0.5, 0.7 and 0.9.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(moving[i], 0.3 + 0.2 * static_cast<double>(i), 1e-9) << i;
}

TEST(AnimatableVectorInterpolation, TakesTheNewLengthAndGrowsNewPositionsFromZero) {
    struct Case {
        std::vector<double> from, to;
        double t;
        std::vector<double> expected;
    };
    // In the second case the added position is a quarter of the way from 0 to 1. In the third the
    // list shrinks, and the surplus positions go at once without easing out.
    for (const auto& c : {Case{{0, 1}, {1, 0}, 0.5, {0.5, 0.5}}, Case{{1}, {1, 1}, 0.25, {1, 0.25}},
                          Case{{1, 1, 1}, {0}, 0.5, {0.5}}, Case{{}, {}, 0.5, {}}, Case{{0.2}, {0.6}, 1, {0.6}}}) {
        const auto result = interpolate(AnimatableVector{c.from}, AnimatableVector{c.to}, c.t).values;
        ASSERT_EQ(result.size(), c.expected.size());
        for (std::size_t i = 0; i < result.size(); ++i) EXPECT_NEAR(result[i], c.expected[i], 1e-12);
    }
}

}  // namespace
}  // namespace korvel
