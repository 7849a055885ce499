/*
 * Runs one set of focus, key and accessibility checks over several painted button classes, so that
 * they behave alike whatever their own way of reporting a press. Each test walks the table from
 * cases() and builds a fresh Host per entry, which puts the button in a real, active window behind
 * a text field. The tests then move the focus by key, mouse or reason, and look at the
 * KeyboardFocusRing, at a grabbed pixel or at the press counter. The window has to be active
 * before focus is judged, so Host waits for that in its constructor.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "Korvel/Legacy/LegacyUI/Views/FlatButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/New/MonitorPage/MonitorPage.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {
namespace {

class PaintedButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A QApplication must exist before the first widget is made, and a process may hold only
        // one, so an existing instance is kept. It takes argc by reference and uses argv for as
        // long as it lives, hence the statics.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "PaintedButtonFocusTests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

/// One painted button class: how to make one whose activation counts into `presses`, and the name it reads as.
struct Case {
    const char* name;
    // The parent owns the returned widget. The button keeps the `presses` pointer, so the counter
    // must stay valid for as long as the button can be activated.
    std::function<QWidget*(QWidget* parent, int* presses)> make;
    QString accessibleName;
};

std::vector<Case> cases() {
    return {
        {"toolbar text button",
         [](QWidget* parent, int* presses) { return brenlow::ToolbarButton::text("Share", [presses] { ++*presses; }, parent); },
         "Share"},
        {"toolbar symbol button",
         [](QWidget* parent, int* presses) {
             auto* button = brenlow::ToolbarButton::symbol("chevron.left", [presses] { ++*presses; }, parent);
             // A symbol button is given no text here, so its accessible name has to be set by
             // hand.
             button->setAccessibleName("Back");
             return button;
         },
         "Back"},
        {"monitor page button",
         [](QWidget* parent, int* presses) {
             auto* button = new MonitorPageButton("play.fill", "Start Monitor", false, parent);
             QObject::connect(button, &QAbstractButton::clicked, [presses] { ++*presses; });
             return button;
         },
         "Start Monitor"},
        {"product button",
         [](QWidget* parent, int* presses) {
             auto* button = new KorvelButtonView(parent);
             button->setTitle(QString("Remove"));
             button->action = [presses] { ++*presses; };
             return button;
         },
         "Remove"},
        {"flat button",
         [](QWidget* parent, int* presses) {
             auto* button = new FlatButton(parent);
             button->setTitle("Scan");
             QObject::connect(button, &FlatButton::triggered, [presses] { ++*presses; });
             return button;
         },
         "Scan"},
    };
}

/// A window with a text field before the button, so that Tab moves the focus onto it.
struct Host {
    // Owns the field and the button as child widgets, so the two raw pointers below are never
    // deleted here.
    QWidget window;
    QLineEdit* field;
    QWidget* button;
    int presses = 0;

    explicit Host(const Case& c) {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(10, 10, 10, 10);
        field = new QLineEdit(&window);
        button = c.make(&window, &presses);
        button->setMinimumSize(90, 28);
        row->addWidget(field);
        row->addWidget(button);
        window.resize(260, 60);
        window.show();
        window.activateWindow();
        // gtest's ASSERT macros cannot be used in a constructor, so a window that stays inactive
        // is recorded as a failure but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /// The colour drawn half a point inside the button's left edge, halfway down.
    QColor leftEdge() {
        const QImage shot = window.grab().toImage();
        // The button is a direct child of the window, so its geometry is already in the
        // coordinates of the grabbed image. For a height of 28 the sample lies 14 rows below the
        // top, clear of the corners.
        const QPoint edge = button->geometry().topLeft() + QPoint(0, button->height() / 2);
        return shot.pixelColor(edge);
    }
};

// Compares channel by channel and ignores alpha. Red values of 200 and 161 are near (39 apart),
// 200 and 160 are not.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(PaintedButtonTest, TabFocusShowsTheAccentRingAtTheEdge) {
    const QColor accent = platform::AppearanceService::shared().appearance().accent;
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        host.field->setFocus(Qt::OtherFocusReason);
        const QColor before = host.leftEdge();
        // Without this check a button that always paints its edge in the accent colour would pass
        // the one after Tab.
        EXPECT_FALSE(near(before, accent)) << before.name().toStdString();
        QTest::keyClick(host.field, Qt::Key_Tab);
        ASSERT_TRUE(host.button->hasFocus());
        auto* ring = platform::KeyboardFocusRing::of(host.button);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isShown());
        const QColor edge = host.leftEdge();
        EXPECT_TRUE(near(edge, accent)) << edge.name().toStdString() << " for " << accent.name().toStdString();
    }
}

TEST_F(PaintedButtonTest, MouseFocusShowsNoRing) {
    const QColor accent = platform::AppearanceService::shared().appearance().accent;
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        host.button->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(host.button->hasFocus());
        EXPECT_FALSE(platform::KeyboardFocusRing::of(host.button)->isShown());
        EXPECT_FALSE(near(host.leftEdge(), accent));
        // Keyboard focus first, then a click on the button: the ring goes.
        host.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(host.field, Qt::Key_Tab);
        ASSERT_TRUE(platform::KeyboardFocusRing::of(host.button)->isShown());
        // The ring is checked between press and release, so it has to go on the press itself and
        // not on the finished click.
        QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(platform::KeyboardFocusRing::of(host.button)->isShown());
        QTest::mouseRelease(host.button, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

// The user goes back to the mouse somewhere else (a page's empty space, which takes no focus): the focus stays
// on the button, its ring goes until the keyboard is used again.
TEST_F(PaintedButtonTest, APressAnywhereInTheProgramHidesTheRing) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        host.field->setFocusPolicy(Qt::NoFocus);  // the press below lands on a place that takes no focus
        host.button->setFocus(Qt::TabFocusReason);
        auto* ring = platform::KeyboardFocusRing::of(host.button);
        ASSERT_TRUE(ring->isShown());
        // Sent to the native window, not to a widget, so that Qt finds the target by position as
        // it does for real input. The field's geometry is in window coordinates, which is what
        // this call expects.
        QTest::mousePress(host.window.windowHandle(), Qt::LeftButton, {}, host.field->geometry().center());
        QTest::mouseRelease(host.window.windowHandle(), Qt::LeftButton, {}, host.field->geometry().center());
        EXPECT_TRUE(host.button->hasFocus());
        EXPECT_FALSE(ring->isShown());
        QTest::keyClick(host.button, Qt::Key_Space);
        EXPECT_TRUE(ring->isShown()) << "the keyboard brings it back";
    }
}

TEST_F(PaintedButtonTest, FocusFromTheWindowBecomingActiveShowsNoRing) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        host.button->setFocus(Qt::ActiveWindowFocusReason);
        ASSERT_TRUE(host.button->hasFocus());
        EXPECT_FALSE(platform::KeyboardFocusRing::of(host.button)->isShown());
        QTest::keyClick(host.button, Qt::Key_Space);  // a key on it shows the ring, as Tab would
        EXPECT_TRUE(platform::KeyboardFocusRing::of(host.button)->isShown());
    }
}

TEST_F(PaintedButtonTest, SpaceActivatesTheFocusedButton) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        host.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(host.field, Qt::Key_Tab);
        ASSERT_TRUE(host.button->hasFocus());
        QTest::keyClick(host.button, Qt::Key_Space);
        // A key click is a press and a release; a button that acted on both would count 2.
        EXPECT_EQ(host.presses, 1);
    }
}

TEST_F(PaintedButtonTest, ReadsAsANamedPushButton) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Host host(c);
        // Qt keeps ownership of the returned interface, so it is not deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(host.button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::PushButton);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.accessibleName);
        // Qt's own buttons press through a delayed click; the painted widgets press at once.
        if (!qobject_cast<QAbstractButton*>(host.button)) {
            auto* action = accessible->actionInterface();
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // The counter is read straight after this call with no event processing between, so
            // the press must take effect before doAction returns.
            action->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(host.presses, 1);
        }
    }
}

}  // namespace
}  // namespace korvel
