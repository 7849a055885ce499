/*
 * Checks the switch and the disclosure button for geometry, mouse handling and animation. Values
 * read through presented...() follow the test clock, while plain getters such as knobFrame() give
 * the target at once, so tests call settle(), or advance the clock by a smaller step, before
 * reading the presented ones. The tests also pin down which changes are reported: setting the
 * switch by code stays silent, whereas setting the disclosure button's state by code does call
 * stateChanged.
 */
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

class ControlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "ControlTests";
            // The array ends in a null pointer, as argv does in main().
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { platform::AnimationClock::setShared(clock_); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    void settle() {
        // Tests that want to catch an animation halfway call advance() with a smaller step
        // themselves and follow it with frame() in the same way.
        clock_->advance(1.0);
        clock_->frame();
    }

    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

// Compares with a tolerance because the ratio cases divide, as in 44 / 1.38, and need not match to
// the last bit.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST_F(ControlTest, SwitchKnobGeometry) {
    struct Case {
        std::string name;
        QvSwitch::Size size;
        // True gives a square knob as high as the track less 1 on each side: 28 - 2 = 26 for
        // small. False gives it a share of the inner width, 46 - 2 = 44, divided by 1.38 at rest
        // or by the larger divisor while pressed.
        bool ignoreRatio;
        bool on;
        bool pressed;
        // When on, the knob keeps a gap of 1 at the right: 46 - 26 - 1 = 19 for small and 56 - 32
        // - 1 = 23 for medium.
        QRectF knob;
    };
    const std::vector<Case> cases = {
        {"small off", QvSwitch::Size::small, true, false, false, {1, 1, 26, 26}},
        {"small on", QvSwitch::Size::small, true, true, false, {19, 1, 26, 26}},
        {"small resting ratio", QvSwitch::Size::small, false, false, false, {1, 1, 44 / 1.38, 26}},
        {"small pressed ratio", QvSwitch::Size::small, false, false, true, {1, 1, 44 / 1.6180339875, 26}},
        {"small on ratio", QvSwitch::Size::small, false, true, false, {46 - 44 / 1.38 - 1, 1, 44 / 1.38, 26}},
        {"medium on", QvSwitch::Size::medium, true, true, false, {23, 1, 32, 32}},
        {"large off", QvSwitch::Size::large, true, false, false, {1, 1, 39, 39}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvSwitch control;
        control.resize(QvSwitch::size(c.size));
        control.setIgnoreRatio(c.ignoreRatio);
        control.setOn(c.on, false);
        // The button is not released, so the pressed shape is still in force when the frames are
        // read.
        if (c.pressed) QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(5, 5));
        // Read before the clock moves, so this is the target frame. The presented frame is checked
        // against the same rectangle once the animation has run.
        expectRect(control.knobFrame(), c.knob);
        settle();
        expectRect(control.presentedKnobFrame(), c.knob);
    }
    EXPECT_EQ(QvSwitch::size(QvSwitch::Size::small), QSize(46, 28));
    EXPECT_EQ(QvSwitch::size(QvSwitch::Size::medium), QSize(56, 34));
    EXPECT_EQ(QvSwitch::size(QvSwitch::Size::large), QSize(69, 41));
}

TEST_F(ControlTest, SwitchClickTogglesAndReports) {
    QvSwitch control;
    QSignalSpy spy(&control, &QvSwitch::switched);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(control.isOn());
    ASSERT_EQ(spy.count(), 1);
    // The signal's argument is the new value, not the old one.
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    settle();
    EXPECT_EQ(control.presentedTrackColor(), control.tintColor);
    control.setOn(false, true);  // by code: no report
    EXPECT_EQ(spy.count(), 1);
    settle();
    EXPECT_EQ(control.presentedTrackColor(), control.disabledBackgroundColor);
}

TEST_F(ControlTest, SwitchDragsMoveTheKnobEveryFourthEvent) {
    QvSwitch control;
    control.setOn(true, false);
    QSignalSpy spy(&control, &QvSwitch::switched);
    QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(40, 14));
    // Three moves stay below the threshold, so the knob remains where it was although the pointer
    // is already on the other side.
    for (int i = 0; i < 3; ++i) QTest::mouseMove(&control, QPoint(5, 14));
    EXPECT_FALSE(control.hasDragged());
    // The switch was neither resized nor given a ratio setting, so this also fixes the defaults:
    // small size and square knob.
    expectRect(control.knobFrame(), {19, 1, 26, 26});
    QTest::mouseMove(&control, QPoint(5, 14));
    EXPECT_TRUE(control.hasDragged());
    expectRect(control.knobFrame(), {1, 1, 26, 26});
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(5, 14));
    // The release takes the side reached by the drag. It does not toggle a second time, and the
    // whole gesture sends one report.
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(spy.count(), 1);

    // A drag that ends on the side the switch already has sends nothing; the count restarted at release.
    QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(5, 14));
    for (int i = 0; i < 4; ++i) QTest::mouseMove(&control, QPoint(8, 14));
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(8, 14));
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ControlTest, ADisabledSwitchIsHalfTransparentAndIgnoresTheMouse) {
    QvSwitch control;
    QSignalSpy spy(&control, &QvSwitch::switched);
    control.setEnabled(false);
    settle();
    EXPECT_DOUBLE_EQ(control.presentedOpacity(), 0.5);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(spy.count(), 0);
    control.setEnabled(true);
    // Blocks the mouse separately from the enabled state, which is why the switch is enabled again
    // first.
    control.lockInteraction = true;
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(control.isOn());
}

