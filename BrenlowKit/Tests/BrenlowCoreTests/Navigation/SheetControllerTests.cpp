#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetCoordinator.hpp"
#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "NavigationTestSupport.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

enum class Onboarding { daemon, welcome, whatsNew };
std::string describeRoute(Onboarding route) {
    switch (route) {
    case Onboarding::daemon: return "daemon";
    case Onboarding::welcome: return "welcome";
    case Onboarding::whatsNew: return "whatsNew";
    }
    return "?";
}

// A screen whose preferred size is fixed (or empty).
class Sized final : public QWidget {
public:
    Sized(QString title, QSize hint) : hint_(hint) { setWindowTitle(std::move(title)); }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

class SheetControllerTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        window.resize(640, 480);
        host = new QWidget(&window);
        host->setGeometry(window.rect());
    }

    std::unique_ptr<SheetCoordinator> make(RouteList routes = {}) {
        return SheetCoordinator::make(host, std::move(routes), [this](NavigationRouter& router) {
            router.navigationDestination<Onboarding>(NavigationRouter::viewControllerForm, [this](Onboarding route) {
                ++builds;
                const QString title = QString::fromStdString(describeRoute(route));
                return new Sized(title, route == Onboarding::whatsNew ? QSize(0, 200) : QSize(320, 220));
            });
        });
    }
    static QString shownTitle(const SheetCoordinator& c) {
        QDialog* sheet = c.controller->presentedSheet();
        return sheet && sheet->isVisible() ? sheet->windowTitle() : QString();
    }
    /// The user closes the sheet on screen.
    static void closeByUser(const SheetCoordinator& c) {
        ASSERT_NE(c.controller->presentedSheet(), nullptr);
        c.controller->presentedSheet()->reject();
    }

    QWidget window;
    QWidget* host = nullptr;
    int builds = 0;
};

TEST_F(SheetControllerTest, QueuedSheetsComeUpOneAfterTheOtherAsTheUserClosesThem) {
    window.show();
    auto c = make();
    c->show(Onboarding::daemon);
    c->show(Onboarding::welcome);
    c->show(Onboarding::daemon);  // already queued: nothing
    drain();
    EXPECT_EQ(shownTitle(*c), "daemon");
    EXPECT_TRUE(c->controller->presentedSheet()->isModal() || c->controller->presentedSheet()->windowModality() == Qt::WindowModal);
    EXPECT_EQ(c->controller->presentedSheet()->parentWidget(), &window);

    closeByUser(*c);
    drain();
    EXPECT_EQ(c->navigator->routes(), (RouteList{Onboarding::welcome}));
    EXPECT_EQ(shownTitle(*c), "welcome");

    closeByUser(*c);
    drain();
    EXPECT_TRUE(c->navigator->routes().empty());
    EXPECT_EQ(c->controller->presentedSheet(), nullptr);
    EXPECT_EQ(builds, 2);
}

// Removing the route on screen while another waits: the controller closes its own sheet to show the next one,
// and that close must not take the next route off the queue.
TEST_F(SheetControllerTest, DismissingTheFirstOfTwoShowsTheSecondAndKeepsItQueued) {
    window.show();
    auto c = make({Onboarding::daemon, Onboarding::welcome});
    drain();
    ASSERT_EQ(shownTitle(*c), "daemon");
    c->dismiss(Onboarding::daemon);
    drain();
    EXPECT_EQ(c->navigator->routes(), (RouteList{Onboarding::welcome}));
    EXPECT_EQ(shownTitle(*c), "welcome");
    EXPECT_EQ(c->controller->presentedRoute(), AnyRoute(Onboarding::welcome));
}

// The user closes the first sheet just after the application already took its route off: the end belongs to
// a route that is no longer first, so the route now first stays.
TEST_F(SheetControllerTest, AnEndOfASheetWhoseRouteAlreadyLeftDequeuesNothing) {
    window.show();
    auto c = make({Onboarding::daemon, Onboarding::welcome});
    drain();
    c->navigator->popFirst();  // the screen finished itself...
    closeByUser(*c);           // ...and the sheet ends before the queue change is handled
    drain();
    EXPECT_EQ(c->navigator->routes(), (RouteList{Onboarding::welcome}));
    EXPECT_EQ(shownTitle(*c), "welcome");
}

// A screen that closes its own sheet (a SheetView): that end takes its route off the queue as the user's would.
class ClosingScreen final : public QWidget, public SheetView {
public:
    explicit ClosingScreen(QString title) { setWindowTitle(std::move(title)); }
    void setDismissHandler(std::function<void()> handler) override { dismiss = std::move(handler); }
    std::function<void()> dismiss;
};

