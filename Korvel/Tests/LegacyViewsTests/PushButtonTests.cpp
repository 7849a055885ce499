/*
 * Sends mouse events to KorvelButtonView and steps a test clock under AnimatingTextField. The
 * button tests follow a press that is dragged out, brought back, released or cut off by disabling,
 * and read the highlight, the number of actions and the resolved colours. The text test overlaps
 * animated changes and reads the presented alpha to see which of them takes effect. The fixture
 * installs its clock as the shared one before each test and removes it afterwards, so the fades do
 * not wait for real time.
 */
#include <memory>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

class PushButtonTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication refers to these for its whole life, so they must not be locals of the
            // function.
            static int argc = 1;
            static char name[] = "PushButtonTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { platform::AnimationClock::setShared(clock_); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    void advance(double seconds) {
        clock_->advance(seconds);
        clock_->frame();
    }
    static void move(QWidget& widget, QPoint to) {
        // A move has no button of its own, hence NoButton, while LeftButton says which button is
        // still held; together they make a drag. The event goes straight to the widget, so a
        // position outside it arrives as well.
        QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(widget.mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

TEST_F(PushButtonTest, StylesAndSizesSetColoursAndHeight) {
    using platform::SystemColor;
    using platform::systemcolor::resolve;
    KorvelButtonView button;
    EXPECT_EQ(button.height(), 30);
    EXPECT_DOUBLE_EQ(button.cornerRadius, 8);
    EXPECT_DOUBLE_EQ(button.borderWidth, 1);
    // The expected colours are resolved when the test runs, so the comparison does not depend on
    // the appearance in use.
    EXPECT_EQ(button.fillColor(), resolve(SystemColor::control));
    EXPECT_EQ(button.borderColor->resolve(), resolve(SystemColor::separator));
    button.setSize(KorvelButtonView::Size::large);
    EXPECT_EQ(button.height(), 32);
    button.setStyle(KorvelButtonView::Style::primary);
    EXPECT_DOUBLE_EQ(button.borderWidth, 0);
    EXPECT_EQ(button.fillColor(), resolve(SystemColor::controlAccent));
    button.setStyle(KorvelButtonView::Style::destructive);
    EXPECT_EQ(button.fillColor(), resolve(SystemColor::systemRed));
    // No title clears the text instead of leaving the earlier one in place.
    button.setTitle(std::nullopt);
    EXPECT_EQ(button.textField()->text(), "");
    button.setTitle(QString("Run Benchmark"));
    EXPECT_EQ(button.textField()->text(), "Run Benchmark");
}

TEST_F(PushButtonTest, TheActionRunsOnlyForAReleaseInside) {
    KorvelButtonView button;
    button.resize(120, 30);
    int actions = 0;
    button.action = [&] { ++actions; };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button.isHighlighted());
    // x = 300 lies outside the width of 120 set above. The highlight drops, and a release out
    // there must not run the action.
    move(button, QPoint(300, 10));
    EXPECT_FALSE(button.isHighlighted());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(actions, 0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    move(button, QPoint(300, 10));
    // Leaving does not end the press: coming back before the release lights the button again and
    // the action counts.
    move(button, QPoint(20, 10));
    EXPECT_TRUE(button.isHighlighted());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button.isHighlighted());
    EXPECT_FALSE(button.isMouseDown());
}

TEST_F(PushButtonTest, ADisabledButtonIsDimmedAndIgnoresPresses) {
    KorvelButtonView button;
    int actions = 0;
    button.action = [&] { ++actions; };
    // The press is left open on purpose, so that setEnabled(false) meets a highlighted button.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    button.setEnabled(false);
    EXPECT_FALSE(button.isHighlighted());  // disabling clears the highlight
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 0);
    // Ends the test here if there is no fill, because the next line dereferences it.
    ASSERT_TRUE(button.fillColor().has_value());
    EXPECT_NEAR(button.fillColor()->alphaF(), 0.35, 0.01);
    button.setEnabled(true);
    // The dimming must not have overwritten backgroundColor, or the full colour could not come
    // back.
    EXPECT_EQ(button.fillColor(), button.backgroundColor->resolve());
}

TEST_F(PushButtonTest, OnlyTheLatestTextChangeFadesBackIn) {
    AnimatingTextField field;
    field.setText("one");
    field.changeStringValue("one", true, 1.0);
    EXPECT_DOUBLE_EQ(field.presentedAlpha(), 1.0);  // the same text: nothing happens
    field.changeStringValue("two", true, 1.0);
    advance(0.1);
    field.changeStringValue("three", true, 1.0);
    // 0.3 s after the change to "three" and 0.4 s after the one to "two". The first change must
    // not bring the field back to full alpha on its own schedule.
    advance(0.3);
    EXPECT_LT(field.presentedAlpha(), 1.0);
    advance(0.3);  // the second fade-out has ended: its text is in and it fades back in
    EXPECT_EQ(field.text(), "three");
    advance(1.0);
    EXPECT_DOUBLE_EQ(field.presentedAlpha(), 1.0);

    field.changeStringValue("four", true, 1.0);
    // Cancelling keeps the text change but drops the fade-in: the new text arrives and stays
    // invisible.
    field.cancelAnimation();
    advance(1.0);
    EXPECT_EQ(field.text(), "four");
    EXPECT_DOUBLE_EQ(field.presentedAlpha(), 0.0);  // cancelled: stays faded out
    // Without animation the text is in place on return, with no clock step.
    field.changeStringValue("five", false, 1.0);
    EXPECT_EQ(field.text(), "five");
}

}  // namespace
}  // namespace korvel
