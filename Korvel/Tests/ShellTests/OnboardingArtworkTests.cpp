#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "Korvel/New/DaemonOnboarding/OnboardingArtwork.hpp"
#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

using test::PrintTo;
using Frame = LoginItemPreview::Frame;

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// What the mock shows at fixed times of its first two rounds.
struct TimeCase {
    const char* name;
    double time;
    bool cursor;         // the pointer shows (fully, unless fading)
    QPointF at;          // where it is (checked while it shows, and once hidden)
    double scale;
    double switchOn;
};

class LoginItemPreviewTimeline : public testing::TestWithParam<TimeCase> {};

TEST_P(LoginItemPreviewTimeline, ShowsTheRoundAtItsTimes) {
    const TimeCase& c = GetParam();
    const Frame f = LoginItemPreview::frameAt(c.time);
    EXPECT_EQ(f.cursorOpacity > 0, c.cursor);
    EXPECT_NEAR(f.cursor.x(), c.at.x(), 0.5);
    EXPECT_NEAR(f.cursor.y(), c.at.y(), 0.5);
    EXPECT_NEAR(f.cursorScale, c.scale, 0.01);
    EXPECT_NEAR(f.switchOn, c.switchOn, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Times, LoginItemPreviewTimeline,
    testing::Values(TimeCase{"AtAppearanceTheRowAlone", 0.0, false, {50, 20}, 1, 0},
                    TimeCase{"JustBeforeTheFirstRound", 0.29, false, {50, 20}, 1, 0},
                    TimeCase{"ThePointerAppearsAtItsStart", 0.3, true, {50, 20}, 1, 0},
                    TimeCase{"HalfWayAcrossEasedInAndOut", 0.8, true, {185, 27.5}, 1, 0},
                    TimeCase{"OnTheSwitch", 1.3, true, {320, 35}, 1, 0},
                    TimeCase{"PressedToItsSmallest", 1.7, true, {320, 35}, 0.8, 1},
                    TimeCase{"ReleasedWithTheSwitchOn", 1.9, true, {320, 35}, 1, 1},
                    TimeCase{"StillOnBeforeTheFade", 3.69, true, {320, 35}, 1, 1},
                    TimeCase{"HiddenAndBackAtTheStart", 4.3, false, {50, 20}, 1, 0},
                    TimeCase{"StillHiddenBeforeTheNextRound", 4.59, false, {50, 20}, 1, 0},
                    TimeCase{"TheNextRoundBegins", 4.6, true, {50, 20}, 1, 0},
                    TimeCase{"TheNextRoundsSwitchOn", 4.6 + 1.7, true, {320, 35}, 1, 1}),
    [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST(LoginItemPreviewTimelineFade, PointerAndSwitchFadeTogetherEasedOut) {
    const Frame start = LoginItemPreview::frameAt(3.7);
    EXPECT_NEAR(start.cursorOpacity, 1, 1e-3);
    const Frame mid = LoginItemPreview::frameAt(4.0);
    EXPECT_DOUBLE_EQ(mid.cursorOpacity, mid.switchOn) << "one fade for both";
    EXPECT_LT(mid.cursorOpacity, 0.5) << "eased out: more than half gone half way";
    EXPECT_GT(mid.cursorOpacity, 0.05);
    const Frame pressStart = LoginItemPreview::frameAt(1.6);
    EXPECT_GT(pressStart.cursorScale, 0.8);
    EXPECT_LT(pressStart.cursorScale, 1.0);
    // The press down starts 1.2 s into the round: from 1.5 s after appearance.
    EXPECT_DOUBLE_EQ(LoginItemPreview::frameAt(1.49).cursorScale, 1);
}

// The mock as it is drawn at fixed times of the animation clock.
class LoginItemPreviewFrames : public testing::Test {
protected:
    void SetUp() override {
        platform::AnimationClock::setShared(clock_);
        host_ = std::make_unique<Host>();
        host_->resize(400, 110);
        preview_ = new LoginItemPreview(host_.get());
        preview_->move(20, 20);
    }
    void TearDown() override {
        host_.reset();
        platform::AnimationClock::setShared(nullptr);
    }
    void showAndAdvanceTo(double seconds) {
        if (!host_->isVisible()) {
            host_->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
            start_ = clock_->now();
        }
        clock_->advance(start_ + seconds - clock_->now());
    }
    QImage picture() const { return preview_->grab().toImage(); }
    // The switch's track, a little in from its leading end.
    QColor track() const {
        const QRectF s = loginitemcell::switchRect();
        const QImage image = picture();
        const double scale = image.devicePixelRatio();
        return image.pixelColor(QPointF((s.left() + 4) * scale, s.center().y() * scale).toPoint());
    }
    // The darkest pixel near where the pointer's arrow lies with its frame at `frame`.
    int darkestNear(QPointF frame) const {
        const QImage image = picture();
        const double scale = image.devicePixelRatio();
        int darkest = 255 * 3;
        for (int y = 6; y <= 16; ++y)
            for (int x = 7; x <= 11; ++x) {
                const QColor c = image.pixelColor((QPointF(frame.x() + x, frame.y() + y) * scale).toPoint());
                darkest = std::min(darkest, c.red() + c.green() + c.blue());
            }
        return darkest;
    }

    struct Host final : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    platform::ScopedMotionPreference motion_{true};
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
    std::unique_ptr<Host> host_;
    LoginItemPreview* preview_ = nullptr;
    double start_ = 0;
};

TEST_F(LoginItemPreviewFrames, TheDrawnRoundFollowsTheClock) {
    const QColor accent = brenlow::SwitchStyle::trackColor(1);
    showAndAdvanceTo(0.2);
    EXPECT_GT(distance(track(), accent), 150) << "off at first";
    EXPECT_GT(darkestNear({50, 20}), 300) << "no pointer before the first round";
    showAndAdvanceTo(0.35);
    EXPECT_LT(darkestNear(preview_->frame().cursor), 120) << "the pointer's black arrow";
    showAndAdvanceTo(2.5);
    EXPECT_LT(distance(track(), accent), 40) << "the switch turned on";
    EXPECT_LT(darkestNear({320, 35}), 120) << "the pointer rests on the switch";
    showAndAdvanceTo(4.4);
    EXPECT_GT(distance(track(), accent), 150) << "off again after the fade";
    EXPECT_GT(darkestNear({320, 35}), 300) << "the pointer is gone";
}

TEST_F(LoginItemPreviewFrames, ItRunsOnlyWhileShownAndStartsOverWhenShownAgain) {
    showAndAdvanceTo(2.5);
    ASSERT_TRUE(preview_->isRunning());
    preview_->hide();
    EXPECT_FALSE(preview_->isRunning());
    EXPECT_FALSE(clock_->needsFrames()) << "no frames asked for while hidden";
    preview_->show();
    EXPECT_EQ(preview_->frame(), LoginItemPreview::frameAt(0));
    clock_->advance(0.35);
    EXPECT_GT(preview_->frame().cursorOpacity, 0);
}

TEST_F(LoginItemPreviewFrames, WithAnimationOffItRestsOnItsFirstPicture) {
    platform::ScopedMotionPreference off(false);
    showAndAdvanceTo(2.5);
    EXPECT_FALSE(preview_->isRunning());
    EXPECT_EQ(preview_->frame(), LoginItemPreview::frameAt(0));
    EXPECT_GT(distance(track(), brenlow::SwitchStyle::trackColor(1)), 150);
}

TEST_F(LoginItemPreviewFrames, TheMocksSwitchTakesNoClicks) {
    showAndAdvanceTo(0.2);
    const QPoint onSwitch = preview_->mapTo(host_.get(), loginitemcell::switchRect().center().toPoint());
    EXPECT_NE(host_->childAt(onSwitch), preview_) << "the mock is not hit";
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, onSwitch);
    EXPECT_EQ(host_->presses, 1) << "the click goes to what lies beneath";
    EXPECT_EQ(preview_->frame(), LoginItemPreview::frameAt(0.2));
    EXPECT_GT(distance(track(), brenlow::SwitchStyle::trackColor(1)), 150);
}

// The completion at rest (animation off shows it at once), laid over a screen of each appearance: a white check
// mark on a green shield whatever lies beneath, not the screen showing through the mark's cut-out.
QColor screen(const platform::Appearance& appearance) {
    return platform::systemcolor::resolve(platform::SystemColor::windowBackground, appearance);
}

struct ScreenCase {
    const char* name;
    QColor screen;
};

class CompletionArtworkAtRest : public testing::TestWithParam<ScreenCase> {};

TEST_P(CompletionArtworkAtRest, AWhiteMarkOnAGreenShield) {
    platform::ScopedMotionPreference off(false);
    CompletionArtwork artwork;
    artwork.resize(160, 140);
    artwork.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&artwork));
    ASSERT_DOUBLE_EQ(artwork.checkIn(), 1);
    QImage picture(artwork.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(GetParam().screen);
    artwork.render(&picture, {}, {}, QWidget::DrawChildren);
    // The shield fills 120 x 120 in the middle; in its 24-unit grid the mark's long stroke passes (13.5, 12.2).
    const auto at = [&](double x, double y) { return picture.pixelColor(QPointF(20 + 5 * x, 10 + 5 * y).toPoint()); };
    const QColor mark = at(13.5, 12.2);
    EXPECT_GT(std::min({mark.red(), mark.green(), mark.blue()}), 200) << "the mark is white";
    for (const QColor shield : {at(12, 4), at(12, 19)}) {
        EXPECT_GT(shield.green(), shield.red() + 60) << "the shield is green";
        EXPECT_GT(shield.green(), shield.blue() + 30) << "the shield is green";
    }
    // Green to its middle, a little towards mint at its foot.
    EXPECT_LT(distance(at(12, 4), at(10, 10)), 12);
    EXPECT_GT(distance(at(12, 4), at(12, 21)), 6);
}

INSTANTIATE_TEST_SUITE_P(Screens, CompletionArtworkAtRest,
                         testing::Values(ScreenCase{"OverADarkScreen", screen(platform::Appearance::darkAppearance())},
                                         ScreenCase{"OverALightScreen", screen(platform::Appearance::light())}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// Before the check comes the bolt shield is the dark appearance's foreground, white at its head and grey at its
// foot, in no colour of its own, whatever the screen's appearance.
TEST(CompletionArtworkBeforeTheCheck, TheBoltShieldRunsFromPrimaryToSecondary) {
    platform::ScopedMotionPreference on(true);
    CompletionArtwork artwork;
    artwork.resize(160, 140);
    artwork.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&artwork));
    ASSERT_DOUBLE_EQ(artwork.checkIn(), 0);
    QImage picture(artwork.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(screen(platform::Appearance::darkAppearance()));
    artwork.render(&picture, {}, {}, QWidget::DrawChildren);
    const auto at = [&](double x, double y) { return picture.pixelColor(QPointF(20 + 5 * x, 10 + 5 * y).toPoint()); };
    const auto grey = [](const QColor& c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 16;
    };
    // The shield's body left and right of the bolt, near its head and near its foot.
    const QColor head = at(7, 5), foot = at(12, 20);
    EXPECT_TRUE(grey(head)) << head.name().toStdString();
    EXPECT_TRUE(grey(foot)) << foot.name().toStdString();
    EXPECT_GT(head.lightness(), 200) << "white at its head";
    EXPECT_LT(foot.lightness(), head.lightness() - 30) << "grey towards its foot";
}

// The background fades from clear to the control background at 0.8 in 16 stops along the ease-in-out curve.
TEST(OnboardingBackground, TheFadeIsEasedInSixteenStops) {
    const auto stops = onboardingbackground::gradient().resolve();
    ASSERT_EQ(stops.size(), 16);
    const QColor end = platform::systemcolor::resolve(platform::SystemColor::controlBackground);
    EXPECT_DOUBLE_EQ(stops.front().first, 0);
    EXPECT_EQ(stops.front().second.alpha(), 0);
    EXPECT_DOUBLE_EQ(stops.back().first, 1);
    EXPECT_NEAR(stops.back().second.alphaF(), 0.8, 0.01);
    EXPECT_LT(distance(stops.back().second, end), 6);
    EXPECT_NEAR(stops[4].first, 4.0 / 15, 1e-9) << "the stops are spread evenly";
    // A straight fade would be at 0.8 * 4/15 = 0.21 there; eased in and out it is well below.
    EXPECT_LT(stops[4].second.alphaF(), 0.15);
    EXPECT_GT(stops[11].second.alphaF(), 0.65);
    for (const auto& stop : stops)
        EXPECT_LT(distance(stop.second, end), 6) << "no grey half way: only the opacity changes";
}

}  // namespace
}  // namespace korvel
