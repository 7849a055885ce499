#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"
#include "Korvel/Tests/ShellTests/FakeScheduler.hpp"
#include "KorvelKit/Daemon/DaemonInstallTask.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Publishers/CurrentValueSubject.hpp"

// Runs offscreen at three times the scale (cmake sets QT_SCALE_FACTOR=3), so that the one offscreen screen of
// 800 x 800 pixels is 267 x 267: smaller than the window's least size of 720 x 520.
namespace korvel {
namespace {

namespace fs = std::filesystem;

// A daemon that is not installed, and stays so.
class UninstalledDaemon final : public DaemonManaging {
public:
    DaemonStatus status() const override { return status_.value(); }
    platform::Publisher<DaemonStatus> statusPublisher() const override { return status_.publisher(); }
    std::shared_ptr<DaemonInstallTask> reinstall() override { return std::make_shared<DaemonInstallTask>(); }
    void updateStatus() override {}
    void uninstall() override {}

private:
    platform::CurrentValueSubject<DaemonStatus> status_{DaemonStatus::notRegistered};
};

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

// The daemon onboarding's sheet over the window, as the onboarding presents it: all of it on the screen, and its
// Enable Now button in view once it has the keyboard. The sheet stood from the screen's top over the toolbar strip
// and its button lay below the screen's edge, out of reach.
TEST_F(SmallScreenWindowTest, TheOnboardingSheetAndItsButtonStayOnTheScreen) {
    MainWindowController window(new QWidget, defaults_);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::FakeScheduler clock;
    auto* view = new DaemonOnboardingView(std::make_shared<UninstalledDaemon>(), [] {}, clock.make());
    QPointer<QDialog> sheet = brenlow::presentSheet(&window, view, view->windowTitle(), view->sizeHint());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    const QRect frame = sheet->frameGeometry();
    EXPECT_TRUE(available_.contains(frame)) << "the sheet at " << frame.x() << "," << frame.y() << ", " << frame.width()
                                            << "x" << frame.height() << " on " << available_.width() << "x"
                                            << available_.height();
    QPushButton* button = view->actionButton();
    ASSERT_EQ(button->text(), "Enable Now");
    QApplication::setActiveWindow(sheet);
    if (!button->hasFocus()) QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet.data(), Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size())));
    delete sheet;
}

}  // namespace
}  // namespace korvel
