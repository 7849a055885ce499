/*
 * Drives overlays over a page and checks which overlay is shown, under which identifier, and when
 * its widget is really gone. A presentation either updates the shown controller in place, when the
 * view class is the same, or fades it out and brings a new one. All tests share a hand-driven
 * animation clock and one page widget, and time passes only when a test advances the clock. Delays
 * outside the animations go through a scheduler passed in as a function, so a test collects the
 * work and runs it in the order it wants. A dismissed overlay stops being the presented one at
 * once but stays a child of the page until its fade and its deferred deletion are through.
 */
#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FadeAnimators.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/Presentation.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"

#include <QLabel>
#include <QPushButton>

namespace korvel {
namespace {

// Keeps the last message it was set up with, so a test can see that an update reached the view
// already shown.
class MessageView : public QWidget {
public:
    struct Model {
        std::string message;
        bool operator==(const Model&) const = default;
    };
    void setup(const Model& model) { message = model.message; }
    std::string message;
};
// A second view class. What counts is that its type differs from MessageView, so its set-up has
// nothing to do.
class ProgressView : public QWidget {
public:
    struct Model {
        double progress = 0;
        bool operator==(const Model&) const = default;
    };
    void setup(const Model&) {}
};

// A content view with a size of its own, as the overlay views have.
class SizedView : public QWidget {
public:
    struct Model {
        int value = 0;
        bool operator==(const Model&) const = default;
    };
    // Counting the calls tells a set-up that didn't run from one that ran with the value 0.
    void setup(const Model& model) { value = model.value; ++setups; }
    QSize sizeHint() const override { return {200, 120}; }
    int value = 0;
    int setups = 0;
};

class OverlayPresentationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }
    void SetUp() override {
        // Installed before anything is presented, so that the fades run on this test's own clock.
        platform::AnimationClock::setShared(clock);
        page.resize(400, 300);
        page.show();
    }
    // The shared clock is process-wide; taking it out keeps a later test from running on this one.
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    // Brings every fade to its end and then frees what was let go. Half a second is longer than a
    // fade, and deleteLater() waits for a running event loop, which a test body doesn't have, so
    // the deletions are delivered by hand. Turned round, the deletions asked for at the end of a
    // fade would still be pending.
    void settle() {
        clock->advance(0.5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Counts overlays among the page's direct children, including one still fading out. During a
    // replacement that can be two, so the tests settle before they count.
    int overlays() const {
        int n = 0;
        for (QObject* child : page.children()) n += dynamic_cast<OverlayViewController*>(child) ? 1 : 0;
        return n;
    }

    // Declared before the page, so it is destroyed after the page and the overlays on it.
    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget page;
};

TEST_F(OverlayPresentationTest, SameViewClassUpdatesTheShownOverlayInPlace) {
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"first"}));
    // Taken before the second presentation: the same pointer afterwards proves an update in place,
    // not a look-alike.
    QWidget* view = presentedOverlay(&page)->shownView();
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("two", MessageView::Model{"second"}));
    settle();
    ASSERT_EQ(overlays(), 1);
    EXPECT_EQ(presentedOverlay(&page)->presentingOverlayIdentifier, "two");
    EXPECT_EQ(presentedOverlay(&page)->shownView(), view);
    EXPECT_EQ(static_cast<MessageView*>(view)->message, "second");
    // The overlay animator centres the panel over the page at the size it had when it was presented.
    const OverlayViewController* overlay = presentedOverlay(&page);
    // MessageView has no layout and no size hint of its own, so the panel has the size it gives to
    // empty content.
    EXPECT_EQ(overlay->size(), overlay->sizeForContent(QSize(0, 0)));
    EXPECT_EQ(overlay->geometry().center(), page.rect().center());
}

TEST_F(OverlayPresentationTest, AnotherViewClassReplacesTheOverlay) {
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"first"}));
    OverlayViewController* first = presentedOverlay(&page);
    presentOverlay(&page, DataSetupableViewModel::make<ProgressView>("load", ProgressView::Model{0.5}));
    // The new controller is the presented one immediately, although the first is still on the page
    // and fading.
    EXPECT_NE(presentedOverlay(&page), first);
    settle();
    EXPECT_EQ(overlays(), 1);
}

TEST_F(OverlayPresentationTest, DismissalNeedsTheShownIdentifierWhenOneIsGiven) {
    dismissOverlay(&page);  // nothing shown: nothing happens
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("one", MessageView::Model{"m"}));
    dismissOverlay(&page, std::string("other"));
    // A name that doesn't match leaves the overlay alone, so late work for an old overlay can't
    // close a newer one. Without a name the call takes whatever is shown.
    EXPECT_NE(presentedOverlay(&page), nullptr);
    dismissOverlay(&page, std::string("one"));
    EXPECT_EQ(presentedOverlay(&page), nullptr);
    settle();
    EXPECT_EQ(overlays(), 0);
}

