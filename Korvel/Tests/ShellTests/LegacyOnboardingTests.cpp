#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Korvel/New/Onboarding/LegacyOnboarding.hpp"
#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace korvel {
namespace {

using test::PrintTo;
namespace fs = std::filesystem;

class LegacyOnboardingTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("korvel-legacy-onboarding-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        for (const char* name : {"Downloads", "Desktop", "Documents"}) fs::create_directories(root_ / name);
        defaults_ = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", root_ / "config");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
    std::shared_ptr<platform::UserDefaults> defaults_;
};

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

class FolderAccessTest : public LegacyOnboardingTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderAccessTest, StoresTheRealOutcome) {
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
    EXPECT_FALSE(step->grantButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, 10000));
    EXPECT_TRUE(step->wasFulfilled);
    EXPECT_EQ(defaults_->value(SettingsKeys::fileAccessGranted), GetParam().granted);
    if (std::string(GetParam().alertNames).empty()) {
        EXPECT_TRUE(alerts.empty());
    } else {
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
    auto clock = std::make_shared<platform::TestAnimationClock>();
    platform::AnimationClock::setShared(clock);
    {
        OnboardingStepViewController page;
        page.configure(std::make_shared<OnboardingStepProvider>());
        page.show();
        page.revealNextButton();
        ASSERT_TRUE(page.nextButton()->isVisible());
        clock->advance(0.1);
        const double halfway = platform::ViewFade::shown(page.nextButton());
        EXPECT_GT(halfway, 0.2);
        EXPECT_LT(halfway, 0.8);
        clock->advance(0.11);
        EXPECT_DOUBLE_EQ(platform::ViewFade::shown(page.nextButton()), 1);
    }
    platform::AnimationClock::setShared(nullptr);
}

}  // namespace
}  // namespace korvel
