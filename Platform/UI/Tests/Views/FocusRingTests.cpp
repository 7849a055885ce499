#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Platform/UI/Views/FocusRing.hpp"

namespace platform {
namespace {

class FocusRingTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

/// A window with a text field and a painted control after it that carries a keyboard ring.
struct RingHost {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QWidget* control = new QWidget(&window);

    RingHost() {
        auto* row = new QHBoxLayout(&window);
        control->setFocusPolicy(Qt::StrongFocus);
        control->setMinimumSize(80, 28);
        KeyboardFocusRing::attach(control, 6);
        row->addWidget(field);
        row->addWidget(control);
        window.resize(260, 60);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void press() {
        const QPoint at = field->geometry().center();
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    }
    bool ringShown() const { return KeyboardFocusRing::of(control)->isShown(); }
};

// The watch for the pointer sees every event of the program while it is installed: only a ring from the keyboard
// needs it, from when it may show until the pointer or a move of the focus ends it.
TEST_F(FocusRingTest, ThePointerIsWatchedOnlyWhileARingFromTheKeyboardMayShow) {
    RingHost host;
    struct Step {
        const char* name;
        std::function<void(RingHost&)> act;
        bool ringShown, watched;
    };
    const std::vector<Step> steps = {
        {"the window opens with the field's focus", [](RingHost& h) { h.field->setFocus(Qt::ActiveWindowFocusReason); },
         false, false},
        {"the mouse gives the control the focus", [](RingHost& h) { h.control->setFocus(Qt::MouseFocusReason); }, false,
         false},
        {"Tab gives it the focus",
         [](RingHost& h) {
             h.field->setFocus(Qt::MouseFocusReason);
             h.control->setFocus(Qt::TabFocusReason);
         },
         true, true},
        {"a press on a place that takes no focus",
         [](RingHost& h) {
             h.field->setFocusPolicy(Qt::NoFocus);
             h.press();
         },
         false, false},
        {"Space on the control", [](RingHost& h) { QTest::keyClick(h.control, Qt::Key_Space); }, true, true},
        {"the mouse moves the focus to the field",
         [](RingHost& h) {
             h.field->setFocusPolicy(Qt::StrongFocus);
             h.field->setFocus(Qt::MouseFocusReason);
         },
         false, false},
        {"Backtab gives the control the focus again", [](RingHost& h) { h.control->setFocus(Qt::BacktabFocusReason); },
         true, true},
        {"the control goes", [](RingHost& h) {
             delete h.control;
             h.control = nullptr;
         },
         false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(host);
        if (host.control) {
            EXPECT_EQ(host.ringShown(), step.ringShown);
        }
        EXPECT_EQ(pointerPressWatched(), step.watched);
    }
}

// Qt moves the focus on with a Tab reason from a control it disables or hides: the control after it wears the ring
// only when the focus that left was the keyboard's, since no key moved it. A press of Run Benchmark turns the
// button off; a press of Remove takes its card away, and the next card's button slides under the pointer.
TEST_F(FocusRingTest, FocusQtPassesOnFromAControlItTakesAwayIsTheKeyboardsOnlyWhenTheLeavingFocusWas) {
    struct Case {
        const char* name;
        bool byKeyboard;  // the first control got its focus and its press from the keyboard
        std::function<void(QWidget&)> takeAway;
        bool ringShown;
    };
    const std::vector<Case> cases = {
        {"clicked, then turned off", false, [](QWidget& w) { w.setEnabled(false); }, false},
        {"clicked, then hidden", false, [](QWidget& w) { w.hide(); }, false},
        {"pressed with Space, then turned off", true, [](QWidget& w) { w.setEnabled(false); }, true},
        {"pressed with Space, then hidden", true, [](QWidget& w) { w.hide(); }, true},
        {"clicked, then Tab", false, [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Tab); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        QWidget* controls[2];
        for (QWidget*& control : controls) {
            control = new QWidget(&window);
            control->setFocusPolicy(Qt::StrongFocus);
            control->setMinimumSize(80, 28);
            KeyboardFocusRing::attach(control, 6);
            row->addWidget(control);
        }
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.byKeyboard) {
            controls[0]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(controls[0], Qt::Key_Space);
        } else {
            QTest::mouseClick(controls[0], Qt::LeftButton, {}, QPoint(10, 10));
        }
        ASSERT_TRUE(controls[0]->hasFocus());
        ASSERT_EQ(KeyboardFocusRing::of(controls[0])->isShown(), c.byKeyboard);
        c.takeAway(*controls[0]);
        ASSERT_TRUE(controls[1]->hasFocus());
        EXPECT_EQ(KeyboardFocusRing::of(controls[1])->isShown(), c.ringShown);
    }
}

// In a window whose only control is the one with the ring, Tab brings the focus back to it without a focus event:
// the key still moved the focus, and the ring shows where it is.
TEST_F(FocusRingTest, TabOnTheWindowsOnlyControlShowsItsRing) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool ringShown;
    };
    const std::vector<Case> cases = {{"Tab", Qt::Key_Tab, Qt::NoModifier, true},
                                     {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, true},
                                     {"Ctrl+Tab, which moves no focus", Qt::Key_Tab, Qt::ControlModifier, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* control = new QWidget(&window);
        control->setFocusPolicy(Qt::StrongFocus);
        control->setGeometry(10, 10, 80, 28);
        KeyboardFocusRing::attach(control, 6);
        window.resize(100, 50);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus(Qt::ActiveWindowFocusReason);  // as the window gives it when it opens
        ASSERT_FALSE(KeyboardFocusRing::of(control)->isShown());
        QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
        EXPECT_TRUE(control->hasFocus());
        EXPECT_EQ(KeyboardFocusRing::of(control)->isShown(), c.ringShown);
        EXPECT_EQ(pointerPressWatched(), c.ringShown);
    }
}

TEST_F(FocusRingTest, AHandlerRunsOnceAtTheNextPressAndTheWatchEndsWhenNoneWaits) {
    QWidget window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto press = [&] {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    };
    struct Case {
        const char* name;
        // Sets the handlers up with two contexts and the log their calls write to.
        std::function<void(QObject* a, std::unique_ptr<QObject>& b, std::string& log)> arm;
        std::string afterFirst, afterSecond;
        bool watchedAfterFirst;
    };
    const std::vector<Case> cases = {
        {"two contexts, each once",
         [](QObject* a, std::unique_ptr<QObject>& b, std::string& log) {
             onNextPointerPress(a, [&log] { log += "a"; });
             onNextPointerPress(b.get(), [&log] { log += "b"; });
         },
         "ab", "ab", false},
        {"the second wait of a context replaces its first",
         [](QObject* a, std::unique_ptr<QObject>&, std::string& log) {
             onNextPointerPress(a, [&log] { log += "1"; });
             onNextPointerPress(a, [&log] { log += "2"; });
         },
         "2", "2", false},
        {"a handler that waits again",
         [](QObject* a, std::unique_ptr<QObject>&, std::string& log) {
             onNextPointerPress(a, [&log, a] {
                 log += "a";
                 onNextPointerPress(a, [&log] { log += "a"; });
             });
         },
         "a", "aa", true},
        {"a context forgotten",
         [](QObject* a, std::unique_ptr<QObject>& b, std::string& log) {
             onNextPointerPress(a, [&log] { log += "a"; });
             onNextPointerPress(b.get(), [&log] { log += "b"; });
             forgetPointerPress(a);
         },
         "b", "b", false},
        {"a context gone",
         [](QObject* a, std::unique_ptr<QObject>& b, std::string& log) {
             onNextPointerPress(a, [&log] { log += "a"; });
             onNextPointerPress(b.get(), [&log] { log += "b"; });
             b.reset();
         },
         "a", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject a;
        auto b = std::make_unique<QObject>();
        std::string log;
        EXPECT_FALSE(pointerPressWatched());
        c.arm(&a, b, log);
        EXPECT_TRUE(pointerPressWatched());
        press();
        EXPECT_EQ(log, c.afterFirst);
        EXPECT_EQ(pointerPressWatched(), c.watchedAfterFirst);
        press();
        EXPECT_EQ(log, c.afterSecond);
        EXPECT_FALSE(pointerPressWatched());
    }
}

TEST_F(FocusRingTest, NoneWaitingForgettingChangesNothingAndAllGoneEndsTheWatch) {
    EXPECT_FALSE(pointerPressWatched());
    QObject a;
    forgetPointerPress(&a);
    EXPECT_FALSE(pointerPressWatched());
    {
        QObject b;
        onNextPointerPress(&b, [] {});
        EXPECT_TRUE(pointerPressWatched());
    }
    EXPECT_FALSE(pointerPressWatched());
}

}  // namespace
}  // namespace platform
