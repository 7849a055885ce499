/*
 * Checks how NavigationRouter picks a builder by the type of a route and turns what it builds into
 * a widget. A destination is registered either as a view or, with viewControllerForm, as a
 * controller, and resolved through view() or viewController(); when the two forms differ, the
 * built widget comes back inside a wrapper. Window titles show which builder ran, and the lines
 * caught by the fixture's log sink show which path was taken. Tests hold the returned widgets in
 * unique_ptr, as nothing else would free them.
 */
#include <QLabel>

#include "BrenlowCore/Navigation/NavigationRouter.hpp"
#include "NavigationTestSupport.hpp"
#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

// A route type with a subclass, for checking that a destination for the base is not used for the
// derived type. Its values are all equal, so the constant hash below agrees with its equality.
struct Shape {
    virtual ~Shape() = default;
    bool operator==(const Shape&) const { return true; }
};
struct Circle : Shape {};

}  // namespace
}  // namespace brenlow

// Specialisations of std::hash cannot be written inside brenlow, so the namespaces are closed here
// and reopened afterwards. They have to come before the first use of either type as a route.
template <>
struct std::hash<brenlow::Shape> {
    std::size_t operator()(const brenlow::Shape&) const { return 1; }
};
template <>
struct std::hash<brenlow::Circle> {
    std::size_t operator()(const brenlow::Circle&) const { return 2; }
};

