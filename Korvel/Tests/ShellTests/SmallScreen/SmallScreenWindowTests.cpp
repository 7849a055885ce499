#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

// Runs offscreen at three times the scale (cmake sets QT_SCALE_FACTOR=3), so that the one offscreen screen of
// 800 x 800 pixels is 267 x 267: smaller than the window's least size of 720 x 520.
namespace korvel {
namespace {

namespace fs = std::filesystem;

class SmallScreenWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "small-screen-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("korvel-small-screen-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        defaults_ = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", folder_);
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
        available_ = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_LT(available_.width(), MainWindowController::minSize.width()) << "the screen is not small";
        ASSERT_LT(available_.height(), MainWindowController::minSize.height()) << "the screen is not small";
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    QRect available_;
};

// A first start and every saved frame open the window with its top-left, so its toolbar strip and the top of
// its sidebar, on the screen: centring a window larger than the screen put them at negative coordinates, and a
// saved frame that only overlaps the screen was kept where it was.
TEST_F(SmallScreenWindowTest, TheWindowOpensWithItsToolbarStripOnTheScreen) {
    const struct {
        const char* name;
        const char* saved;  // none: a first start
    } cases[] = {
        {"first_start", nullptr},
        {"saved_above_and_left_of_the_screen_overlapping_it", "-600 -400 980 612"},
        {"saved_below_and_right_overlapping_it", "100 150 720 520"},
        {"saved_on_a_screen_that_is_gone", "5000 5000 720 520"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saved)
            defaults_->set(SettingsKeys::mainWindowFrame, std::string(c.saved));
        else
            defaults_->remove(SettingsKeys::mainWindowFrame.name);
        MainWindowController window(new QWidget, defaults_);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint topLeft = window.geometry().topLeft();
        EXPECT_TRUE(available_.contains(topLeft)) << "top-left at " << topLeft.x() << "," << topLeft.y() << " off "
                                                  << available_.width() << "x" << available_.height();
        EXPECT_EQ(topLeft, available_.topLeft()) << "a window larger than the screen starts at its top-left";
    }
}

}  // namespace
}  // namespace korvel
