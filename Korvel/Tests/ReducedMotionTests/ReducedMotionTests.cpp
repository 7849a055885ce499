#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "BrenlowCore/Navigation/StackNavigationController.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Korvel/Tests/CollectionUITests/CollectionTestSupport.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

namespace korvel {
namespace {

// The clock never moves in these tests: whatever still waited for it would never end.
class ReducedMotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    static void drain() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    platform::ScopedMotionPreference off{false};
};

TEST_F(ReducedMotion, AFadeInAndOutEndInTheSameTurn) {
    QWidget container;
    container.resize(400, 300);
    container.show();
    QPointer<QWidget> presented = new QWidget;
    FadeAnimator animator;
    animator.animatePresentation(presented, &container);
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(presented), 1.0);
    EXPECT_EQ(presented->parentWidget(), &container);
    animator.animateDismissal(presented, &container);
    EXPECT_EQ(presented->parentWidget(), nullptr);
    EXPECT_TRUE(presented->isHidden());
    EXPECT_FALSE(clock->needsFrames());
    delete presented.data();
}

TEST_F(ReducedMotion, APushShowsTheNewScreenInPlaceWithoutAShade) {
    QWidget window;
    window.resize(400, 300);
    brenlow::StackNavigationCoordinator c({std::string("A")}, [](brenlow::NavigationRouter& router) {
        router.navigationDestination<std::string>(brenlow::NavigationRouter::viewControllerForm,
                                                  [](const std::string& name) {
                                                      auto* screen = new QWidget;
                                                      screen->setWindowTitle(QString::fromStdString(name));
                                                      return screen;
                                                  });
    });
    c.controller->setParent(&window);
    c.controller->setGeometry(window.rect());
    window.show();
    c.push(std::string("B"));
    drain();  // route lists reach the controller on the main queue
    ASSERT_EQ(c.controller->wrappers().size(), 2u);
    auto* a = c.controller->wrappers()[0];
    auto* b = c.controller->wrappers()[1];
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(a->shadeOpacity(), 0);
    std::vector<QString> onScreen;
    for (auto* child : c.controller->findChildren<brenlow::StackWrapperViewController*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) onScreen.push_back(child->viewController()->windowTitle());
    EXPECT_EQ(onScreen, std::vector<QString>{"B"});
    EXPECT_FALSE(clock->needsFrames());
}

TEST_F(ReducedMotion, AnAnimatedListChangePutsTheKeptItemsInPlaceAtOnce) {
    CollectionView view;
    CollectionViewDataSource dataSource;
    view.resize(400, 300);
    dataSource.setup(view);
    view.show();
    ASSERT_TRUE(testing::applyAndWait(dataSource, {testing::section("s", {testing::textCell("a"), testing::textCell("b")})}));
    QWidget* a = view.item({0, 0});
    ASSERT_NE(a, nullptr);
    // The completion comes after the change's animation: with the clock standing still it comes only if the
    // change did not wait for it.
    ASSERT_TRUE(testing::applyAndWait(dataSource, {testing::section("s", {testing::textCell("b"), testing::textCell("a")})},
                                      true));
    EXPECT_EQ(view.item({0, 1}), a);
    EXPECT_EQ(a->geometry().top(), 40);
    EXPECT_FALSE(clock->needsFrames());
}

}  // namespace
}  // namespace korvel
