/*
 * Feeds route lists to a SplitViewCoordinator and checks the panes that its controller lays out in
 * a QSplitter. A change to the routes goes through the coordinator or its navigator, drain() lets
 * the queued work run, and only then are titles, widths and the build count read. The build count
 * tells a kept pane from one made again. The last two tests cover the view that hosts a
 * coordinator and the lookup of a coordinator through a widget's ancestors.
 */
#include <QSplitter>
#include <QVBoxLayout>

#include "BrenlowCore/Navigation/SplitViewController.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "Platform/UI/Views/Environment.hpp"
#include "NavigationTestSupport.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

class SplitViewControllerTest : public NavigationTest {
protected:
    // Shows the controller alone in a 900 by 500 window with no margins, so the widths the tests
    // add up come to exactly 900. Call it once per test, because a widget takes a single layout.
    // It drains before returning, so the panes are already there.
    std::unique_ptr<SplitViewCoordinator> make(RouteList routes) {
        auto c = std::make_unique<SplitViewCoordinator>(std::move(routes), [this](NavigationRouter& router) {
            router.navigationDestination<std::string>([this](const std::string& name) {
                ++builds;
                return screen(QString::fromStdString(name));
            });
        });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(c->controller);
        window.resize(900, 500);
        window.show();
        drain();
        return c;
    }
    // Titles come from the splitter's own widgets, left to right, so they show the order on screen
    // and not just the route list. A widget that is no HostingController reads as "?".
    static std::vector<QString> panes(const SplitViewCoordinator& c) {
        std::vector<QString> titles;
        QSplitter* split = c.controller->splitView();
        for (int i = 0; i < split->count(); ++i) {
            auto* hosting = dynamic_cast<HostingController*>(split->widget(i));
            titles.push_back(hosting ? hosting->rootView()->windowTitle() : QString("?"));
        }
        return titles;
    }

    QWidget window;
    int builds = 0;
};

TEST_F(SplitViewControllerTest, TheFirstPaneIsAFixedColumnAndTheOthersShareTheRest) {
    auto c = make({std::string("sidebar"), std::string("list"), std::string("detail")});
    EXPECT_EQ(panes(*c), (std::vector<QString>{"sidebar", "list", "detail"}));
    QSplitter* split = c->controller->splitView();
    EXPECT_EQ(split->widget(0)->width(), 200);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the later panes can grow but not shrink
    // below 200.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(split->widget(i)->width(), 200);
        EXPECT_EQ(split->widget(i)->maximumWidth(), QWIDGETSIZE_MAX);
        EXPECT_FALSE(split->isCollapsible(i));
    }
    // The panes and both handles must fill the window: with handles h wide, the two later panes
    // share 700 - 2h.
    EXPECT_EQ(split->widget(1)->width() + split->widget(2)->width() + 200 + 2 * split->handleWidth(), 900);
}

TEST_F(SplitViewControllerTest, ListEditsKeepThePanesOfRoutesThatStay) {
    auto c = make({std::string("a"), std::string("b"), std::string("c")});
    QWidget* a = c->controller->pane(std::string("a"));
    QWidget* b = c->controller->pane(std::string("b"));
    c->replace(2, std::string("d"));
    drain();
    EXPECT_EQ(panes(*c), (std::vector<QString>{"a", "b", "d"}));
    EXPECT_EQ(c->controller->pane(std::string("a")), a);
    EXPECT_EQ(c->controller->pane(std::string("b")), b);
    // Three builds for a, b and c, and one for d: the panes that stayed were not built again.
    EXPECT_EQ(builds, 4);

    c->navigator->setRoutes(c->navigator->routes());  // the same list again
    drain();
    EXPECT_EQ(builds, 4);

    c->remove(0L);
    drain();
    EXPECT_EQ(panes(*c), (std::vector<QString>{"b", "d"}));
    EXPECT_EQ(b->minimumWidth(), 200);  // built as a later pane, it keeps its limits
    EXPECT_EQ(b->maximumWidth(), QWIDGETSIZE_MAX);
}

// The first occurrence decides the place: a, b, a gives a, b, and the second a adds nothing.
TEST_F(SplitViewControllerTest, ARouteListedTwiceGetsOnePane) {
    auto c = make({std::string("a"), std::string("b"), std::string("a")});
    EXPECT_EQ(panes(*c), (std::vector<QString>{"a", "b"}));
}

TEST_F(SplitViewControllerTest, TheToolbarFollowsTheSecondPanesLeftEdge) {
    Toolbar toolbar;
    // Attached before make(), so the toolbar is already there when the first list is laid out.
    setAttachedToolbar(&window, &toolbar);
    auto c = make({std::string("a")});
    EXPECT_FALSE(toolbar.model().leading.get());  // one pane: left as it is
    c->append(std::string("b"));
    drain();
    QWidget* second = c->controller->splitView()->widget(1);
    // The leading inset is optional, so it must be known to hold a value before the lines below
    // dereference it.
    ASSERT_TRUE(toolbar.model().leading.get());
    // The inset is in the window's coordinates, hence mapTo() and not the pane's x within the
    // splitter.
    EXPECT_EQ(*toolbar.model().leading.get(), second->mapTo(&window, QPoint()).x());
    EXPECT_EQ(*toolbar.model().leading.get(), 200 + c->controller->splitView()->handleWidth());
}

TEST_F(SplitViewControllerTest, TheNavigationViewFillsItsPlaceAndRegistersTheRoutesEachTimeItIsShown) {
    // With no registration function given here, the routes can be resolved only once the view
    // below has registered them.
    auto coordinator = std::make_shared<SplitViewCoordinator>(RouteList{}, nullptr);
    int registrations = 0;
    auto* view = new SplitNavigationView(coordinator, [&](NavigationRouter& router) {
        ++registrations;
        EXPECT_EQ(&router, coordinator->router.get());
        router.navigationDestination<std::string>([](const std::string& name) { return screen(QString::fromStdString(name)); });
    });
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    EXPECT_EQ(registrations, 0);  // not before it comes on screen
    window.resize(900, 500);
    window.show();
    drain();
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(coordinator->controller->parentWidget(), view);
    EXPECT_EQ(coordinator->controller->geometry(), view->rect());
    EXPECT_EQ(view->geometry(), window.rect());

    coordinator->setRoutes({std::string("a"), std::string("b")});
    drain();
    EXPECT_EQ(panes(*coordinator), (std::vector<QString>{"a", "b"}));  // resolved with what the view registered

    view->hide();
    view->show();
    drain();
    // Each showing calls the registration again on the same router, so it must bear being
    // repeated.
    EXPECT_EQ(registrations, 2);
}

// The lookup climbs the parent chain: inner has no value of its own and gets outer's, and it
// yields null while no ancestor holds one.
TEST_F(SplitViewControllerTest, TheCoordinatorInScopeIsTheNearestAncestorsOrNone) {
    QWidget outer;
    auto* inner = new QWidget(&outer);
    EXPECT_EQ(platform::environment::value<SplitViewCoordinatorKey>(inner), nullptr);
    SplitViewCoordinator coordinator({}, nullptr);
    platform::environment::set<SplitViewCoordinatorKey>(&outer, &coordinator);
    EXPECT_EQ(platform::environment::value<SplitViewCoordinatorKey>(inner), &coordinator);
}

}  // namespace
}  // namespace brenlow
