/*
 * Drives a StackNavigationController through route changes and checks which screens are in its
 * view, where they stand and what its navigation item says. Each route's screen sits in a wrapper,
 * and at rest only the top wrapper is shown. A change takes effect in drain(), which puts the
 * screens at their starting positions; clock->advance() then moves the transition on by the
 * seconds given. Positions are compared with the same easing curves evaluated in the test.
 */
#include "BrenlowCore/Navigation/StackNavigationController.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "NavigationTestSupport.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace brenlow {
namespace {

using namespace brenlow::testing;

class StackNavigationControllerTest : public NavigationTest {
protected:
    // A screen lying under another is shifted by a quarter of this width, which is 100 to the
    // left.
    static constexpr double width = 400;

    void SetUp() override {
        NavigationTest::SetUp();
        window.resize(static_cast<int>(width), 300);
    }
    // Unlike a later change, the first list needs no drain: the tests read its wrappers straight
    // after this call. No layout is used, so the geometry set here fixes the 400 that the slides
    // are measured against.
    std::unique_ptr<StackNavigationCoordinator> make(RouteList routes) {
        auto c = std::make_unique<StackNavigationCoordinator>(std::move(routes), [this](NavigationRouter& router) {
            router.navigationDestination<std::string>(NavigationRouter::viewControllerForm, [this](const std::string& name) {
                ++builds;
                return screen(QString::fromStdString(name));
            });
        });
        c->controller->setParent(&window);
        c->controller->setGeometry(window.rect());
        window.show();
        return c;
    }
    // Index 0 is the bottom of the stack. After a change, drain first, or the list is still the
    // one from before.
    static StackWrapperViewController* wrapper(const StackNavigationCoordinator& c, std::size_t i) {
        return c.controller->wrappers().at(i);
    }
    /// The wrappers in the controller's view (on screen), bottom to top.
    static std::vector<QString> onScreen(const StackNavigationCoordinator& c) {
        // Qt keeps sibling widgets in stacking order in the child list, which gives bottom to top
        // here. isHidden() looks at the wrapper's own flag, so the result does not depend on the
        // window being shown.
        std::vector<QString> titles;
        for (auto* child : c.controller->findChildren<StackWrapperViewController*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden()) titles.push_back(child->viewController()->windowTitle());
        return titles;
    }
    // The share of the way covered t seconds into a 0.35 s ease-out slide, from 0 to 1.
    static double slide(double t) { return platform::ViewAnimation::easeOut(0.35).progress(t); }

    QWidget window;
    int builds = 0;
};

TEST_F(StackNavigationControllerTest, TheFirstListShowsItsTopWithoutAnimation) {
    auto c = make({std::string("A"), std::string("B")});
    const auto& item = *c->controller->navigationItem();
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"B"});
    EXPECT_EQ(wrapper(*c, 1)->x(), 0);
    EXPECT_EQ(item.title.get(), QString("B"));
    EXPECT_EQ(item.index.get(), 1);
    EXPECT_EQ(item.transitionDirection.get(), Edge::trailing);
    EXPECT_TRUE(item.backAction.get());
    // The navigator is found from a screen inside the stack, but not from the window around it.
    EXPECT_EQ(stackNavigator(wrapper(*c, 1)->viewController()), c->navigator);
    EXPECT_EQ(stackNavigator(&window), nullptr);
}

TEST_F(StackNavigationControllerTest, APushSlidesTheNewScreenInOverTheShadedOldOne) {
    auto c = make({std::string("A")});
    auto* a = wrapper(*c, 0);
    c->push(std::string("B"));
    drain();
    auto* b = wrapper(*c, 1);
    // The clock has not moved yet, so B stands just past the right edge.
    EXPECT_EQ(b->x(), static_cast<int>(width));
    EXPECT_EQ(onScreen(*c), (std::vector<QString>{"A", "B"}));

    double previous = 0;
    // advance() takes a step and not a time, so the loop passes differences: 0.07, 0.105, 0.105.
    // Where p is 0.5, B is at 200, A at -50 and the shade over A is half.
    for (double t : {0.07, 0.175, 0.28}) {
        clock->advance(t - previous);
        previous = t;
        const double p = slide(t);
        EXPECT_NEAR(b->x(), width * (1 - p), 1.0) << "at " << t;
        EXPECT_NEAR(a->x(), -0.25 * width * p, 1.0) << "at " << t;
        EXPECT_NEAR(a->shadeOpacity(), p, 0.01) << "at " << t;
    }
    // 0.28 + 0.1 is past the 0.35 s the slide lasts, so the transition has ended.
    clock->advance(0.1);
    drain();
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"B"});
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(a->shadeOpacity(), 0);
    EXPECT_EQ(b->shadeOpacity(), 0);
    const auto& item = *c->controller->navigationItem();
    EXPECT_EQ(item.title.get(), QString("B"));
    EXPECT_EQ(item.index.get(), 1);
    EXPECT_EQ(item.transitionDirection.get(), Edge::trailing);
    EXPECT_TRUE(item.backAction.get());
    EXPECT_EQ(builds, 2);
}

