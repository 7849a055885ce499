/*
 * Checks the menus built for a window, the keys and the menu button that go with them, the problem
 * report box and the about window. Most tests build a fresh menu, find entries by their text
 * through the two helpers below, and then compare texts, separators and shortcuts or trigger an
 * entry and look at the window. The tests that send Tab or F11 first show the window and wait
 * until it is active, because focus and shortcuts depend on that. The about test works on a shared
 * controller, so it closes the windows it opened.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "BrenlowProduct/About/AboutView.hpp"
#include "BrenlowProduct/About/AcknowledgementsView.hpp"
#include "Korvel/New/AppMenu.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

#include <QPushButton>

namespace korvel {
namespace {

// Separators are left out, so an index into the result counts entries only and does not match an
// index into actions().
QStringList titles(const QMenu& menu) {
    QStringList found;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) found << action->text();
    return found;
}

// Looks at the direct entries only and needs the exact text. The result is null when no entry has
// that text or the one that has it opens no menu, so callers check it before use.
const QMenu* submenu(const QMenu& menu, const QString& title) {
    for (const QAction* action : menu.actions())
        if (action->menu() && action->text() == title) return action->menu();
    return nullptr;
}

TEST(AppMenuTest, OffersOnlyWhatActsHereInLinuxWords) {
    QWidget window;
    window.resize(400, 300);
    // Declared after the window, the menu is deleted first. If the window is its parent, it is
    // then already gone from the window's children and is not deleted twice.
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const auto top = titles(*menu);
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(top.size(), 3);
    EXPECT_FALSE(top.contains("Edit")) << "an Edit menu with nothing to edit";
    EXPECT_EQ(top[1], "Window");
    EXPECT_EQ(top[2], "Help");
    const auto* windows = submenu(*menu, "Window");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(titles(*windows), (QStringList{"Close", "Minimize", "Maximize", "Full Screen"}));
    const auto* app = submenu(*menu, top[0]);
    ASSERT_NE(app, nullptr);
    // The program's name is taken from the first menu's own title, so these texts must agree with
    // that title whatever it is.
    EXPECT_EQ(titles(*app), (QStringList{"About " + top[0], "Settings…", "Check for Updates…", "Hide " + top[0],
                                         "Quit " + top[0]}));
    // The groups of the application menu: about; settings and updates; hiding; quitting.
    QStringList shape;
    // titles() hides separators, so the grouping is checked on its own: five entries with three
    // separators between their groups.
    for (const QAction* action : app->actions()) shape << (action->isSeparator() ? "-" : "item");
    EXPECT_EQ(shape, (QStringList{"item", "-", "item", "item", "-", "item", "-", "item"}));

    window.showMaximized();
    // A second menu is built because the third entry's text is expected to match the window's
    // state at the time of building: "Maximize" before, "Restore" once the window is maximized.
    std::unique_ptr<QMenu> again(AppMenu::buildMainMenu(&window));
    EXPECT_EQ(titles(*submenu(*again, "Window")), (QStringList{"Close", "Minimize", "Restore", "Full Screen"}));
}

TEST(AppMenuTest, HideMinimisesTheWindow) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const QMenu* app = menu->actions().front()->menu();
    ASSERT_NE(app, nullptr);
    QAction* hide = nullptr;
    for (QAction* action : app->actions())
        if (action->text().startsWith("Hide ")) hide = action;
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->shortcut(), QKeySequence("Ctrl+H"));
    hide->trigger();
    // The window state is a set of flags, so the minimized bit is tested by itself and other bits
    // may be set beside it.
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
}

// The title bar's menu button is reached by Tab like the strip's other buttons and wears the one ring then.
TEST(AppMenuTest, TheMenuButtonTakesTabFocusAndShowsTheKeyboardRing) {
    QWidget window;
    auto* before = new QLineEdit(&window);  // the strip's control before it
    QAbstractButton* button = AppMenu::makeMenuButton(&window);
    // Giving the button its parent after the line edit was created puts it later in the focus
    // chain, so one Tab from the line edit reaches it.
    button->setParent(&window);
    button->move(120, 10);
    EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    window.resize(200, 60);
    window.show();
    window.activateWindow();
    // A widget only has the keyboard focus while its window is active; without this wait
    // hasFocus() below could still be false.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* ring = platform::KeyboardFocusRing::of(button);
    ASSERT_NE(ring, nullptr);
    // The starting focus is set with a neutral reason, so it is the Tab press alone that moves the
    // focus to the button as a keyboard user would.
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(ring->isShown());
}

TEST(AppMenuTest, HelpOffersTheSystemReportExport) {
    QWidget window;
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const auto* help = submenu(*menu, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(titles(*help), (QStringList{"Open Website", "Report a Problem", "Export System Report…"}));
    // The export is the last entry, which the shape below confirms, so back() finds it without a
    // search.
    EXPECT_EQ(help->actions().back()->shortcut(), QKeySequence("Ctrl+Shift+R"));
    // The export stands apart from the two ways to reach us.
    QStringList shape;
    for (const QAction* action : help->actions()) shape << (action->isSeparator() ? "-" : "item");
    EXPECT_EQ(shape, (QStringList{"item", "item", "-", "item"}));
}

// F11 enters and leaves full screen whatever the desktop's own keys are (Qt knows none under a bare X11 session);
// a desktop's own keys still work beside it.
TEST(AppMenuTest, FullScreenIsF11BesideTheDesktopsOwnKeys) {
    const QKeySequence f11(Qt::Key_F11);
    struct Case {
        const char* desktop;
        QList<QKeySequence> own, expected;
    };
    // F11 comes first and appears once: Ctrl+Shift+F with F11 becomes F11, Ctrl+Shift+F, not a
    // list of three. With no keys from the desktop, F11 is the only one.
    for (const auto& c : {Case{"bare X11", {}, {f11}},
                          Case{"one with F11", {QKeySequence("Ctrl+Shift+F"), f11}, {f11, QKeySequence("Ctrl+Shift+F")}},
                          Case{"one with another key", {QKeySequence("Ctrl+F11")}, {f11, QKeySequence("Ctrl+F11")}}}) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(AppMenu::fullScreenKeys(c.own), c.expected);
    }
}

TEST(AppMenuTest, FullScreenAnswersF11FromTheMenuAndTheWindow) {
    QWidget window;
    window.resize(400, 300);
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const auto* windows = submenu(*menu, "Window");
    ASSERT_NE(windows, nullptr);
    const QAction* fullScreen = nullptr;
    for (const QAction* action : windows->actions())
        if (action->text() == "Full Screen") fullScreen = action;
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_TRUE(fullScreen->shortcuts().contains(QKeySequence(Qt::Key_F11))) << fullScreen->shortcut().toString().toStdString();
    // shortcut() returns the first of an action's shortcuts, so this also fixes the order and not
    // just the presence of F11.
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11)) << "the menu shows F11";

    AppMenu::installShortcuts(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the window while no menu is open. The same key is sent twice, since one
    // shortcut must both enter and leave full screen.
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_TRUE(window.isFullScreen());
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_FALSE(window.isFullScreen());
}

TEST(AppMenuTest, ReportingAProblemAsksOverTheWindowWithoutWaiting) {
    QWidget window;
    window.resize(500, 400);
    window.show();
    // Each round dismisses the box in another way. Space only selects the branch that clicks
    // Cancel and is never sent as a key. The second round also shows that the question can be
    // asked again after it was dismissed.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space}) {
        EXPECT_TRUE(testsupport::returnsWithoutWaiting([&] { AppMenu::reportAProblem(&window); }));
        // The box is looked up after the call has returned, so finding it proves that it is still
        // open and belongs to the window.
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), "Report a Problem");
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Save Logs");
        auto* cancel = testsupport::buttonReading(*box, "Cancel");
        ASSERT_NE(cancel, nullptr);
        // Escape, or Cancel pressed: nothing more is asked.
        if (key == Qt::Key_Escape)
            QTest::keyClick(box, key);
        else
            cancel->click();
        // An object given to deleteLater() goes away only when its deferred delete event is
        // handled. No event loop runs here, so those events are sent by hand before the window is
        // searched again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
        EXPECT_TRUE(testsupport::shownMessageBoxes().empty());
    }
}

TEST(AppMenuTest, AboutShowsTheProgramsWindowWithItsAcknowledgements) {
    AppMenu::showAbout();
    auto* view = brenlow::AboutWindowController::shared().view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->acknowledgementsButton()->isVisible());
    EXPECT_EQ(view->acknowledgementsButton()->text(), "Acknowledgements");
    EXPECT_EQ(view->websiteButton()->text(), "Visit Website");
    view->openAcknowledgements();
    auto* list = view->acknowledgementsView();
    ASSERT_NE(list, nullptr);
    // The text is optional and is dereferenced below, so the test has to stop here when there is
    // none.
    ASSERT_TRUE(list->text().has_value());
    // The libraries the programs link, each with its licence.
    for (const char* line : {"Qt 6", "LGPL-3.0", "cmark-gfm", "libzip", "libsystemd", "SQLite"})
        EXPECT_NE(list->text()->find(line), std::string::npos) << line;
    // The controller is shared and outlives this test, so both windows are closed to keep them
    // from staying open during later tests.
    view->acknowledgementsWindow()->close();
    brenlow::AboutWindowController::shared().window()->close();
}

}  // namespace
}  // namespace korvel
