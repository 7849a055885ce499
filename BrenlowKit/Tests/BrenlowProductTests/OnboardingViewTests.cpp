/*
 * Drives the onboarding pager with an animation clock that moves only when a test advances it, and
 * checks its pages, buttons, dots and measures. The fixture's builders make steps of the four
 * kinds, pager() turns a list of them into a shown view, and press() clicks the current page's
 * button and lets the slide run out. Pages lie side by side in a strip, so at rest its offset is
 * minus the page number times the width. setSteps brings in new values later and keeps a page that
 * still fits, since the host's widgets in it hold focus and typed text.
 */
#include "BrenlowProduct/Onboarding/OnboardingView.hpp"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/Onboarding/VideoPlayerView.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {
namespace {

using Kind = OnboardingStep::Kind;

class OnboardingViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The application refers to argc and argv for its whole life, hence the statics. If
        // another suite has already made an application, that one is used.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        // Made once for the suite and not deleted here, as the application takes ownership of the
        // style it is given.
        static ControlStyle* style = new ControlStyle;
        QApplication::setStyle(style);
    }
    // The clock is shared by the process. Time stands still until a test advances it, so a slide
    // can be examined halfway; TearDown takes the clock out again.
    void SetUp() override { platform::AnimationClock::setShared(clock); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    // Two features in a fixed order: the intro test counts the rows and reads the second one's
    // title.
    static OnboardingStep intro() {
        return OnboardingStep::intro({{"cpu", "Live figures", "Processor, memory and drives at a glance.", QColor(Qt::blue)},
                                      {"tray", "Clean up", "Find caches and logs you no longer need.", QColor(Qt::red)}});
    }
    // The fourth value is a name here, where the artwork test passes a function that makes a
    // widget instead. As there is no animation name either, the page falls back to the gradient
    // card.
    static OnboardingStep highlight(std::optional<std::string> badge = std::nullopt) {
        return OnboardingStep::highlight(
            {"Monitor", "In the panel", "Your figures in the panel.", std::string("cpu"), {QColor(Qt::blue), QColor(Qt::cyan)},
             std::nullopt, std::move(badge)});
    }
    // By default the button is enabled and has no message or title of its own. Pass a content
    // function to keep hold of the widget inside the page.
    static OnboardingStep custom(std::string title, std::optional<std::string> subtitle, bool enabled = true,
                                 std::optional<std::string> message = std::nullopt,
                                 std::optional<std::string> buttonTitle = std::nullopt,
                                 std::function<QWidget*()> content = [] { return new QWidget; }) {
        return OnboardingStep::custom({std::move(title), std::move(subtitle), "Pick what you like.",
                                       std::move(buttonTitle), enabled, std::move(message), content});
    }
    // Makes a step with no title or subtitle. With "reserves" set, the page keeps a row free for
    // the message even while it has none to show.
    static OnboardingStep content(bool enabled = true, std::optional<std::string> message = std::nullopt,
                                  bool reserves = false, std::optional<std::string> buttonTitle = std::nullopt,
                                  std::function<QWidget*()> view = [] { return new QWidget; }) {
        return OnboardingStep::content({std::move(buttonTitle), enabled, std::move(message), reserves, view});
    }

    // The view comes back already shown, since visibility and geometry depend on that. Completion
    // is only counted and does not close the view, so a test can press the last button repeatedly.
    std::unique_ptr<OnboardingView> pager(std::vector<OnboardingStep> steps,
                                          OnboardingViewConfiguration configuration = OnboardingViewConfiguration::standard(),
                                          QIcon icon = {}) {
        auto view = std::make_unique<OnboardingView>("Korvel", icon, std::move(steps), [this] { ++completions; },
                                                     "Get Started", std::move(configuration));
        view->show();
        return view;
    }
    static QString title(const OnboardingView& view, int page) { return view.page(page)->primaryButton()->text(); }
    void press(OnboardingView& view) {
        // A real mouse click, which a disabled button ignores. The second added after it is longer
        // than the standard slide of 0.3 seconds, so the strip is at rest on return.
        QTest::mouseClick(view.page(view.currentPage())->primaryButton(), Qt::LeftButton);
        clock->advance(1);
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    int completions = 0;
};

// Pins the default measures. Other tests here calculate with them, such as the width of 480 and
// the padding of 40, so a changed default has to be followed up there too.
TEST_F(OnboardingViewTest, TheStandardConfiguration) {
    const auto& c = OnboardingViewConfiguration::standard();
    EXPECT_EQ(c.size, QSizeF(480, 540));
    EXPECT_EQ(c.pagePadding, QMarginsF(40, 40, 40, 40));
    EXPECT_FALSE(c.actionMaxWidth.has_value());
    EXPECT_EQ(c.actionAlignment, Qt::AlignCenter);
    EXPECT_FALSE(c.showsPageIndicator);
    const std::pair<double, double> lengths[] = {
        {c.pageAnimationDuration, 0.3}, {c.actionSpacing, 24},          {c.validationSpacing, 10},
        {c.pageIndicatorBottomPadding, 16}, {c.introIconSize, 120},     {c.introIconCornerRadius, 24},
        {c.introTopPadding, -10},       {c.introHeroSpacing, 20},       {c.introTitleSpacing, 12},
        {c.introSectionSpacing, 32},    {c.introFeatureSpacing, 20},    {c.introFeatureMaxWidth, 360},
        {c.highlightArtworkHeight, 220}, {c.highlightSectionSpacing, 28}, {c.customHeaderSpacing, 20},
    };
    for (const auto& [value, expected] : lengths) EXPECT_DOUBLE_EQ(value, expected);
}

TEST_F(OnboardingViewTest, ThePrimaryButtonGoesOnOnePageAtATimeAndTheLastOneCompletesAgainAndAgain) {
    auto view = pager({intro(), highlight(), content()});
    EXPECT_EQ(view->size(), QSize(480, 540));
    EXPECT_EQ(view->currentPage(), 0);
    press(*view);
    EXPECT_EQ(view->currentPage(), 1);
    press(*view);
    EXPECT_EQ(view->currentPage(), 2);
    // Page 2 lies two widths to the left: -2 * 480 = -960.
    EXPECT_DOUBLE_EQ(view->stripOffset(), -2 * 480);
    EXPECT_EQ(completions, 0);
    // On the last page the button reports completion and does nothing else. The view stays where
    // it is, so a second press reports again.
    press(*view);
    press(*view);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(view->currentPage(), 2);
    // A stray call for a page that is not the last cannot run past the end either.
    view->performPrimaryAction(false);
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(OnboardingViewTest, OnlyTheCurrentPageCanBeReachedAndItsButtonHandsTheFocusOn) {
    auto view = pager({intro(), highlight(), content()});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    EXPECT_TRUE(view->page(0)->isVisible());
    EXPECT_FALSE(view->page(1)->isVisible()) << "off-screen pages take no Tab focus";

    auto* first = view->page(0)->primaryButton();
    first->setFocus(Qt::TabFocusReason);
    // Pressed from the keyboard, so the button that takes over the focus must also show its focus
    // ring.
    QTest::keyClick(first, Qt::Key_Space);
    // While the strip slides both pages show; then only the new one.
    clock->advance(0.15);
    EXPECT_TRUE(view->page(0)->isVisible());
    EXPECT_TRUE(view->page(1)->isVisible());
    clock->advance(0.2);
    EXPECT_FALSE(view->page(0)->isVisible());
    auto* second = view->page(1)->primaryButton();
    // The button that was pressed is now on a hidden page. The focus must have moved to the new
    // page's button, or the Space below would not reach it.
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(platform::KeyboardFocusRing::of(second)->isShown());
    QTest::keyClick(second, Qt::Key_Space);
    clock->advance(1);
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(OnboardingViewTest, TheStripSlidesOverThePageDurationAndAtOnceWithAnimationOff) {
    auto config = OnboardingViewConfiguration::standard();
    // One second keeps the sums simple. The ease-in-out curve is symmetric, so after 0.5 seconds
    // it is at one half and the offset is half of -480.
    config.pageAnimationDuration = 1;
    config.showsPageIndicator = true;
    auto view = pager({intro(), highlight()}, config);
    view->performPrimaryAction(false);
    clock->advance(0.5);
    EXPECT_NEAR(view->stripOffset(), -240, 1) << "halfway through the ease-in-out";
    auto* dots = view->pageIndicator();
    ASSERT_NE(dots, nullptr);
    // The dot widens along with the slide, from 6 to 16: 6 + 0.5 * 10 = 11.
    EXPECT_NEAR(dots->dotRect(1).width(), 11, 0.5);
    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(view->stripOffset(), -480);
    EXPECT_DOUBLE_EQ(dots->dotRect(1).width(), 16);

    // With motion off the final offset and dot width hold right after the call; the clock is not
    // advanced from here on.
    platform::ScopedMotionPreference off(false);
    auto still = pager({intro(), highlight()}, config);
    still->performPrimaryAction(false);
    EXPECT_DOUBLE_EQ(still->stripOffset(), -480);
    EXPECT_DOUBLE_EQ(still->pageIndicator()->dotRect(1).width(), 16);
}

TEST_F(OnboardingViewTest, DotsOnlyWhenAskedForAndWithAtLeastTwoSteps) {
    EXPECT_EQ(pager({intro(), highlight(), content()})->pageIndicator(), nullptr);
    auto config = OnboardingViewConfiguration::standard();
    config.showsPageIndicator = true;
    // Asking for dots is not enough: a single step leaves nothing to page through.
    EXPECT_EQ(pager({intro()}, config)->pageIndicator(), nullptr);

    auto view = pager({intro(), highlight(), content()}, config);
    auto* dots = view->pageIndicator();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->count(), 3);
    EXPECT_DOUBLE_EQ(dots->dotRect(0).width(), 16);
    EXPECT_DOUBLE_EQ(dots->dotRect(1).width(), 6);
    // The current dot is 16 wide, the others 6, with a gap of 7 between them, so the second one
    // starts at 23.
    EXPECT_DOUBLE_EQ(dots->dotRect(1).left(), 16 + 7);
    EXPECT_DOUBLE_EQ(dots->dotRect(2).height(), 6);
    EXPECT_NEAR(dots->dotOpacity(0), 0.75, 1e-9);
    EXPECT_NEAR(dots->dotOpacity(2), 0.22, 1e-9);
    // Centred at the bottom, 16 points up.
    EXPECT_EQ(dots->geometry().bottom() + 1, 540 - 16);
    // QRect::center() works in whole pixels; going through QRectF compares the true middle with
    // 480 / 2.
    EXPECT_DOUBLE_EQ(QRectF(dots->geometry()).center().x(), 240);
    // The dots only display the position, and clicks on them go to what lies beneath.
    EXPECT_TRUE(dots->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A list without steps is valid input. The frame keeps its full size but has no page, no button
// and no dots, although dots are asked for.
TEST_F(OnboardingViewTest, AnEmptyListIsAnEmptyFrame) {
    auto config = OnboardingViewConfiguration::standard();
    config.showsPageIndicator = true;
    auto view = pager({}, config);
    EXPECT_EQ(view->size(), QSize(480, 540));
    EXPECT_EQ(view->pageCount(), 0);
    EXPECT_EQ(view->pageIndicator(), nullptr);
    EXPECT_TRUE(view->findChildren<QPushButton*>().isEmpty());
}

// On the last page the completion title given to the view wins, even over a title of the step's
// own. On other pages the step's title is used if it has one, and "Next" if not. A one-step list
// is both first and last, so it shows "Get Started".
TEST_F(OnboardingViewTest, TheButtonTitleOfEachKindAndPlace) {
    struct Case {
        const char* name;
        std::vector<OnboardingStep> steps;
        int page;
        QString title;
    };
    const Case cases[] = {
        {"intro, not last", {intro(), highlight()}, 0, "Next"},
        {"intro alone", {intro()}, 0, "Get Started"},
        {"highlight, not last", {highlight(), intro()}, 0, "Next"},
        {"custom with a title, not last", {custom("A", {}, true, {}, "Continue"), intro()}, 0, "Continue"},
        {"custom with a title, last", {intro(), custom("A", {}, true, {}, "Continue")}, 1, "Get Started"},
        {"custom without a title", {custom("A", {}), intro()}, 0, "Next"},
        {"content with a title, last", {content(true, {}, false, "Continue")}, 0, "Get Started"},
        {"content with a title, not last", {content(true, {}, false, "Continue"), intro()}, 0, "Continue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = pager(c.steps);
        EXPECT_EQ(title(*view, c.page), c.title);
        // The accessible name has to follow the visible text, so that a screen reader announces
        // the same word.
        EXPECT_EQ(view->page(c.page)->primaryButton()->accessibleName(), c.title);
    }
}

TEST_F(OnboardingViewTest, TheMaximumActionWidthLimitsEveryButtonAndNoneLetsThemSpanThePage) {
    for (const auto& limit : {std::optional<double>(), std::optional<double>(200)}) {
        auto config = OnboardingViewConfiguration::standard();
        config.actionMaxWidth = limit;
        auto view = pager({intro(), highlight(), custom("Pick", {}), content()}, config);
        for (int i = 0; i < view->pageCount(); ++i) {
            SCOPED_TRACE(i);
            // Pages off screen are hidden, so each one is brought into view before it is measured.
            if (i > 0) press(*view);
            QApplication::processEvents();
            auto* button = view->page(i)->primaryButton();
            // Without a limit the button fills the page between its paddings: 480 - 2 * 40 = 400.
            EXPECT_EQ(button->width(), limit ? 200 : 400);
            // Takes the button's middle in page coordinates, which is 240 for both widths: 40 +
            // 200 without a limit, 140 + 100 with one.
            EXPECT_EQ(button->mapTo(view->page(i), QPoint(button->width() / 2, 0)).x(), 240) << "centred";
        }
    }
}

TEST_F(OnboardingViewTest, AViewInsideAPageKnowsWhetherItsPageIsTheCurrentOne) {
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    auto view = pager({content(true, {}, false, {}, [&] { return first = new QWidget; }),
                       content(true, {}, false, {}, [&] { return second = new QWidget; })});
    EXPECT_TRUE(isOnboardingPageCurrent(first));
    EXPECT_FALSE(isOnboardingPageCurrent(second));
    // The clock is not advanced after this, so the answer must change when the move begins and not
    // when the slide ends.
    view->performPrimaryAction(false);
    EXPECT_FALSE(isOnboardingPageCurrent(first));
    EXPECT_TRUE(isOnboardingPageCurrent(second));
    QWidget outside;
    // A widget that is in no onboarding page counts as current, so a view used elsewhere does not
    // take itself for hidden.
    EXPECT_TRUE(isOnboardingPageCurrent(&outside));
}

TEST_F(OnboardingViewTest, TheIntroGreetsByNameWithTheFeatureRowsAndTheIconOnlyWhenThereIsOne) {
    auto plain = pager({intro()});
    // page() returns the common base type, so the cast also proves that an intro step made an
    // intro page.
    auto* page = dynamic_cast<OnboardingIntroPage*>(plain->page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), "Welcome to Korvel");
    EXPECT_EQ(page->subtitleLabel()->text(), "Let's start enhancing your computer experience!");
    EXPECT_EQ(page->titleLabel()->textFormat(), Qt::PlainText);
    // No icon was passed to the pager: the view for it still exists but is hidden.
    EXPECT_FALSE(page->iconView()->isVisible());
    ASSERT_EQ(page->featureRows().size(), 2u);
    EXPECT_EQ(page->featureRows()[1]->titleLabel()->text(), "Clean up");
    EXPECT_EQ(page->featureRows()[0]->iconRect().size(), QSize(40, 40));
    EXPECT_LE(page->featureRows()[0]->width(), 360);

    QPixmap icon(64, 64);
    icon.fill(Qt::green);
    auto withIcon = pager({intro()}, OnboardingViewConfiguration::standard(), QIcon(icon));
    auto* iconPage = dynamic_cast<OnboardingIntroPage*>(withIcon->page(0));
    EXPECT_TRUE(iconPage->iconView()->isVisible());
    EXPECT_EQ(iconPage->iconView()->size(), QSize(120, 120));
}

// The second step is the telling one: it names an animation that the catalog does not know and
// also has a host view. An unknown name must count as no animation, so the view is shown and not
// an empty player.
TEST_F(OnboardingViewTest, TheHighlightArtworkIsTheAnimationElseTheHostViewElseTheGradientCard) {
    // The catalog is shared by the process, so the entry made here is removed at the end of the
    // test.
    LoopingAnimationCatalog::shared().add("pulse", [] {
        auto root = platform::Layer::make();
        auto fade = platform::BasicAnimation::make("opacity");
        fade->setFromValue(1.0);
        fade->setToValue(0.2);
        fade->setDuration(1);
        fade->setRepeatCount(std::numeric_limits<double>::infinity());
        root->addAnimation(fade, "pulse");
        return root;
    });
    auto video = OnboardingStep::highlight({"A", "Sub", "D", std::nullopt, {}, std::string("pulse")});
    auto missingWithView = OnboardingStep::highlight({"A", "Sub", "D", [] { return new QWidget; }, {}});
    // The name is written into the finished step, which then holds both a host view and an
    // animation name.
    std::get<OnboardingHighlight>(missingWithView.payload).videoPath = "missing";
    auto card = highlight("NEW");

    auto view = pager({video, missingWithView, card});
    auto* a = dynamic_cast<OnboardingHighlightPage*>(view->page(0));
    auto* b = dynamic_cast<OnboardingHighlightPage*>(view->page(1));
    auto* c = dynamic_cast<OnboardingHighlightPage*>(view->page(2));
    EXPECT_EQ(a->artwork(), OnboardingHighlightPage::Artwork::video);
    VideoPlayerView* player = nullptr;
    // Uses dynamic_cast on plain widgets because, unlike a typed findChildren, it does not depend
    // on the class having a meta-object of its own.
    for (auto* child : a->findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<VideoPlayerView*>(child)) player = found;
    }
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->animationLayer(), nullptr);
    EXPECT_NE(player->animationLayer()->animation("pulse"), nullptr);
    EXPECT_FALSE(a->cardSubtitleLabel()->isVisibleTo(a)) << "the subtitle belongs to the card";
    EXPECT_EQ(b->artwork(), OnboardingHighlightPage::Artwork::view);
    EXPECT_EQ(c->artwork(), OnboardingHighlightPage::Artwork::gradientCard);
    // isVisibleTo asks whether the label would show if its page did. Only the first page is on
    // screen, so isVisible would be false on this one in either case.
    EXPECT_TRUE(c->cardSubtitleLabel()->isVisibleTo(c));
    EXPECT_EQ(c->artworkView()->height(), 220);
    EXPECT_TRUE(c->badgeLabel()->isVisibleTo(c));
    EXPECT_EQ(c->badgeLabel()->text(), "NEW");
    EXPECT_FALSE(a->badgeLabel()->isVisibleTo(a));
    LoopingAnimationCatalog::shared().remove("pulse");
}

// Without a title the subtitle becomes the heading itself, at 24 pixels and with a wider spacing
// of 28. With a title it shrinks to an 11 pixel line in capitals, the title takes 30 pixels, and
// the spacing is the configured 20.
TEST_F(OnboardingViewTest, ACustomHeadingTakesItsShapeFromTheTitleAndTheSubtitle) {
    auto view = pager({custom("", "Choose a theme"), custom("Appearance", "Step two")});
    auto* untitled = dynamic_cast<OnboardingCustomPage*>(view->page(0));
    EXPECT_TRUE(untitled->subtitleHeadingLabel()->isVisibleTo(untitled));
    EXPECT_EQ(untitled->subtitleHeadingLabel()->font().pixelSize(), 24);
    EXPECT_FALSE(untitled->overlineLabel()->isVisibleTo(untitled));
    EXPECT_FALSE(untitled->titleLabel()->isVisibleTo(untitled));
    EXPECT_EQ(untitled->headerSpacing(), 28);

    auto* titled = dynamic_cast<OnboardingCustomPage*>(view->page(1));
    EXPECT_TRUE(titled->overlineLabel()->isVisibleTo(titled));
    // The label's text is itself in upper case, not just drawn that way: "Step two" is held as
    // "STEP TWO".
    EXPECT_EQ(titled->overlineLabel()->text(), "STEP TWO");
    EXPECT_EQ(titled->overlineLabel()->font().pixelSize(), 11);
    EXPECT_FALSE(titled->subtitleHeadingLabel()->isVisibleTo(titled));
    EXPECT_EQ(titled->titleLabel()->font().pixelSize(), 30);
    EXPECT_EQ(titled->headerSpacing(), 20);
}

TEST_F(OnboardingViewTest, AValidationMessageShowsOnlyAboveADisabledButtonWhichIgnoresPresses) {
    auto view = pager({custom("Name", {}, false, "Type a name first"), intro()});
    auto* page = dynamic_cast<OnboardingCustomPage*>(view->page(0));
    EXPECT_TRUE(page->validationLabel()->isVisibleTo(page));
    EXPECT_EQ(page->validationLabel()->text(), "Type a name first");
    EXPECT_FALSE(page->primaryButton()->isEnabled());
    QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(view->currentPage(), 0);

    // The step still carries its message, but the button is now enabled, so the message must go.
    // The page pointer taken earlier is used on, as the same kind of step in the same place keeps
    // its page.
    view->setSteps({custom("Name", {}, true, "Type a name first"), intro()});
    EXPECT_FALSE(page->validationLabel()->isVisibleTo(page)) << "and takes no room";
    EXPECT_TRUE(page->primaryButton()->isEnabled());
}

TEST_F(OnboardingViewTest, TheContentMessageRowExistsWhenShownOrReservedAndKeepsTheButtonStill) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<std::string> message;
        bool reserves;
        bool rowExists, shown;
    };
    // The row exists if it is reserved, or if there is a message above a disabled button; text
    // appears only in the latter case. A message with an enabled button and no reservation, as in
    // the third row, takes no room at all.
    const Case cases[] = {
        {"reserved, no message", true, std::nullopt, true, true, false},
        {"message over a disabled button", false, "Pick one", false, true, true},
        {"message, enabled, not reserved", true, "Pick one", false, false, false},
        {"message, enabled, reserved", true, "Pick one", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = pager({content(c.enabled, c.message, c.reserves), intro()});
        auto* page = dynamic_cast<OnboardingContentPage*>(view->page(0));
        EXPECT_EQ(page->messageRow()->isVisibleTo(page), c.rowExists);
        EXPECT_EQ(page->isMessageShown(), c.shown);
        if (c.rowExists) {
            EXPECT_EQ(page->messageRow()->height(), 16);
        }
        if (c.rowExists && !c.shown) {
            // A reserved row keeps its height of 16 while its text is both transparent and blank,
            // so it is neither seen nor read aloud.
            EXPECT_EQ(page->messageRow()->palette().color(QPalette::WindowText).alpha(), 0);
            EXPECT_EQ(page->messageRow()->text().trimmed(), "") << "reads nothing";
        }
    }
    // Reserved, the button stays where it is when the host later supplies a message.
    auto view = pager({content(true, std::nullopt, true), intro()});
    auto* button = view->page(0)->primaryButton();
    const QPoint before = button->mapTo(view.get(), QPoint());
    view->setSteps({content(false, "Pick one", true), intro()});
    // Forces the layout to run now. Without this the old position could still be in place, and the
    // comparison would pass without proving anything.
    view->page(0)->layout()->activate();
    EXPECT_EQ(button->mapTo(view.get(), QPoint()), before);
}

TEST_F(OnboardingViewTest, NewStepValuesUpdateThePageInPlaceAndTheHostViewKeepsItsFocus) {
    QLineEdit* field = nullptr;
    auto make = [&](bool enabled) {
        return custom("Your name", {}, enabled, "Type a name first", "Continue", [&] { return field = new QLineEdit; });
    };
    auto first = make(false);
    // The field is read before a view exists: the step runs its content function when it is made
    // and not when its page is shown.
    QLineEdit* original = field;
    auto view = pager({first, intro()});
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    original->setFocus();
    QTest::keyClicks(original, "Ada");
    auto* page = view->page(0);

    // The host hands the same record, now enabled (the view it made once comes along).
    auto enabled = first;
    std::get<OnboardingCustomStep>(enabled.payload).isPrimaryButtonEnabled = true;
    view->setSteps({enabled, intro()});
    EXPECT_EQ(view->page(0), page);
    EXPECT_TRUE(original->hasFocus());
    EXPECT_EQ(original->text(), "Ada");
    EXPECT_TRUE(page->primaryButton()->isEnabled());

    // A shorter list keeps the pager on a page that exists.
    view->performPrimaryAction(false);
    view->setSteps({enabled});
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(title(*view, 0), "Get Started");
}

TEST_F(OnboardingViewTest, AHostViewOutlivesAPageThatGoesAndCanBeShownAgain) {
    // A QPointer turns null when its widget is deleted, so the test can ask whether the field is
    // alive without touching freed memory.
    QPointer<QLineEdit> field;
    auto step = custom("Your name", {}, true, {}, {}, [&] { return field = new QLineEdit; });
    auto view = pager({step, intro()});
    ASSERT_TRUE(field);
    field->setText("Ada");

    view->setSteps({intro(), intro()});  // the custom page gives way to an intro page
    ASSERT_TRUE(field) << "the host's view is not deleted with the page";
    // A Qt parent deletes its children, so the field must be taken out of the page before the page
    // goes. A null parent shows that this was done.
    EXPECT_EQ(field->parent(), nullptr);
    view->setSteps({intro()});

    // Handing in the same step again brings back the same widget, now inside a newly made page and
    // with its text intact.
    view->setSteps({step, intro()});
    ASSERT_TRUE(field);
    EXPECT_TRUE(view->page(0)->isAncestorOf(field));
    EXPECT_EQ(field->text(), "Ada");
}

TEST_F(OnboardingViewTest, TheOverlayShowsTheContentWithoutACloseButtonUntilTheHostTakesItAway) {
    // Wholly on the offscreen screen, 800 wide: with a frame it would stand over the screen's edge, and its card
    // would keep to the part on the screen.
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.resize(800, 700);
    host.show();
    OverlayPresentation presentation(&host, [this] {
        return new OnboardingView("Korvel", {}, {intro()}, [] {}, "Done");
    });
    EXPECT_FALSE(presentation.isPresented());
    presentation.setPresented(true);
    // Lets the overlay's appearance run out, so that the card is at its final place when it is
    // measured.
    clock->advance(1);
    ASSERT_NE(presentation.overlay(), nullptr);
    // Without a close button the user cannot send the overlay away; it goes when the host sets
    // presented to false, as below.
    EXPECT_EQ(presentation.overlay()->closeButton(), nullptr);
    EXPECT_EQ(presentation.overlay()->geometry(), host.rect());
    EXPECT_EQ(presentation.overlay()->card()->geometry().center(), host.rect().center());
    presentation.setPresented(false);
    EXPECT_FALSE(presentation.isPresented());
    EXPECT_TRUE(host.findChildren<OverlayView*>().isEmpty());
}

}  // namespace
}  // namespace brenlow
