/*
 * Exercises the sheet, the material-backed content controller, the child-search helpers, the
 * loading and message overlays and the height estimates of view models. Animated parts run against
 * a shared clock that the fixture installs, so a test calls present, dismiss or setup, advances
 * the clock and then looks at the widget tree, labels or play counts. Clock and motion preference
 * are process-wide, so what a test replaces has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/ControllerHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/Presentation.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

using namespace korvel;

namespace {

class FramingControllers : public ::testing::Test {
protected:
    // The application has to exist before the fixture object does: page is a QWidget member, built
    // in the fixture's constructor, and Qt aborts when a widget is made without a QApplication.
    // SetUp would be too late.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "list-controllers-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        page.resize(800, 600);
        page.show();
    }
    // Also drops a clock that a test put in place of the fixture's own.
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget page;
};

TEST_F(FramingControllers, SheetIsPresentedOnceAndRisesFromTheBottomEdge) {
    auto sheet = StoryboardScene::instantiate<StoryboardScene::Sheet>();
    auto* content = new QWidget;
    content->resize(400, 80);
    StoryboardScene::configureSheet(*sheet, content);
    // The sheet takes its size from the content's 400x80, which is why the content is resized
    // before it is handed over.
    EXPECT_EQ(sheet->size(), sheet->sizeForContent(QSize(400, 80)));
    EXPECT_FALSE(sheet->isPresented());
    sheet->present(&page);
    sheet->present(&page);  // ignored: already presented
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_EQ(presentation::presentedControllers(&page), std::vector<QWidget*>{sheet.get()});
    clock->advance(1);
    // Both sides use QRect::bottom(), which is y + height - 1, so the sheet's last pixel row is
    // the page's last: 599 for a page 600 high.
    EXPECT_EQ(sheet->geometry().bottom(), page.rect().bottom());
    EXPECT_EQ(sheet->geometry().center().x(), page.rect().center().x());
    EXPECT_EQ(content->parentWidget()->window(), page.window());
    sheet->dismiss();
    // isPresented() turns false as soon as dismiss() is called, while the sheet leaves its parent
    // at the end of the animation.
    EXPECT_FALSE(sheet->isPresented());
    clock->advance(1);
    EXPECT_EQ(sheet->parentWidget(), nullptr);  // taken out, still the page's to reuse
    sheet->present(&page);
    EXPECT_TRUE(sheet->isPresented());
    // Dismissed and presented again before the dismissal ended: the sheet stays.
    clock->advance(1);
    sheet->dismiss();
    clock->advance(0.05);
    sheet->present(&page);
    clock->advance(1);
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_EQ(sheet->parentWidget(), &page);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry().bottom(), page.rect().bottom());
    // Lets the last dismissal run to its end, so the sheet has left the page before its unique_ptr
    // deletes it.
    sheet->dismiss();
    clock->advance(1);
}

TEST_F(FramingControllers, SheetModelsCompareByViewIdentityAndSetupReplacesTheShownView) {
    // Equal texts on purpose: the models must differ because the labels are two objects, not
    // because of what they show.
    QLabel a("same"), b("same");
    EXPECT_EQ(SheetViewController::Model{&a}, SheetViewController::Model{&a});
    EXPECT_EQ(SheetViewController::Model{&a}.hashValue(), SheetViewController::Model{&a}.hashValue());
    EXPECT_NE(SheetViewController::Model{&a}, SheetViewController::Model{&b});

    SheetViewController sheet;
    auto* first = new QLabel("first");
    auto* second = new QLabel("second");
    sheet.setup({first});
    sheet.setup({second});
    int views = 0;
    // Layout items without a widget, such as spacers, return null from widget() and are not
    // counted.
    for (int i = 0; i < sheet.stackView()->count(); ++i) views += sheet.stackView()->itemAt(i)->widget() ? 1 : 0;
    EXPECT_EQ(views, 1);
    // The content sits three levels below the sheet; a change in the sheet's nesting breaks this
    // line first.
    EXPECT_EQ(second->parentWidget()->parentWidget()->parentWidget(), &sheet);
    EXPECT_EQ(first->parentWidget(), nullptr);  // handed back to its owner
    // The replaced view has no parent any more, so the test deletes it. The second one still
    // belongs to the sheet's tree and goes with it.
    delete first;
}

TEST_F(FramingControllers, ContentControllerKeepsItsMaterialUnderItsContent) {
    ContentViewController controller;
    controller.resize(300, 200);
    auto* label = new QLabel("on top", &controller);
    controller.show();
    // Delivers pending events, so that the background has had its chance to follow the
    // controller's size before it is compared.
    QApplication::processEvents();
    EXPECT_EQ(controller.backgroundView()->geometry(), controller.rect());
    EXPECT_EQ(controller.backgroundView()->material(), brenlow::VisualEffectMaterial::contentBackground);
    EXPECT_EQ(controller.backgroundView()->blendingMode(), brenlow::VisualEffectBlendingMode::withinWindow);
    label->move(10, 10);
    // childAt() returns the topmost child at a point, and (12, 12) lies 2 pixels inside the label
    // moved to (10, 10). A material raised above the content would be returned instead.
    EXPECT_EQ(controller.childAt(12, 12), label);  // content lies on top of the material
}

TEST_F(FramingControllers, DeepestChildFollowsTheLastChildWhileTheTestAccepts) {
    QWidget root;
    // With no children to descend into, the starting widget itself is the answer.
    EXPECT_EQ(deepestChild(&root, [](QWidget*) { return true; }), &root);
    auto* first = new QWidget;
    auto* last = new QWidget;
    brenlow::AutoLayout::embedChild(&root, first);
    brenlow::AutoLayout::embedChild(&root, last);
    auto* grandchild = new QWidget;
    brenlow::AutoLayout::embedChild(last, grandchild);
    EXPECT_EQ(deepestChild(&root, [](QWidget*) { return true; }), grandchild);
    // The last child refused: the search stops, even though the earlier child would pass.
    EXPECT_EQ(deepestChild(&root, [&](QWidget* c) { return c == first; }), &root);
    // The refusal comes one level further down: last passes, its child does not, so the search
    // ends at last.
    EXPECT_EQ(deepestChild(&root, [&](QWidget* c) { return c != grandchild; }), last);
    EXPECT_EQ(deepestContentChild(&root, [](QWidget*) { return true; }), nullptr);  // not a window with content

    auto* plain = loadView<QLabel>();
    // A fresh top-level QWidget starts at 640x480, so an empty rectangle shows that loadView sets
    // the geometry itself.
    EXPECT_EQ(plain->geometry(), QRect());
    delete plain;
    std::unique_ptr<QWidget> controller(withPlainView<QWidget>(QRect(0, 0, 320, 240)));
    EXPECT_EQ(controller->size(), QSize(320, 240));
}

TEST_F(FramingControllers, LoadingOverlayShowsItsProgressAndKeepsItsAnimationAcrossUpdates) {
    LoadingOverlayView view;
    view.setup({"Scanning…", std::nullopt, KorvelAnimationKind::radar, std::nullopt});
    EXPECT_EQ(view.titleLabel()->text(), "Scanning…");
    EXPECT_EQ(view.messageLabel()->text(), "");
    // Qt shows a busy indicator when minimum and maximum are both 0, which is how a missing
    // progress value is displayed.
    EXPECT_EQ(view.progressBar()->maximum(), 0);  // indeterminate
    EXPECT_EQ(view.animationView()->playCount(), 1u);
    clock->advance(5);  // radar repeats
    EXPECT_TRUE(view.animationView()->isPlaying());
    view.setup({"Scanning…", QString("Caches"), std::nullopt, 0.42});
    EXPECT_EQ(view.progressBar()->maximum(), 100);
    // The fraction is scaled to the bar's 0 to 100 range: 0.42 becomes 42.
    EXPECT_EQ(view.progressBar()->value(), 42);
    EXPECT_EQ(view.messageLabel()->text(), "Caches");
    EXPECT_EQ(view.animationView()->playCount(), 1u);  // no animation in the update: the running one goes on
    // A model that names an animation starts a new play, so the count goes from 1 to 2 and the
    // progress is back at 0.
    view.setup({"Scanning…", std::nullopt, KorvelAnimationKind::rippleLoading, 1.0});
    EXPECT_EQ(view.animationView()->playCount(), 2u);
    EXPECT_EQ(view.animationView()->animation(), KorvelAnimationKind::rippleLoading);
    EXPECT_DOUBLE_EQ(view.animationView()->progress(), 0.0);  // from the beginning
}

// A clock that moves on at every reading, as the program's own does between two statements.
class RunningAnimationClock final : public platform::AnimationClock {
public:
    // The base declares now() const, hence the mutable counter. The first reading gives about
    // 1000.001, the second 1000.002, so two readings never agree within a play.
    double now() const override { return now_ += 0.001; }
    // Frame requests are ignored, so this clock drives nothing by itself: what the test expects
    // must already hold when setup() returns.
    void setNeedsFrames(bool) override {}
    void setFrameInterval(double) override {}

private:
    mutable double now_ = 1000;
};

// With animation switched off a repeating animation rests at its end picture, also when the clock moved on while
// it started (it used to start over inside its own completion until the stack ran out).
TEST_F(FramingControllers, ARepeatingOverlayAnimationRestsWithAnimationOff) {
    platform::AnimationClock::setShared(std::make_shared<RunningAnimationClock>());
    platform::MotionPreference::setShared(std::make_unique<platform::MotionPreference>(
        std::make_unique<platform::FixedMotionSource>(), std::string_view("off")));
    for (const auto kind : {KorvelAnimationKind::radar, KorvelAnimationKind::rippleLoading}) {
        LoadingOverlayView view;
        view.setup({"Deleting…", std::nullopt, kind, std::nullopt});
        // One play and a progress of 1 together mean that the animation went straight to its end
        // and was not started again from its completion.
        EXPECT_EQ(view.animationView()->playCount(), 1u);
        EXPECT_DOUBLE_EQ(view.animationView()->progress(), 1.0);
    }
    // TearDown resets the clock but not this preference, which would otherwise stay off for later
    // tests.
    platform::MotionPreference::setShared(nullptr);
}

TEST_F(FramingControllers, MessageOverlayHoldsOneAnimationAndEachSetupRunsItsOwnCompletion) {
    std::vector<std::function<void()>> timers;
    MessageOverlayView view;
    // Stores the work instead of waiting for the delay, so the test decides when it runs. The
    // vector is declared before the view because the scheduler refers to it for as long as the
    // view lives.
    view.setScheduler([&](double, std::function<void()> work) { timers.push_back(std::move(work)); });
    int first = 0, second = 0;
    view.setup({KorvelAnimationKind::success, std::nullopt, [&] { ++first; }});
    EXPECT_EQ(view.titleLabel()->text(), "");
    view.setup({KorvelAnimationKind::error, QString("Unable to complete operation"), [&] { ++second; }});
    int animations = 0;
    // children() also lists layouts and other plain objects; the cast leaves the widgets, of which
    // one must remain after two setups.
    for (QObject* child : view.artworkContainerView()->children()) animations += qobject_cast<QWidget*>(child) ? 1 : 0;
    EXPECT_EQ(animations, 1);
    ASSERT_EQ(timers.size(), 1u);  // the first play was interrupted: its completion still comes
    clock->advance(2);
    // The second animation has now played out and queued its own work. Neither counter is checked
    // until the stored work is run by hand.
    ASSERT_EQ(timers.size(), 2u);
    for (auto& timer : timers) timer();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // Equality leaves the completion out.
    MessageOverlayView::Model a{KorvelAnimationKind::success, QString("Done"), [] {}};
    MessageOverlayView::Model b{KorvelAnimationKind::success, QString("Done"), {}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());

    // The continue button shows with a callback and runs it on a click.
    int pressed = 0;
    view.okPress();  // nothing set: nothing happens
    view.setPressedContinueCallback([&] { ++pressed; });
    // isVisible() is true for a child only when its ancestors are shown too, so the view has to be
    // shown before the button is checked and clicked.
    view.show();
    EXPECT_TRUE(view.continueButton()->isVisible());
    QTest::mouseClick(view.continueButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

}  // namespace

namespace {

// The plain-view models of the views pages show: each takes its class's height rule (a model's own height,
// else the class's fixed height, else 100 with a warning).
TEST_F(FramingControllers, ConcreteViewModelsEstimateTheirHeightsByClass) {
    using namespace korvel::items;
    auto legendRow = DataSetupableViewModel::make<ChartEntriesEntryView>("row", ChartEntriesEntryView::Model{"Used", "4 GB", Qt::blue});
    auto legend = DataSetupableViewModel::make<ChartEntriesWidgetView>("legend", ChartEntriesWidgetView::Model{{legendRow, legendRow, legendRow}});
    // Three rows of 16 with two gaps of 2 between them: 48 + 4 = 52. The same row model is used
    // three times, and each use counts.
    EXPECT_DOUBLE_EQ(legend->estimatedHeight(300), 3 * 16 + 2 * 2);
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<DeviceBarWidgetView>("bar", DeviceBarWidgetView::Model{})->estimatedHeight(300), 41);
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<BlockChartWidgetView>("blocks", BlockChartWidgetView::Model{})->estimatedHeight(300), 63);
    // The fixed height belongs to the class, so it holds even when no model was given.
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<BlockChartWidgetView>("blocks")->estimatedHeight(300), 63);  // no model
    // The overlays state no height of their own.
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<MessageOverlayView>("m", MessageOverlayView::Model{})->estimatedHeight(300), 100);
    EXPECT_DOUBLE_EQ(DataSetupableViewModel::make<LoadingOverlayView>("l", LoadingOverlayView::Model{"Scanning…"})->estimatedHeight(300), 100);
}

}  // namespace