TEST_F(ControlTest, SwitchIconFollowsTheValue) {
    QvSwitch control;
    QImage icon(10, 10, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    control.setActiveIcon(icon);
    settle();
    EXPECT_DOUBLE_EQ(control.presentedIconBlend(), 0.0);  // off: towards the inactive icon
    control.setOn(true, true);
    // Stops partway through: the blend must lie strictly between its ends, which an immediate jump
    // to 1 would not satisfy.
    clock_->advance(0.25);
    clock_->frame();
    EXPECT_GT(control.presentedIconBlend(), 0.0);
    EXPECT_LT(control.presentedIconBlend(), 1.0);
    settle();
    EXPECT_DOUBLE_EQ(control.presentedIconBlend(), 1.0);
}

// Mixed can be set by code but is not reached by clicking, since it leads to off and neither on
// nor off leads back to it.
TEST_F(ControlTest, ThreeStateCellClicksReachOnlyOnAndOff) {
    EXPECT_EQ(OnOffMixedButtonCell::nextState(CheckState::mixed), CheckState::off);
    EXPECT_EQ(OnOffMixedButtonCell::nextState(CheckState::on), CheckState::off);
    EXPECT_EQ(OnOffMixedButtonCell::nextState(CheckState::off), CheckState::on);
}

TEST_F(ControlTest, DisclosureCellMetrics) {
    // Both widths fit one sum: the larger of the first two arguments, 20, 12, the larger of the
    // last two, and 8. Here 30 + 20 + 12 + 8 + 8 = 78.
    EXPECT_EQ(DisclosureButton::cellSize(30, 28, 8, 8), QSizeF(78, 22));
    // The larger values now come from the other argument of each pair, 28 and 6, which gives 74.
    EXPECT_EQ(DisclosureButton::cellSize(20, 28, 0, 6), QSizeF(28 + 20 + 12 + 6 + 8, 22));
    // The image keeps 8 from the right edge, 78 - 8 - 8 = 62, and is centred vertically, (22 - 8)
    // / 2 = 7.
    EXPECT_EQ(DisclosureButton::imageRect({78, 22}, {8, 8}), QRectF(62, 7, 8, 8));
    EXPECT_EQ(DisclosureButton::imageRect({78, 22}, {0, 0}), QRectF());
    EXPECT_EQ(DisclosureButton::titleRect({78, 22}, {30, 14}), QRectF(10, 4, 30, 22));
}

// State and hover are independent: the state picks which title would show, and hover decides
// whether it is seen.
TEST_F(ControlTest, DisclosureTitleAppearsOnlyOnHover) {
    DisclosureButton button;
    button.setTitle("Show");
    button.setAlternateTitle("Hide");
    EXPECT_EQ(button.shownTitle(), "Show");
    EXPECT_DOUBLE_EQ(button.presentedTitleOpacity(), 0.0);
    int changes = 0;
    button.stateChanged = [&] { ++changes; };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.state(), DisclosureButton::State::on);
    EXPECT_EQ(button.shownTitle(), "Hide");
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(button.presentedTitleOpacity(), 0.0);  // still hidden until hover

    // The first flag is the hover state and the second asks for an animation. With the second
    // false, as further down, the opacity changes without a clock step.
    button.updateAppearance(true, true);
    EXPECT_TRUE(button.isAnimating());
    clock_->advance(0.1);
    clock_->frame();
    EXPECT_GT(button.presentedTitleOpacity(), 0.0);
    EXPECT_LT(button.presentedTitleOpacity(), 1.0);
    settle();
    EXPECT_DOUBLE_EQ(button.presentedTitleOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(button.presentedBackgroundAlpha(), 1.0);
    button.updateAppearance(true, true);  // already there: nothing starts
    EXPECT_FALSE(button.isAnimating());
    button.updateAppearance(false, false);
    EXPECT_DOUBLE_EQ(button.presentedTitleOpacity(), 0.0);

    button.setState(DisclosureButton::State::mixed);
    // Mixed shares the title of off, so the alternate title belongs to on alone.
    EXPECT_EQ(button.shownTitle(), "Show");
    EXPECT_EQ(changes, 2);
    QTest::mouseClick(&button, Qt::LeftButton);  // a click from mixed goes on
    EXPECT_EQ(button.state(), DisclosureButton::State::on);
}

}  // namespace
}  // namespace korvel
