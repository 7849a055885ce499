/*
 * Drives the onboarding flow, its pages and its steps: the tests call the steps' actions or click
 * their buttons, then look at the page, the stored defaults and the drawn pixels. A flow takes a
 * list of steps, shows a page for one that is not fulfilled, and moves on as steps complete until
 * its completion callback runs. Each test has folders and defaults of its own in a temporary
 * folder. Where fades and step animations are measured, a shared test clock is installed first, so
 * their states are read at exact times instead of after real waits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Korvel/New/Onboarding/LegacyOnboarding.hpp"
#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace korvel {
namespace {

using test::PrintTo;
namespace fs = std::filesystem;

// Members are initialised in order of declaration, so folder_ has to stand before root_, which
// reads its path. The three folders are made anew for each test, which lets a case remove some of
// them.
class LegacyOnboardingTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Downloads", "Desktop", "Documents"}) fs::create_directories(root_ / name);
        defaults_ = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", root_ / "config");
    }
    testsupport::TemporaryFolder folder_{"korvel-legacy-onboarding"};
    fs::path root_ = folder_.path();
    std::shared_ptr<platform::UserDefaults> defaults_;
};

// Completion has to come from within startOnboarding, as the event loop is not turned before the
// check. An empty list and a list of fulfilled steps end alike, without a page.
TEST_F(LegacyOnboardingTest, NoPendingStepCompletesAtOnce) {
    for (bool withSteps : {false, true}) {
        OnboardingViewController flow;
        int completions = 0;
        flow.completionCallback = [&] { ++completions; };
        std::vector<std::shared_ptr<OnboardingStepProvider>> steps;
        if (withSteps) {
            auto welcome = std::make_shared<WelcomeOnboardingProvider>();
            welcome->wasFulfilled = true;
            steps = {welcome, std::make_shared<FinishOnboardingProvider>()};
            steps.back()->wasFulfilled = true;
        }
        flow.startOnboarding(steps);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(flow.currentPage(), nullptr);
    }
}

// The event loop is turned after each action and before the check, so that a queued page change
// has taken place. After the refused advance this also gives a wrong change the chance to show.
TEST_F(LegacyOnboardingTest, StepsFinishThemselvesAndTheNextButtonNeedsAFulfilledStep) {
    OnboardingViewController flow;
    int completions = 0;
    flow.completionCallback = [&] { ++completions; };
    auto plain = std::make_shared<OnboardingStepProvider>();
    plain->title = "Plain";
    auto finish = std::make_shared<FinishOnboardingProvider>();
    flow.startOnboarding({plain, finish});
    ASSERT_NE(flow.currentPage(), nullptr);
    EXPECT_EQ(flow.currentPage()->titleLabel()->text(), "Plain");
    EXPECT_FALSE(flow.currentPage()->footnoteLabel()->isVisibleTo(flow.currentPage()));

    flow.currentPage()->advanceIfFulfilled();  // not fulfilled: nothing happens
    QApplication::processEvents();
    EXPECT_EQ(flow.currentPage()->provider(), plain);
    plain->wasFulfilled = true;
    flow.currentPage()->advanceIfFulfilled();
    QApplication::processEvents();
    EXPECT_EQ(flow.currentPage()->provider(), finish);
    EXPECT_EQ(flow.currentPage()->nextButton(), nullptr);  // the finish step brings its own button
    finish->complete();
    QApplication::processEvents();
    EXPECT_EQ(completions, 1);
}

struct FolderCase {
    const char* name;
    std::vector<const char*> missing;
    bool granted;
    const char* alertNames;  // "" for no alert
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FolderAccessTest : public LegacyOnboardingTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderAccessTest, StoresTheRealOutcome) {
    // SetUp has made all three folders; a removed one cannot be listed, which plays the part of a
    // refusal.
    for (const char* name : GetParam().missing) fs::remove_all(root_ / name);
    std::vector<std::string> alerts;
    auto step = std::make_shared<DiskAccessOnboardingProvider>(
        defaults_, std::vector<fs::path>{root_ / "Downloads", root_ / "Desktop", root_ / "Documents"},
        [&](const std::string&, const std::string& message) { alerts.push_back(message); });
    OnboardingStepViewController page;
    page.configure(step);
    int completions = 0;
    page.completionCallback = [&] { ++completions; };
    step->grantAccess();
    // The button is off by the time grantAccess returns, while completion may still be on its way
    // and is waited for with the event loop turning.
    EXPECT_FALSE(step->grantButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, 10000));
    // The step counts as done even after a refusal; the stored value is what tells the two
    // outcomes apart.
    EXPECT_TRUE(step->wasFulfilled);
    EXPECT_EQ(defaults_->value(SettingsKeys::fileAccessGranted), GetParam().granted);
    if (std::string(GetParam().alertNames).empty()) {
        EXPECT_TRUE(alerts.empty());
    } else {
        // One alert covers all refused folders. Its names follow the order in which the step was
        // given the folders, Desktop before Documents, although the case removes Documents first.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(std::string("for ") + GetParam().alertNames + "."), std::string::npos) << alerts[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderAccessTest,
                         testing::Values(FolderCase{"AllListed", {}, true, ""},
                                         FolderCase{"DesktopAndDocumentsRefused", {"Documents", "Desktop"}, false,
                                                    "Desktop, Documents"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST_F(LegacyOnboardingTest, NewsletterSubscribeChangesNothingAndNoThanksCompletes) {
    auto step = std::make_shared<NewsletterOnboardingProvider>(defaults_);
    OnboardingStepViewController page;
    page.configure(step);
    int completions = 0;
    page.completionCallback = [&] { ++completions; };
    QPushButton *subscribe = nullptr, *noThanks = nullptr;
    // The buttons are found by their English texts. If a text changes, its pointer stays null and
    // the assertion ends the test before a click goes through it.
    for (auto* button : page.findChildren<QPushButton*>()) {
        if (button->text() == "Subscribe") subscribe = button;
        if (button->text() == "No thanks") noThanks = button;
    }
    ASSERT_TRUE(subscribe && noThanks);
    subscribe->click();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(step->fulfilled());
    noThanks->click();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(step->title, WelcomeOnboardingProvider().title);
}

TEST_F(LegacyOnboardingTest, TheSceneMakesAStepPageFilledFromItsStep) {
    auto step = std::make_shared<WelcomeOnboardingProvider>();
    auto page = StoryboardScene::instantiate<StoryboardScene::OnboardingStep>(
        std::shared_ptr<OnboardingStepProvider>(step));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->provider(), step);
    // Filling the page links both ways: the page knows its step, and the step its page.
    EXPECT_EQ(step->page, page.get());
    EXPECT_EQ(page->titleLabel()->text().toStdString(), LocalizedString::onboardingWelcomeTitle());
    page->resize(540, 400);
    page->show();
    // The welcome step brings its own button and takes the page's next button away.
    const auto buttons = page->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text().toStdString(), LocalizedString::onboardingWelcomeAction());
    EXPECT_EQ(page->nextButton(), nullptr);
}

TEST_F(LegacyOnboardingTest, TheNextButtonFadesInOverAFifthOfASecond) {
    platform::ScopedMotionPreference motion(true);
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    {
        // The block destroys the page while the test clock is still installed. The shared clock is
        // reset only afterwards, so the fade never outlives the clock it was started on.
        OnboardingStepViewController page;
        page.configure(std::make_shared<OnboardingStepProvider>());
        page.show();
        page.revealNextButton();
        ASSERT_TRUE(page.nextButton()->isVisible());
        // At 0.1 of 0.2 seconds the fade is about half way, with bounds wide enough for an eased
        // curve. A further 0.11 makes 0.21, past its end.
        clock->advance(0.1);
        const double halfway = platform::ViewFade::shown(page.nextButton());
        EXPECT_GT(halfway, 0.2);
        EXPECT_LT(halfway, 0.8);
        clock->advance(0.11);
        EXPECT_DOUBLE_EQ(platform::ViewFade::shown(page.nextButton()), 1);
    }
    platform::AnimationClock::setShared(nullptr);
}

// The pages at fixed times of the animation clock.
class OnboardingArtworkTest : public LegacyOnboardingTest {
protected:
    // The clock goes in before the test body makes a page, so animations start on it from the
    // beginning.
    void SetUp() override {
        LegacyOnboardingTest::SetUp();
        platform::AnimationClock::setShared(clock_);
    }
    // This runs even when a failed assertion has left the test body early, so the test clock does
    // not stay behind for later tests.
    void TearDown() override {
        platform::AnimationClock::setShared(nullptr);
        LegacyOnboardingTest::TearDown();
    }
    // Keeps animation switched on while the fixture lives; a test can switch it off for a narrower
    // scope.
    platform::ScopedMotionPreference motion_{true};
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

// The maker is handed the defaults because the newsletter step needs them; the finish step ignores
// them.
struct AnimatedStepCase {
    const char* name;
    std::function<std::shared_ptr<OnboardingStepProvider>(std::shared_ptr<platform::UserDefaults>)> make;
    KorvelAnimation animation;
};

class AnimatedStepTest : public OnboardingArtworkTest, public testing::WithParamInterface<AnimatedStepCase> {};

// The animation plays from the moment the page is filled, and it outlasts the fade, which is over
// after 0.1 + 0.11 seconds. The 0.3 seconds spent hidden must not count towards its progress, and
// 5 more after it is shown again take it past its end.
TEST_P(AnimatedStepTest, PlaysOnceFadedInAndStopsWhileHidden) {
    OnboardingStepViewController page;
    page.configure(GetParam().make(defaults_));
    OverlayAnimationView* view = page.animationView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page.imageView(), nullptr);
    EXPECT_EQ(view->animation(), GetParam().animation) << "loaded by its name";
    EXPECT_TRUE(view->isPlaying()) << "played as the page is filled";
    EXPECT_EQ(view->size(), QSize(160, 160));
    page.resize(540, 400);
    page.show();
    clock_->advance(0.1);
    EXPECT_GT(platform::ViewFade::shown(view), 0.2);
    EXPECT_LT(platform::ViewFade::shown(view), 0.8);
    clock_->advance(0.11);
    EXPECT_DOUBLE_EQ(platform::ViewFade::shown(view), 1);
    const double played = view->progress();
    EXPECT_GT(played, 0);
    page.hide();
    EXPECT_FALSE(view->isPlaying());
    clock_->advance(0.3);
    EXPECT_DOUBLE_EQ(view->progress(), played) << "stopped while hidden";
    page.show();
    EXPECT_TRUE(view->isPlaying());
    EXPECT_DOUBLE_EQ(view->progress(), played) << "plays on from where it stopped";
    clock_->advance(5);
    EXPECT_FALSE(view->isPlaying()) << "once, not in a loop";
    EXPECT_DOUBLE_EQ(view->progress(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AnimatedStepTest,
    testing::Values(AnimatedStepCase{"Newsletter",
                                     [](auto defaults) { return std::make_shared<NewsletterOnboardingProvider>(defaults); },
                                     KorvelAnimation::envelope},
                    AnimatedStepCase{"Finish", [](auto) { return std::make_shared<FinishOnboardingProvider>(); },
                                     KorvelAnimation::checkStripes}),
    [](const testing::TestParamInfo<AnimatedStepCase>& info) { return std::string(info.param.name); });

TEST_F(OnboardingArtworkTest, AnAnimationWinsOverAnImageAndAnUnknownNameLeavesTheViewEmpty) {
    auto step = std::make_shared<OnboardingStepProvider>();
    step->animation = "envelope";
    step->image = QIcon(QPixmap(8, 8));
    OnboardingStepViewController page;
    page.configure(step);
    ASSERT_NE(page.animationView(), nullptr);
    EXPECT_EQ(page.imageView(), nullptr) << "only the animation shows";
    // An unknown name hides the view but does not remove it, so animationView() can still be used
    // afterwards.
    page.playAnimation("no such animation");
    EXPECT_FALSE(page.animationView()->isVisibleTo(&page));
    EXPECT_EQ(korvelanimation::named("no such animation"), std::nullopt);
    EXPECT_EQ(korvelanimation::named("checkStripes"), KorvelAnimation::checkStripes);
}

// The welcome step shows the program's icon, the folder step the icon theme's home folder.
TEST_F(OnboardingArtworkTest, TheImageStepsShowTheirIconsFadedIn) {
    // A one-icon theme of our own: the home folder is a flat magenta square.
    const fs::path theme = root_ / "icons" / "korvel-test";
    fs::create_directories(theme / "64x64" / "places");
    {
        // The block closes the file, which writes its buffered text out before the icon theme is
        // read.
        std::ofstream index(theme / "index.theme");
        index << "[Icon Theme]\nName=korvel-test\nDirectories=64x64/places\n\n[64x64/places]\nSize=64\nType=Fixed\n";
    }
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(QColor(Qt::magenta));
    ASSERT_TRUE(square.save(QString::fromStdString((theme / "64x64" / "places" / "user-home.png").string())));
    // Search paths and theme name hold for the whole process, so they are saved here and put back
    // at the end. The steps are made after the switch, so that their icons are looked up in the
    // test theme.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString((root_ / "icons").string())});
    QIcon::setThemeName("korvel-test");

    auto folder = std::make_shared<DiskAccessOnboardingProvider>(defaults_);
    auto welcome = std::make_shared<WelcomeOnboardingProvider>();
    for (const auto& [step, magenta] : {std::pair<std::shared_ptr<OnboardingStepProvider>, bool>{folder, true},
                                        {welcome, false}}) {
        OnboardingStepViewController page;
        page.configure(step);
        ASSERT_NE(page.imageView(), nullptr);
        EXPECT_EQ(page.animationView(), nullptr);
        EXPECT_EQ(page.imageView()->size(), QSize(160, 160));
        page.resize(540, 400);
        page.show();
        EXPECT_NEAR(platform::ViewFade::shown(page.imageView()), 0, 0.01);
        clock_->advance(0.21);
        EXPECT_DOUBLE_EQ(platform::ViewFade::shown(page.imageView()), 1);
        const QImage drawn = page.imageView()->grab().toImage();
        // The middle pixel decides: pure magenta for the folder step, whose home icon is the flat
        // square, and another colour for the welcome step. The alpha check below keeps an empty
        // view from passing as that other colour.
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        EXPECT_EQ(middle == QColor(Qt::magenta), magenta) << middle.name().toStdString();
        EXPECT_GT(middle.alpha(), 200) << "an icon is drawn";
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(name);
}

TEST_F(OnboardingArtworkTest, TheStepAnimationsDrawTheirPicturesOnTheClock) {
    for (const auto kind : {KorvelAnimation::envelope, KorvelAnimation::checkStripes}) {
        SCOPED_TRACE(std::string(korvelanimation::fileName(kind)));
        OverlayAnimationView view;
        view.resize(100, 100);
        view.play(kind);
        const QImage first = view.grab().toImage();
        clock_->advance(korvelanimationkind::duration(kind) / 2);
        const QImage middle = view.grab().toImage();
        // Half a duration and then a whole one make 1.5, well past the end, so the next picture is
        // the one the animation rests on.
        clock_->advance(korvelanimationkind::duration(kind));
        const QImage last = view.grab().toImage();
        EXPECT_NE(first, middle);
        EXPECT_NE(middle, last);
        // Counts the pixels that are more than half opaque; 600 would be 6 percent of a 100 by 100
        // picture.
        int drawn = 0;
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x) drawn += last.pixelColor(x, y).alpha() > 128;
        EXPECT_GT(drawn, 600) << "the last picture shows the artwork";
        // Lasts until the end of this pass of the loop, so the next animation again starts with
        // motion on.
        platform::ScopedMotionPreference off(false);
        view.play(kind);
        EXPECT_EQ(view.grab().toImage(), last) << "with animation off it rests on its last picture";
    }
}

TEST_F(LegacyOnboardingTest, TheWindowLaysTheMaterialBackgroundAndPrismUnderTheCentredContent) {
    OnboardingViewController flow;
    flow.resize(800, 600);
    flow.show();
    const auto children = flow.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 4);
    // Qt keeps sibling widgets in stacking order with the last on top, so these indexes check
    // which layer covers which.
    EXPECT_EQ(children[0], flow.effectView());
    EXPECT_EQ(children[1], flow.backgroundView());
    EXPECT_EQ(children[2], flow.visualizationViewController());
    EXPECT_EQ(children[3], flow.contentView()) << "the pages lie over the rest";
    EXPECT_EQ(flow.effectView()->material(), brenlow::VisualEffectMaterial::sidebar);
    EXPECT_EQ(flow.effectView()->blendingMode(), brenlow::VisualEffectBlendingMode::behindWindow);
    EXPECT_EQ(flow.backgroundView()->paintedColor(),
              platform::systemcolor::resolve(platform::SystemColor::controlBackground));
    EXPECT_EQ(flow.visualizationViewController()->visualization(), VisualizationViewController::Visualization::prism);
    for (QWidget* layer : {static_cast<QWidget*>(flow.effectView()), static_cast<QWidget*>(flow.backgroundView()),
                           static_cast<QWidget*>(flow.visualizationViewController())})
        EXPECT_EQ(layer->geometry(), flow.rect());
    // The content keeps its 540 by 400 and is centred: (800 - 540) / 2 = 130 and (600 - 400) / 2 =
    // 100. At 900 by 640 the margins grow to 180 and 120.
    EXPECT_EQ(flow.contentView()->geometry(), QRect(130, 100, 540, 400));
    flow.resize(900, 640);
    EXPECT_EQ(flow.contentView()->geometry(), QRect(180, 120, 540, 400));
}

}  // namespace
}  // namespace korvel