// Each showing gets a name of its own, and its timer dismisses by that name. The first two are
// "overlay 1" and "overlay 2" over the same view class, so the view is only updated: timer 0 asks
// for "overlay 1", finds "overlay 2" and does nothing, and timer 1 matches. The third timer asks
// for "overlay 3" while "loading" is shown.
TEST_F(OverlayPresentationTest, TransientOverlayGoesUnlessReplacedMeanwhile) {
    std::vector<std::function<void()>> timers;
    // Collects the work without running it, and checks on the way that each showing asks for 1.5
    // seconds.
    auto scheduler = [&](double seconds, std::function<void()> work) {
        EXPECT_DOUBLE_EQ(seconds, 1.5);
        timers.push_back(std::move(work));
    };
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Cleaned"}), scheduler);
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Again"}), scheduler);
    ASSERT_EQ(timers.size(), 2u);
    timers[0]();  // finds the second identifier: stays
    EXPECT_NE(presentedOverlay(&page), nullptr);
    timers[1]();
    EXPECT_EQ(presentedOverlay(&page), nullptr);
    showTransientOverlay(&page, DataSetupableViewModel::make<MessageView>("", MessageView::Model{"Done"}), scheduler);
    presentOverlay(&page, DataSetupableViewModel::make<ProgressView>("loading", ProgressView::Model{0.1}));
    timers[2]();  // a loading overlay took its place: it stays
    EXPECT_EQ(presentedOverlay(&page)->presentingOverlayIdentifier, "loading");
}

TEST_F(OverlayPresentationTest, ATransientOverlayIsNamedByItsKindAndItsShowingOverThePage) {
    QWidget other;
    other.resize(400, 300);
    other.show();
    // Drops the work, so no overlay is dismissed while the names are being counted.
    const auto none = [](double, std::function<void()>) {};
    struct Case {
        QWidget* over;
        std::string kind;
        std::string expected;
    };
    // The rows depend on their order, because the count runs on from row to row. One count serves
    // all kinds on a page: after two messages the next kind is number 3, not 1. An empty kind is
    // named "overlay".
    const Case cases[] = {
        {&page, "message", "message 1"},
        {&page, "message", "message 2"},
        {&other, "message", "message 1"},  // each page counts its own
        {&page, "", "overlay 3"},
        {&other, "done", "done 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        showTransientOverlay(c.over, DataSetupableViewModel::make<MessageView>(c.kind, MessageView::Model{"m"}), none);
        ASSERT_NE(presentedOverlay(c.over), nullptr);
        EXPECT_EQ(presentedOverlay(c.over)->presentingOverlayIdentifier, c.expected);
    }
}

TEST_F(OverlayPresentationTest, OverlaysFadeWithTheControllersOneOverlayAnimator) {
    auto animator = overlayAnimator(&page);
    EXPECT_EQ(overlayAnimator(&page), animator);  // made once, then kept
    presentOverlay(&page, DataSetupableViewModel::make<SizedView>("a", SizedView::Model{1}));
    OverlayViewController* first = presentedOverlay(&page);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), first->sizeForContent(QSize(200, 120)));
    EXPECT_EQ(first->geometry().center(), page.rect().center());
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(first), 0.0);  // fades in from nothing
    // Halfway through, the opacity must lie strictly between its ends, which shows a real fade and
    // not a jump.
    clock->advance(OverlayAnimator::fadeInDuration / 2);
    EXPECT_GT(FadePresentationAnimator::opacity(first), 0.0);
    EXPECT_LT(FadePresentationAnimator::opacity(first), 1.0);
    // Together with the half before, this goes past the end of the fade; the opacity stops at
    // exactly 1.
    clock->advance(OverlayAnimator::fadeInDuration);
    EXPECT_DOUBLE_EQ(FadePresentationAnimator::opacity(first), 1.0);
    // The token grows when the animator takes on another presentation, so a higher one later shows
    // that this animator handled the second overlay too.
    const auto tokenBefore = animator->token();

    // Another view class: the shown overlay fades out and a new one comes, through the same animator.
    presentOverlay(&page, DataSetupableViewModel::make<MessageView>("b", MessageView::Model{"m"}));
    OverlayViewController* second = presentedOverlay(&page);
    EXPECT_NE(second, first);
    EXPECT_GT(animator->token(), tokenBefore);
    // Turns null when the widget is deleted, so the test can ask about it without touching freed
    // memory.
    QPointer<OverlayViewController> leaving = first;
    clock->advance(OverlayAnimator::fadeOutDuration / 2);
    // Delivering the deletions in mid-fade shows that none has been asked for yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(leaving.isNull());  // still fading out
    settle();
    EXPECT_TRUE(leaving.isNull());   // deleted once its fade-out took it away
    EXPECT_EQ(overlays(), 1);
}