TEST_F(SheetControllerTest, TheQueuesSheetIsTheOneSheetAndItsScreenCanCloseIt) {
    window.show();
    std::vector<QPointer<ClosingScreen>> screens;
    auto c = SheetCoordinator::make(host, {Onboarding::daemon, Onboarding::welcome}, [&](NavigationRouter& router) {
        router.navigationDestination<Onboarding>(NavigationRouter::viewControllerForm, [&](Onboarding route) {
            auto* screen = new ClosingScreen(QString::fromStdString(describeRoute(route)));
            screens.emplace_back(screen);
            return screen;
        });
    });
    drain();
    auto* sheet = dynamic_cast<SheetWindow*>(c->controller->presentedSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(sheet->content(), screens[0].data());
    ASSERT_TRUE(screens[0]->dismiss) << "the screen was given the way to close its sheet";
    screens[0]->dismiss();
    drain();
    EXPECT_EQ(c->navigator->routes(), (RouteList{Onboarding::welcome}));
    EXPECT_EQ(shownTitle(*c), "welcome");
}

TEST_F(SheetControllerTest, EmptyingTheQueueClosesTheSheet) {
    window.show();
    auto c = make({Onboarding::daemon, Onboarding::welcome});
    drain();
    QPointer<QDialog> sheet = c->controller->presentedSheet();
    c->dismissAll();
    drain();
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_EQ(c->controller->presentedSheet(), nullptr);
    EXPECT_TRUE(c->navigator->routes().empty());
}

TEST_F(SheetControllerTest, AHostWithoutAWindowDefersAndPresentsOnceWhenShown) {
    auto c = make({Onboarding::daemon});
    drain();
    EXPECT_EQ(c->controller->presentedSheet(), nullptr);
    EXPECT_EQ(c->controller->pendingRoute(), AnyRoute(Onboarding::daemon));
    EXPECT_EQ(count("Host view has no window \u2014 deferring route daemon"), 1u);
    window.show();
    drain();
    EXPECT_EQ(shownTitle(*c), "daemon");
    EXPECT_FALSE(c->controller->pendingRoute());
    window.hide();
    window.show();  // a second showing presents nothing again
    drain();
    EXPECT_EQ(count("Presenting sheet for route: daemon"), 1u);
    EXPECT_EQ(builds, 1);
}

TEST_F(SheetControllerTest, ARouteWithdrawnWhileTheHostWasHiddenNeverComesUp) {
    auto c = make();
    c->show(Onboarding::daemon);
    drain();
    ASSERT_EQ(c->controller->pendingRoute(), AnyRoute(Onboarding::daemon));
    c->dismissAll();
    drain();
    EXPECT_FALSE(c->controller->pendingRoute());
    window.show();
    drain();
    EXPECT_EQ(c->controller->presentedSheet(), nullptr);
    EXPECT_EQ(builds, 0);
}

TEST_F(SheetControllerTest, ASheetTakesItsContentsPreferredSizeOr400By300) {
    EXPECT_EQ(SheetController::sheetSize({320, 220}), QSize(320, 220));
    for (QSize empty : {QSize(0, 200), QSize(200, 0), QSize(-1, -1)}) EXPECT_EQ(SheetController::sheetSize(empty), QSize(400, 300));
    window.show();
    auto c = make({Onboarding::whatsNew});
    drain();
    ASSERT_NE(c->controller->presentedSheet(), nullptr);
    EXPECT_EQ(c->controller->presentedSheet()->size(), QSize(400, 300));
    EXPECT_EQ(count("Preferred content size: (400.0, 300.0)"), 1u);
}

// A screen made with its default button before it is in a sheet: the sheet makes that button its own default. It
// has it as the sheet opens (not the first auto-default button, even a hidden one), an auto-default button takes
// it only while it has the focus, and Return presses it again once the focus is elsewhere.
TEST_F(SheetControllerTest, TheButtonTheScreenMadeDefaultIsTheSheetsDefault) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* screen = new QWidget;
    auto* column = new QVBoxLayout(screen);
    auto* field = new QLineEdit(screen);
    auto* hidden = new QPushButton(QStringLiteral("Add"), screen);
    hidden->hide();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), screen);
    auto* ok = new QPushButton(QStringLiteral("OK"), screen);
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(hidden), static_cast<QWidget*>(cancel),
                       static_cast<QWidget*>(ok)})
        column->addWidget(w);
    ok->setDefault(true);
    QPointer<SheetWindow> sheet = presentSheet(host, screen, QString(), QSize(300, 200));
    ASSERT_NE(sheet, nullptr);
    // A window-modal sheet counts as active while its window is: wait for the sheet itself to have the keys.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isActiveWindow(); }));
    const auto defaults = [&] {
        std::vector<QString> found;
        for (auto* button : {hidden, cancel, ok})
            if (button->isDefault()) found.push_back(button->text());
        return found;
    };
    EXPECT_EQ(defaults(), std::vector<QString>{"OK"}) << "as it opens";
    cancel->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(defaults(), std::vector<QString>{"Cancel"}) << "the focused auto-default button";
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(defaults(), std::vector<QString>{"OK"}) << "the focus left Cancel";
    ok->setFocus(Qt::MouseFocusReason);
    ok->setEnabled(false);  // the focus leaves it
    ok->setEnabled(true);
    EXPECT_FALSE(ok->hasFocus());
    EXPECT_EQ(defaults(), std::vector<QString>{"OK"}) << "disabled and enabled again";
    QSignalSpy pressed(ok, &QPushButton::clicked);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1) << "Return presses it";
    if (sheet) delete sheet.data();
}

TEST_F(SheetControllerTest, AReleasedHostPresentsNothing) {
    auto c = make();
    delete host;
    host = nullptr;
    c->show(Onboarding::daemon);
    drain();
    EXPECT_EQ(count("No host controller"), 1u);
    EXPECT_EQ(c->controller->presentedSheet(), nullptr);
}

}  // namespace
}  // namespace brenlow
