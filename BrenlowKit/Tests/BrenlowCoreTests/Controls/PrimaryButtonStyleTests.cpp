/*
 * Tests the primary button's look, size, press animation and keyboard use. The look is checked
 * first as plain numbers for given states, then as pixels grabbed from a window. The fixture turns
 * animation on and installs a test clock as the shared one before each test, so a press is moved
 * along by advance instead of by waiting. Both are undone afterwards, because they reach beyond
 * the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {
namespace {

class PrimaryButtonStyleTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QApplication goes on referring to argc and argv after this function
        // returns.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The press is eased with animation on, whatever KORVEL_ANIMATIONS of the run says.
    void SetUp() override {
        motion_ = std::make_unique<platform::ScopedMotionPreference>(true);
        platform::AnimationClock::setShared(clock);
    }
    void TearDown() override {
        // Takes the test clock out of shared use before the fixture that made it goes away, so
        // that later tests do not run on a clock nobody advances.
        platform::AnimationClock::setShared(nullptr);
        motion_.reset();
    }
    // Held by pointer so that the preference can begin in SetUp and end in TearDown, which a block
    // scope could not span.
    std::unique_ptr<platform::ScopedMotionPreference> motion_;

    // A window holding one primary button in a layout, `width` wide.
    QPushButton* primaryIn(QWidget& window, int width, const QString& title = QStringLiteral("Continue")) {
        window.setStyle(&style);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        // Created without a parent; adding it to the window's layout makes the window its parent
        // and owner, so the returned pointer is good for as long as the window lives.
        auto* button = new QPushButton(title);
        button->setStyle(&style);
        PrimaryButtonStyle::apply(*button);
        layout->addWidget(button);
        window.resize(width, 80);
        window.show();
        return button;
    }
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }

    // The windows are locals of the test bodies and so are destroyed before the fixture's members.
    // The style therefore outlives the widgets that borrow it.
    ControlStyle style;
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
};

TEST_F(PrimaryButtonStyleTest, TheLookOfEachState) {
    platform::AppearanceScope scope(platform::Appearance::light());
    const QColor blue = platform::systemcolor::resolve(platform::SystemColor::systemBlue);
    struct Case {
        bool enabled;
        double pressed;
        double scale, brightness, opacity;
        int labelAlpha;
        bool shadow;
    };
    // For an enabled button the scale is 1 - 0.05 * pressed and the brightness -0.2 * pressed, so
    // half pressed gives 0.975 and -0.1. The disabled rows are equal whatever the press. A label
    // alpha of 178 is about 0.7 of 255, hence the tolerance of 1 below.
    const Case cases[] = {
        {true, 0, 1, 0, 1, 255, true},
        {true, 1, 0.95, -0.2, 1, 255, true},
        {true, 0.5, 0.975, -0.1, 1, 255, true},
        {false, 0, 1, 0, 0.8, 178, false},
        {false, 1, 1, 0, 0.8, 178, false},  // a disabled button never looks pressed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " pressed " << c.pressed);
        const auto look = PrimaryButtonStyle::look(c.enabled, c.pressed);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
        EXPECT_DOUBLE_EQ(look.brightness, c.brightness);
        EXPECT_DOUBLE_EQ(look.opacity, c.opacity);
        EXPECT_NEAR(look.label.alpha(), c.labelAlpha, 1);
        EXPECT_EQ(look.shadow.alpha() > 0, c.shadow);
        if (c.enabled) {
            EXPECT_EQ(look.top, blue);
            // rgb() leaves the alpha out: the gradient ends in the same blue, only faded to 0.8.
            EXPECT_EQ(look.bottom.rgb(), blue.rgb());
            EXPECT_NEAR(look.bottom.alphaF(), 0.8, 0.01);
            EXPECT_NEAR(look.shadow.alphaF(), 0.3, 0.01);
            EXPECT_NEAR(look.rim.alphaF(), 0.08, 0.01);
        } else {
            // The label colour has an alpha of its own, so the wash is 0.22 of that alpha and not
            // 0.22 outright.
            EXPECT_NEAR(look.top.alphaF(), 0.22 * platform::systemcolor::resolve(platform::SystemColor::secondaryLabel).alphaF(), 0.01);
            EXPECT_NEAR(look.rim.alphaF(), 0.04, 0.01);
        }
    }
}

TEST_F(PrimaryButtonStyleTest, FillsTheWidthItIsOfferedAtTheFixedHeight) {
    QWidget window;
    auto* button = primaryIn(window, 320);
    EXPECT_EQ(button->height(), PrimaryButtonStyle::height);
    // The window's 320 less a margin of 10 on either side.
    EXPECT_EQ(button->width(), 300);
    button->setMaximumWidth(200);
    // The layout could now offer 321 - 20 = 301, but the button's own maximum of 200 wins. The
    // events are processed because the layout is redone when they arrive.
    window.resize(321, 80);
    QApplication::processEvents();
    EXPECT_EQ(button->width(), 200);
}

TEST_F(PrimaryButtonStyleTest, APressShrinksAndDarkensOverATenthOfASecondAndReleasesTheSameWay) {
    QWidget window;
    auto* button = primaryIn(window, 320);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(150, 22));
    // The clock has not moved since the press, so the animation is still at its start.
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle::pressAmount(button), 0);
    clock->advance(0.05);
    const double halfway = PrimaryButtonStyle::pressAmount(button);
    // Wide bounds rule out a jump to either end without fixing the exact easing curve.
    EXPECT_GT(halfway, 0.2);
    EXPECT_LT(halfway, 0.8);
    // 0.05 + 0.06 = 0.11 goes just past the tenth of a second, so the end does not hang on an
    // exact floating-point sum.
    clock->advance(0.06);
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle::pressAmount(button), 1);

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 22));
    // The click counts on release, before the animation back has run.
    EXPECT_EQ(clicks, 1);
    clock->advance(0.11);
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle::pressAmount(button), 0);
}

TEST_F(PrimaryButtonStyleTest, ADisabledButtonIgnoresPressesAndKeepsItsSize) {
    QWidget window;
    auto* button = primaryIn(window, 320);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setEnabled(false);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(150, 22));
    // Twice the length of the animation, so a press that had begun would have reached 1 by now.
    clock->advance(0.2);
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle::pressAmount(button), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 22));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PrimaryButtonStyleTest, TheWholeRectangleTakesClicksEvenAtTheRoundedCorners) {
    QWidget window;
    auto* button = primaryIn(window, 320);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // The first and last pixels of the rectangle lie outside the rounded face, yet both must
    // click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 1, button->height() - 1));
    EXPECT_EQ(clicks, 2);
}

TEST_F(PrimaryButtonStyleTest, TheFaceIsBlueWhenEnabledGreyWhenDisabledAndRounded) {
    platform::AppearanceScope scope(platform::Appearance::light());
    QWidget window;
    // A known white behind the button lets the shadow be told from the page, and its absence be
    // checked as exact equality.
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    // The empty title keeps letters away from the sampled points, above all the middle one at
    // (150, 22).
    auto* button = primaryIn(window, 320, QString());
    const QColor blue = platform::systemcolor::resolve(platform::SystemColor::systemBlue);
    const QPoint origin = button->geometry().topLeft();
    QImage image = window.grab().toImage();
    EXPECT_LT(distance(image.pixelColor(origin + QPoint(150, 3)), blue), 20) << "the top of the gradient";
    EXPECT_GT(distance(image.pixelColor(origin), blue), 200) << "the corner is rounded off";
    EXPECT_GT(distance(image.pixelColor(origin + QPoint(150, 46)), QColor(Qt::white)), 4) << "the shadow below";

    button->setEnabled(false);
    image = window.grab().toImage();
    const QColor disabled = image.pixelColor(origin + QPoint(150, 22));
    EXPECT_GT(distance(disabled, blue), 150);
    EXPECT_LT(std::abs(disabled.red() - disabled.blue()), 30) << "a grey wash";
    EXPECT_EQ(image.pixelColor(origin + QPoint(150, 46)), QColor(Qt::white)) << "no shadow";
}

TEST_F(PrimaryButtonStyleTest, ReachedByTabShowsTheRingActivatesWithSpaceAndReadsAsAPushButton) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* button = primaryIn(window, 320);
    // With two controls in the window, Tab from the first reaches the primary button whatever the
    // tab order is.
    static_cast<QBoxLayout*>(window.layout())->insertWidget(0, before);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    auto* ring = platform::KeyboardFocusRing::of(button);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isShown());

    // A key click is a press and a release, and a push button activates on the release.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);

    // The styled widget is still a QPushButton, so Qt's own accessible interface supplies the role
    // and takes the name from the title.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Continue"));
}

}  // namespace
}  // namespace brenlow