TEST_F(StackNavigationControllerTest, APopReusesTheScreenBelowAndDropsTheTopOne) {
    auto c = make({std::string("A"), std::string("B")});
    QWidget* aController = wrapper(*c, 0)->viewController();
    // A QPointer, because the pop deletes this wrapper and the test then checks that it became
    // null.
    QPointer<StackWrapperViewController> b = wrapper(*c, 1);
    c->controller->navigationItem()->backAction.get()();
    drain();
    auto* a = wrapper(*c, 0);
    EXPECT_EQ(a->viewController(), aController);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(a->x(), static_cast<int>(-0.25 * width));
    EXPECT_EQ(onScreen(*c), (std::vector<QString>{"A", "B"}));  // A below B

    clock->advance(0.175);
    const double p = slide(0.175);
    EXPECT_NEAR(a->x(), -0.25 * width * (1 - p), 1.0);
    EXPECT_NEAR(b->x(), width * p, 1.0);
    // The shade lifts along the ease-in curve while the screens move along the ease-out one, so it
    // cannot be worked out from p.
    EXPECT_NEAR(a->shadeOpacity(), 1 - platform::ViewAnimation::easeIn(0.35).progress(0.175), 0.01);

    clock->advance(0.2);
    drain();
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"A"});
    EXPECT_EQ(a->x(), 0);
    EXPECT_TRUE(b.isNull());
    const auto& item = *c->controller->navigationItem();
    EXPECT_EQ(item.transitionDirection.get(), Edge::leading);
    EXPECT_EQ(item.index.get(), 0);
    EXPECT_FALSE(item.backAction.get());
}

// The new top starts where a pop's lower screen starts, at -100, and not at the right edge as a
// pushed one would.
TEST_F(StackNavigationControllerTest, AReplacementOfTheSameLengthRunsThePopMotion) {
    auto c = make({std::string("A"), std::string("B")});
    c->navigator->setRoutes({std::string("A"), std::string("C")});
    drain();
    auto* top = wrapper(*c, 1);
    EXPECT_EQ(top->viewController()->windowTitle(), "C");
    EXPECT_EQ(top->x(), static_cast<int>(-0.25 * width));
    clock->advance(0.4);
    EXPECT_EQ(top->x(), 0);
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"C"});
}

TEST_F(StackNavigationControllerTest, AnUnchangedTopStillRunsAPopOntoItselfAndRestsAtZero) {
    auto c = make({std::string("A"), std::string("B")});
    auto* b = wrapper(*c, 1);
    // Only index 0 changes, from A to Z, so the top wrapper must be the same object afterwards.
    c->navigator->setRoot(std::string("Z"));  // a change below the top
    drain();
    EXPECT_EQ(wrapper(*c, 1), b);
    EXPECT_EQ(b->x(), static_cast<int>(-0.25 * width));
    clock->advance(0.4);
    drain();
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"B"});
    EXPECT_EQ(builds, 3);  // Z was built; B kept its controller
}

TEST_F(StackNavigationControllerTest, AChangeDuringATransitionStartsFromWhereTheScreensAre) {
    auto c = make({std::string("A")});
    c->push(std::string("B"));
    drain();
    clock->advance(0.1);
    auto* b = wrapper(*c, 1);
    const int bMidway = b->x();
    c->push(std::string("C"));
    drain();
    EXPECT_NEAR(b->x(), bMidway, 1);  // B leaves from where it was
    clock->advance(0.175);
    EXPECT_EQ(onScreen(*c).size(), 3u);  // the first transition's end changed nothing
    // The second slide counts 0.35 s from its own start: 0.175 + 0.2 takes it past the end.
    clock->advance(0.2);
    drain();
    EXPECT_EQ(onScreen(*c), std::vector<QString>{"C"});
    EXPECT_EQ(c->controller->navigationItem()->index.get(), 2);
}

TEST_F(StackNavigationControllerTest, AnEmptyListDetachesEverythingAndClearsTheItem) {
    auto c = make({std::string("A"), std::string("B")});
    c->navigator->assignRoutes({});
    drain();
    // The clock is not advanced: emptying the stack removes the screens without a transition.
    EXPECT_TRUE(onScreen(*c).empty());
    const auto& item = *c->controller->navigationItem();
    EXPECT_FALSE(item.title.get());
    EXPECT_FALSE(item.index.get());
    EXPECT_FALSE(item.backAction.get());
}

TEST_F(StackNavigationControllerTest, InAWindowWithAToolbarTheItemBecomesItsLeadingContent) {
    Toolbar toolbar;
    setAttachedToolbar(&window, &toolbar);
    auto c = make({std::string("A")});
    drain();
    ASSERT_TRUE(toolbar.model().leadingContent.get());
    // The model holds a function that builds the content: get() fetches it and the second call
    // runs it. The widget has no parent here, so the test owns it.
    std::unique_ptr<QWidget> built(toolbar.model().leadingContent.get()());
    EXPECT_NE(dynamic_cast<NavigationItemView*>(built.get()), nullptr);
}

}  // namespace
}  // namespace brenlow
