/*
 * Checks FlatButton in two ways: the static place() arithmetic through a table of cases, and live
 * buttons through mouse events and the test clock. Layout results are exact and need no clock,
 * whereas presented colours are read after settle(), once their transition is over. A QSignalSpy
 * counts triggered, to show that a completed press acts once and a cancelled one not at all.
 */
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/FlatButton.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

using Position = FlatButton::ImagePosition;

class FlatButtonTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "FlatButtonTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
    // Installed before the test body creates a button, and cleared afterwards so that the next
    // test starts with its own clock.
    void SetUp() override { platform::AnimationClock::setShared(clock_); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    void settle() {
        clock_->advance(1.0);
        clock_->frame();
    }
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

struct PlacementCase {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    std::string name;
    Position position;
    QSizeF bounds;
    // The width before the button grew to fit its title. In the Grown case hs = R((60 - 56) / 3) =
    // 1, where the grown width of 66 would give 3.
    double unGrownWidth;
    // Only the Overlaps case has an origin other than zero, and there the icon stays at that
    // origin, 3, 4. In the other cases the position is computed.
    QRectF icon;
    QSizeF title;
    // Holds the icon's origin, the title's origin and the extra width. For ImageRight the icon
    // starts at 100 - 15 - 16 = 69 and at (30 - 16) / 2 = 7.
    FlatButton::Placement expected;
};

// Combines the fixture with the parameter interface, so the cases also run with the application
// and clock set up.
class FlatButtonPlacement : public FlatButtonTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(FlatButtonPlacement, FollowsTheLayoutArithmetic) {
    const auto& c = GetParam();
    EXPECT_EQ(FlatButton::place(c.position, c.bounds, c.unGrownWidth, c.icon, c.title), c.expected);
}

// A 100 x 30 button, a 16 x 16 icon and a 40 x 15 title: hs = R((100 - 56) / 3) = 15, vs = R((30 - 31) / 3) = 0.
INSTANTIATE_TEST_SUITE_P(
    Positions, FlatButtonPlacement,
    testing::Values(
        PlacementCase{"ImageLeft", Position::imageLeft, {100, 30}, 100, {0, 0, 16, 16}, {40, 15}, {{15, 7}, {54, 8}, 21}},
        PlacementCase{"ImageRight", Position::imageRight, {100, 30}, 100, {0, 0, 16, 16}, {40, 15}, {{69, 7}, {4, 8}, 21}},
        PlacementCase{"ImageBelow", Position::imageBelow, {100, 30}, 100, {0, 0, 16, 16}, {40, 15}, {{42, 14}, {30, 2}, 37}},
        PlacementCase{"ImageAbove", Position::imageAbove, {100, 30}, 100, {0, 0, 16, 16}, {40, 15}, {{42, 0}, {30, 13}, 37}},
        PlacementCase{"Overlaps", Position::imageOverlaps, {100, 30}, 100, {3, 4, 16, 16}, {40, 15}, {{3, 4}, {30, 8}, 37}},
        // Halves round away from zero: (61 - 16) / 2 = 22.5 gives 23.
        PlacementCase{"HalvesAwayFromZero", Position::imageBelow, {61, 31}, 61, {0, 0, 16, 16}, {40, 15}, {{23, 15}, {11, 2}, 11}},
        // Too little room: extra is negative; positions use the grown bounds, hs the first width.
        PlacementCase{"Grown", Position::imageLeft, {66, 30}, 60, {0, 0, 16, 16}, {40, 15}, {{1, 7}, {20, 8}, -5}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(FlatButtonTest, ATitleWithoutRoomWidensTheButton) {
    FlatButton button;
    button.resize(40, 28);
    button.setTitle("A title much wider than the button");
    // Setting the title is enough to widen the button, with no layout or show() in between.
    EXPECT_GT(button.width(), 40);
    EXPECT_LE(button.titleFrame().right(), button.width());
}

TEST_F(FlatButtonTest, AMomentaryPressTurnsOnAndTheReleaseOffWithOneAction) {
    FlatButton button;
    button.resize(100, 30);
    QSignalSpy spy(&button, &FlatButton::triggered);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(button.isOn());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(spy.count(), 1);

    // Leaving while pressed restores the state and cancels the press.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 15));
    // Sent by hand so that the left button still counts as held while the pointer is at x 150,
    // outside the width of 100.
    QMouseEvent leave(QEvent::MouseMove, QPointF(150, 15), QPointF(150, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isOn());
    EXPECT_FALSE(button.isPressed());
    // The press has already been cancelled, so this release must not add to the count.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(spy.count(), 1);

    // A button that is not momentary stays on.
    button.momentary = false;
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(button.isOn());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(FlatButtonTest, ADisabledButtonIgnoresPresses) {
    FlatButton button;
    QSignalSpy spy(&button, &FlatButton::triggered);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(FlatButtonTest, IconColoursFollowTheStateAndTheAlternateImage) {
    QImage mask(12, 12, QImage::Format_ARGB32);
    // The image serves as a mask: the colours checked below come from the button's settings, not
    // from these black pixels.
    mask.fill(Qt::black);
    FlatButton plain;
    plain.setImage(mask);
    plain.setOn(true);
    settle();
    EXPECT_EQ(plain.presentedIconColor(), plain.activeIconColor);

    FlatButton alternate;
    alternate.setImage(mask);
    alternate.setAlternateImage(mask);
    alternate.setOn(true);
    settle();
    // With an alternate image the two icons trade places through alpha: the one not in use fades
    // to 0 and the other takes the colour for the state.
    EXPECT_EQ(alternate.presentedIconColor().alpha(), 0);
    EXPECT_EQ(alternate.presentedAlternateIconColor(), alternate.activeIconColor);
    alternate.setOn(false);
    settle();
    EXPECT_EQ(alternate.presentedIconColor(), alternate.iconColor);
    EXPECT_EQ(alternate.presentedAlternateIconColor().alpha(), 0);
}

TEST_F(FlatButtonTest, TheGlowFollowsOnlyWhenItHasRadiusAndOpacity) {
    FlatButton button;
    button.setOn(true);
    settle();
    EXPECT_EQ(button.presentedGlow().alpha(), 0);  // no glow radius yet
    // The radius comes first, then the opacity. The glow must equal activeIconColor exactly, alpha
    // included, so the 0.8 is not worked into the presented colour.
    button.setGlow(5, 0.8);
    settle();
    EXPECT_EQ(button.presentedGlow(), button.activeIconColor);
}

}  // namespace
}  // namespace korvel
