/*
 * Checks the feedback page's colours, its analytics and its texts against an in-process
 * QApplication, with no window system state or analytics backend of the test's own machine
 * involved in the results. The fixture makes the application once and gives each test a fresh
 * analytics set-up whose client writes into the fixture's own event list. Tests that depend on
 * light or dark replace the shared appearance service with one over a fixed source, then switch
 * that source while the page is alive.
 */
#include "Korvel/Modules/Feedback/AppFeedbackView.hpp"

#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "BrenlowAnalytics/Analytics.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

namespace korvel {
namespace {

using platform::SystemColor;

// Keeps only tracked events; identity calls are dropped. The list is borrowed by reference, so the
// fixture that owns it must outlive the client.
struct RecordingClient final : brenlow::AnalyticsClient {
    explicit RecordingClient(std::vector<brenlow::AnalyticsClientEvent>& events) : events(events) {}
    void identify(const std::optional<brenlow::AnalyticsProperties>&) override {}
    void setUserId(const std::string&) override {}
    void track(const brenlow::AnalyticsClientEvent& event) override { events.push_back(event); }
    std::vector<brenlow::AnalyticsClientEvent>& events;
};

class AppFeedbackViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder stays until the process ends. The variable is set before the
        // application is made, so that code reading the configuration folder from then on finds
        // the temporary one.
        static QTemporaryDir config;
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // locals would dangle once this function returns.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        // The factory must be in place before setup, which is given no client of its own. It
        // captures the fixture, which is why TearDown takes it out again.
        brenlow::Analytics::setClientFactory([this](const brenlow::AnalyticsClientConfiguration&) {
            return std::make_unique<RecordingClient>(events);
        });
        brenlow::Analytics::setup({.apiKey = "k"});
    }
    void TearDown() override {
        brenlow::Analytics::reset();
        brenlow::Analytics::setClientFactory(nullptr);
    }
    void useAppearance(bool dark) {
        if (!source_) {
            auto source = std::make_unique<platform::FixedAppearanceSource>();
            // The service takes ownership of the source; this raw pointer stays usable only while
            // that service is the shared one.
            source_ = source.get();
            platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
        }
        source_->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
        // Changing the source is followed by a refresh, so that the service takes up the new
        // value.
        platform::AppearanceService::shared().refresh();
    }
    platform::FixedAppearanceSource* source_ = nullptr;
    std::vector<brenlow::AnalyticsClientEvent> events;
};

TEST_F(AppFeedbackViewTest, TheScreenGetsFourColoursInTheDarkAndTwoInTheLight) {
    const auto dark = platform::Appearance::darkAppearance();
    const auto light = platform::Appearance::light();
    EXPECT_EQ(AppFeedbackView::colors(true),
              (std::vector<QColor>{platform::systemcolor::resolve(SystemColor::systemBlue, dark),
                                   platform::systemcolor::resolve(SystemColor::systemPurple, dark),
                                   platform::systemcolor::resolve(SystemColor::systemPink, dark),
                                   platform::systemcolor::resolve(SystemColor::systemTeal, dark)}));
    EXPECT_EQ(AppFeedbackView::colors(false),
              (std::vector<QColor>{platform::systemcolor::resolve(SystemColor::systemBlue, light),
                                   platform::systemcolor::resolve(SystemColor::systemTeal, light)}));
    useAppearance(true);
    AppFeedbackView page;
    EXPECT_EQ(page.feedbackView()->colors().size(), 4u);
    EXPECT_EQ(page.feedbackView()->bottomInset(), 0);
    // The same page is kept across the switch: it must go from four colours to two without being
    // rebuilt.
    useAppearance(false);
    EXPECT_EQ(page.feedbackView()->colors(), AppFeedbackView::colors(false));
}

TEST_F(AppFeedbackViewTest, EachAppearanceRecordsOneScreenView) {
    AppFeedbackView page;
    page.show();
    page.hide();
    page.show();
    const brenlow::AnalyticsClientEvent viewed{"screen_viewed", brenlow::AnalyticsProperties{{"screen", "feedback"}}};
    // Shown, hidden and shown again gives two events; the hide adds none.
    EXPECT_EQ(std::count(events.begin(), events.end(), viewed), 2);
}

TEST_F(AppFeedbackViewTest, TheScreenSpeaksWithKorvelsTextTableAndName) {
    AppFeedbackView page;
    EXPECT_EQ(page.feedbackView()->title(), "Be part of shaping your Korvel experience.");
    EXPECT_EQ(brenlow::FeedbackTexts::shared().requestCount(1), "1 request");
    EXPECT_EQ(brenlow::FeedbackTexts::shared().requestCount(1234), "1,234 requests");
    EXPECT_EQ(brenlow::FeedbackTexts::shared().collectingLogs, "Collecting logs\u2026");
}

}  // namespace
}  // namespace korvel