TEST_F(OverlayPresentationTest, SetContentKeepsTheViewOfTheSameClassAndReplacesAnother) {
    OverlayViewController overlay;
    EXPECT_TRUE(overlay.needsNewContentView(*DataSetupableViewModel::make<SizedView>("x")));  // empty: always new
    int configured = 0;
    // Without a model there is nothing to set up from, but the configurator still gets the new
    // view.
    overlay.setContent(DataSetupableViewModel::make<SizedView>("x", std::nullopt, [&](SizedView&) { ++configured; }));
    auto* view = dynamic_cast<SizedView*>(overlay.shownView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(configured, 1);   // no model: the configurator runs, the set-up does not
    EXPECT_EQ(view->setups, 0);
    // Same class, so the view stays and is set up with 7; the identifier changes all the same.
    overlay.setContent(DataSetupableViewModel::make<SizedView>("y", SizedView::Model{7}));
    EXPECT_EQ(overlay.shownView(), view);
    EXPECT_EQ(view->value, 7);
    EXPECT_EQ(overlay.presentingOverlayIdentifier, "y");
    overlay.setContent(DataSetupableViewModel::make<MessageView>("z", MessageView::Model{"text"}));
    // The replaced view goes by deferred deletion. Without this it could still be counted among
    // the children below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* message = dynamic_cast<MessageView*>(overlay.shownView());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->message, "text");
    int shown = 0;
    // The cast leaves out children that aren't widgets, such as a layout.
    for (QObject* child : overlay.contentView()->children()) shown += qobject_cast<QWidget*>(child) ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// Two independent delays pass through one scheduler: the dismissal, asked for when the overlay is
// shown, and the completion, asked for when the animation ends. They are kept with their seconds
// and run by hand, so nothing really waits.
TEST_F(OverlayPresentationTest, MessageOverlayGoesAfterItsDelayAndRunsItsCompletionAfterThePlay) {
    std::vector<std::pair<double, std::function<void()>>> timers;
    auto scheduler = [&](double seconds, std::function<void()> work) { timers.emplace_back(seconds, std::move(work)); };
    int completions = 0;
    MessageOverlayView::Model model{KorvelAnimationKind::success, QString("Items deleted"), [&] { ++completions; }};
    // The view's own timer is the test's too (the configurator runs before the set-up).
    auto content = DataSetupableViewModel::make<MessageOverlayView>("", model, [&](MessageOverlayView& view) { view.setScheduler(scheduler); });
    showTransientOverlay(&page, content, scheduler);
    auto* view = dynamic_cast<MessageOverlayView*>(presentedOverlay(&page)->shownView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleLabel()->text(), "Items deleted");
    EXPECT_TRUE(view->continueButton()->isHidden());
    ASSERT_EQ(timers.size(), 1u);  // the dismissal, 1.5 s
    EXPECT_DOUBLE_EQ(timers[0].first, 1.5);
    // The extra hundredth puts the clock surely past the end of the animation.
    clock->advance(korvelanimationkind::duration(KorvelAnimationKind::success) + 0.01);
    ASSERT_EQ(timers.size(), 2u);  // the play ended: its completion 1 s later
    EXPECT_DOUBLE_EQ(timers[1].first, MessageOverlayView::completionDelay);
    // The end of the animation only books the completion; the booked work is what runs it.
    EXPECT_EQ(completions, 0);
    timers[1].second();
    EXPECT_EQ(completions, 1);
    timers[0].second();
    EXPECT_EQ(presentedOverlay(&page), nullptr);
    settle();
    EXPECT_EQ(overlays(), 0);
}

// A plain widget, not an overlay controller, can use the same animator. The page becomes its
// parent and so owns it, and it keeps its own size of 120 by 80.
TEST_F(OverlayPresentationTest, PresentingAnotherControllerWithTheOverlayAnimatorCentresItAtItsSize) {
    auto* other = new QWidget;
    other->resize(120, 80);
    presentWithOverlayAnimator(&page, other);
    EXPECT_EQ(other->parentWidget(), &page);
    EXPECT_EQ(other->size(), QSize(120, 80));
    page.resize(600, 500);
    QCoreApplication::processEvents();
    // The page grew after the presentation, so the widget has to be placed again: in 600 by 500 it
    // belongs at (240, 210), which puts both centres at (299, 249).
    EXPECT_EQ(other->geometry().center(), page.rect().center());
    EXPECT_EQ(other->size(), QSize(120, 80));
    EXPECT_EQ(presentation::presentingController(other), &page);
}

// The panel's shadow is drawn once and kept: a panel drawn at one size and then resized draws what a panel made
// at the new size draws, never the old shadow.
TEST_F(OverlayPresentationTest, ThePanelsKeptShadowFollowsItsSize) {
    const auto drawn = [](OverlayViewController& panel) {
        // A fixed format makes the comparison one of pixels, whatever format the grab came in.
        return panel.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    OverlayViewController resized;
    resized.resize(240, 160);
    const QImage before = drawn(resized);
    EXPECT_EQ(drawn(resized), before) << "drawn again from what it kept";
    // Grows, then gets narrower but taller, then returns to the first size, so a shadow kept from
    // any earlier size would show up.
    const struct Case {
        QSize size;
    } cases[] = {{{320, 200}}, {{180, 260}}, {{240, 160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        resized.resize(c.size);
        // A new panel for each size has nothing kept, which makes its drawing the reference.
        OverlayViewController fresh;
        fresh.resize(c.size);
        EXPECT_EQ(drawn(resized), drawn(fresh));
    }
}

}  // namespace
}  // namespace korvel