namespace brenlow {
namespace {

using NavigationRouterTest = NavigationTest;

TEST_F(NavigationRouterTest, RoutesPrintTheirValueAndCompareByTypeAndValue) {
    const AnyRoute page = Page::overview;
    EXPECT_EQ(page.description(), "overview");
    EXPECT_EQ(page, AnyRoute(Page::overview));
    EXPECT_NE(page, AnyRoute(Page::details));
    EXPECT_NE(page, AnyRoute(Sheet::overview));  // same text, other type
    // Equal routes must hash alike, or a hashed container would miss them.
    EXPECT_EQ(AnyRoute(std::string("a")).hash(), AnyRoute(std::string("a")).hash());
    EXPECT_EQ(unqualifiedTypeName(typeid(Page)), "Page");
}

TEST_F(NavigationRouterTest, RegistrationLogsEachTimeAndTheLaterOneWins) {
    NavigationRouter router;
    // Both calls register the same type, and in different forms. The second replaces the first,
    // form included, so the lookup below is logged as a ViewController.
    router.navigationDestination<Page>([](Page) { return screen("first"); })
        .navigationDestination<Page>(NavigationRouter::viewControllerForm, [](Page) { return screen("second"); });
    EXPECT_EQ(count("Initialized NavigationRouter"), 1u);
    EXPECT_EQ(count("Registered View destination for Page"), 1u);
    EXPECT_EQ(count("Registered ViewController destination for Page"), 1u);
    std::unique_ptr<QWidget> shown(router.viewController(Page::overview));
    EXPECT_EQ(shown->windowTitle(), "second");
    EXPECT_EQ(count("Resolved ViewController for route overview"), 1u);
}

TEST_F(NavigationRouterTest, TypesThatPrintAlikeNeverCollide) {
    NavigationRouter router;
    // Page and Sheet print the same words, so a table keyed by text would mix them up. Resolving
    // `details` of each shows that the type is the key.
    router.navigationDestination<Page>([](Page p) { return screen("page " + QString::fromStdString(describeRoute(p))); });
    router.navigationDestination<Sheet>([](Sheet) { return screen("sheet"); });
    std::unique_ptr<QWidget> page(router.viewController(Page::details));
    std::unique_ptr<QWidget> sheet(router.viewController(Sheet::details));
    EXPECT_EQ(page->windowTitle(), "page details");
    EXPECT_EQ(sheet->windowTitle(), "sheet");
}

TEST_F(NavigationRouterTest, UnregisteredRoutesAndSubclassesGiveAnEmptyPlaceholderAndAWarning) {
    NavigationRouter router;
    router.navigationDestination<Shape>([](const Shape&) { return screen("shape"); });
    // A Circle is a Shape, but the lookup goes by the exact type and finds no destination.
    std::unique_ptr<QWidget> view(router.view(Circle{}));
    std::unique_ptr<QWidget> controller(router.viewController(Page::overview));
    // The placeholder is a real widget, not null, without title or children. The caller can place
    // it and delete it like any other.
    EXPECT_TRUE(view->windowTitle().isEmpty());
    EXPECT_TRUE(view->children().isEmpty());
    EXPECT_TRUE(controller->children().isEmpty());
    // Circle has no describeRoute of its own, and the warning shows its bare type name; Page
    // prints its value.
    EXPECT_EQ(count("Attempting to present unregistered route: Circle"), 1u);
    EXPECT_EQ(count("Attempting to present unregistered route: overview"), 1u);
    auto records = sink->records();
    EXPECT_EQ(records.back().type, platform::LogMessageType::error);  // warning is the log's error type
}

TEST_F(NavigationRouterTest, EveryResolutionBuildsAgainAndWrappingKeepsTheBuiltWidget) {
    NavigationRouter router;
    int builds = 0;
    QWidget* lastBuilt = nullptr;
    router.navigationDestination<Page>(NavigationRouter::viewControllerForm, [&](Page) {
        // Counts the builds and keeps the last pointer, so the tests below can compare identity
        // and not just titles.
        ++builds;
        return lastBuilt = screen("controller");
    });
    router.navigationDestination<Sheet>([&](Sheet) { return lastBuilt = screen("view"); });

    std::unique_ptr<QWidget> first(router.viewController(Page::overview));
    // The same route again must run the builder again: a widget has one parent, so a cached one
    // could not be shown in two places.
    std::unique_ptr<QWidget> second(router.viewController(Page::overview));
    EXPECT_EQ(builds, 2);
    EXPECT_NE(first.get(), second.get());

    // Registered as a controller but asked for as a view: the wrapper must hold the very widget
    // the builder returned.
    std::unique_ptr<QWidget> wrapped(router.view(Page::details));
    auto* wrapper = dynamic_cast<ViewControllerWrapper*>(wrapped.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->controller(), lastBuilt);
    EXPECT_EQ(count("Resolved ViewController for route details, wrapping in AnyView"), 1u);

    // The opposite case: a view asked for as a controller is put into a hosting controller, again
    // without a second build.
    std::unique_ptr<QWidget> hosted(router.viewController(Sheet::overview));
    auto* hosting = dynamic_cast<HostingController*>(hosted.get());
    ASSERT_NE(hosting, nullptr);
    EXPECT_EQ(hosting->rootView(), lastBuilt);
    EXPECT_EQ(count("Resolved View for route overview, wrapping in NSHostingController"), 1u);

    // Form and request agree, so the built widget comes back bare and its own title is readable.
    std::unique_ptr<QWidget> plain(router.view(Sheet::details));
    EXPECT_EQ(plain->windowTitle(), "view");
    EXPECT_EQ(count("Resolved view for route details"), 1u);
}

TEST_F(NavigationRouterTest, RouterDestinationRegistersOnTheEnvironmentsRouterWhenShown) {
    NavigationRouter router;
    QWidget withRouter;
    // The router is set on the parent; the child finds it through the environment it inherits.
    platform::environment::set<NavigationRouterKey>(&withRouter, &router);
    auto* child = new QWidget(&withRouter);
    routerDestination<Page>(child, [](Page) { return screen("from the tree"); });
    // Registration waits until the child is shown, which happens along with its parent. Resolving
    // such a route earlier would give the placeholder.
    EXPECT_FALSE(router.hasDestination(typeid(Page)));
    withRouter.show();
    EXPECT_TRUE(router.hasDestination(typeid(Page)));

    QWidget withoutRouter;
    auto* orphan = new QWidget(&withoutRouter);
    routerDestination<Sheet>(orphan, [](Sheet) { return screen("nowhere"); });
    withoutRouter.show();
    // With no router in its environment the destination is dropped quietly, and the router of the
    // other tree is not touched.
    EXPECT_FALSE(router.hasDestination(typeid(Sheet)));
}

}  // namespace
}  // namespace brenlow
