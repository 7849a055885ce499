#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QIcon>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/New/FirstFrame.hpp"

namespace korvel {
namespace {

class CountingWindow final : public QWidget {
public:
    CountingWindow() { resize(200, 120); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

void turnEventLoop() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(FirstFrameTest, ShownWindowRunsItsWorkInOrderOnceItHasPainted) {
    CountingWindow window;
    window.show();
    std::vector<std::string> ran;
    std::vector<int> paintsSeen;
    // Only the frame can release the work here, not the latest time.
    const auto never = std::chrono::hours(1);
    afterFirstFrame(&window, [&] { ran.push_back("monitor"); paintsSeen.push_back(window.paints); }, never);
    afterFirstFrame(&window, [&] { ran.push_back("telemetry"); paintsSeen.push_back(window.paints); }, never);
    EXPECT_TRUE(ran.empty());

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 10000));
    EXPECT_EQ(ran, (std::vector<std::string>{"monitor", "telemetry"}));
    EXPECT_GE(paintsSeen.front(), 1);

    // Later frames run nothing again; work given now waits for no further frame.
    window.repaint();
    turnEventLoop();
    EXPECT_EQ(ran.size(), 2u);
    afterFirstFrame(&window, [&] { ran.push_back("late"); });
    EXPECT_EQ(ran.size(), 2u);
    turnEventLoop();
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(ran.size(), 3u);
}

TEST(FirstFrameTest, WithoutAShownWindowTheWorkRunsOnTheNextTurnOfTheLoop) {
    CountingWindow hidden;  // a start at login makes the window but does not show it
    for (QWidget* window : {static_cast<QWidget*>(&hidden), static_cast<QWidget*>(nullptr)}) {
        int runs = 0;
        afterFirstFrame(window, [&] { ++runs; });
        EXPECT_EQ(runs, 0);
        turnEventLoop();
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(hidden.paints, 0);
}

TEST(FirstFrameTest, AWindowHiddenOrDestroyedBeforeItsFirstFrameStillRunsTheWork) {
    int runs = 0;
    {
        CountingWindow window;
        window.show();
        afterFirstFrame(&window, [&] { ++runs; }, std::chrono::hours(1));
        window.hide();
        turnEventLoop();
        EXPECT_EQ(runs, 1);
    }
    {
        auto window = std::make_unique<CountingWindow>();
        window->show();
        afterFirstFrame(window.get(), [&] { ++runs; }, std::chrono::hours(1));
        window.reset();
        EXPECT_EQ(runs, 1);
        turnEventLoop();
        EXPECT_EQ(runs, 2);
    }
}

TEST(FirstFrameTest, AShownWindowThatNeverPaintsRunsTheWorkAtTheLatestGiven) {
    CountingWindow window;
    window.setUpdatesEnabled(false);  // shown, but no frame is ever drawn
    window.show();
    int runs = 0;
    afterFirstFrame(&window, [&] { ++runs; }, std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 10000));
    EXPECT_EQ(window.paints, 0);
    turnEventLoop();
    EXPECT_EQ(runs, 1);
}

// What the window shows after its first frame (the page built from what arrived meanwhile, posted from the frame's
// own work, and the repaint that build asks for) comes before the start-up work it does not show.
TEST(FirstFrameTest, WorkThatTheWindowDoesNotShowWaitsForWhatItsFirstFrameQueued) {
    using Give = void (*)(QWidget*, std::function<void()>, std::chrono::milliseconds);
    const struct {
        const char* name;
        Give give;
        bool afterTheBuild;
    } cases[] = {
        {"right after the first frame", &afterFirstFrame, false},
        {"after what the first frame queued", &afterFirstFrameAndWhatItQueued, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingWindow window;
        window.show();
        std::vector<std::string> ran;
        int paintsAtTheBuild = -1, paintsAtTheWork = -1;
        afterFirstFrame(&window, [&] {
            // As the dashboard does: its build is posted behind what was queued during the frame.
            QTimer::singleShot(0, &window, [&] {
                ran.push_back("build");
                paintsAtTheBuild = window.paints;
                window.update();
            });
        });
        c.give(&window, [&] {
            ran.push_back("monitor");
            paintsAtTheWork = window.paints;
        }, std::chrono::hours(1));
        c.give(&window, [&] { ran.push_back("telemetry"); }, std::chrono::hours(1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 10000));
        if (c.afterTheBuild) {
            EXPECT_EQ(ran, (std::vector<std::string>{"build", "monitor", "telemetry"}));
            EXPECT_GT(paintsAtTheWork, paintsAtTheBuild) << "the build's repaint was drawn first";
        } else {
            EXPECT_EQ(ran, (std::vector<std::string>{"monitor", "telemetry", "build"}));
        }
    }
}

// Work handed to the GUI thread while the rounds after the first frame ran (figures heard on another thread
// during the repaint, each step handing on the next, the last asking for a repaint) also comes before the work
// the window does not show; work handed on without end holds it back only a few rounds.
TEST(FirstFrameTest, WorkThatTheWindowDoesNotShowWaitsForWorkHandedOnMeanwhile) {
    const struct {
        const char* name;
        int steps;  // -1: without end
    } cases[] = {
        {"one step", 1},
        {"three steps", 3},
        {"six steps", 6},
        {"handed on without end", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingWindow window;
        window.show();
        int stepsRun = 0, stepsAtTheWork = -1, paintsAtTheLastStep = -1, paintsAtTheWork = -1;
        bool stop = false;
        std::function<void()> step = [&] {
            if (stop) return;
            ++stepsRun;
            if (c.steps >= 0 && stepsRun == c.steps) {
                paintsAtTheLastStep = window.paints;
                window.update();
                return;
            }
            QMetaObject::invokeMethod(&window, step, Qt::QueuedConnection);
        };
        afterFirstFrame(&window, [&] { QMetaObject::invokeMethod(&window, step, Qt::QueuedConnection); });
        afterFirstFrameAndWhatItQueued(&window, [&] {
            stepsAtTheWork = stepsRun;
            paintsAtTheWork = window.paints;
        }, std::chrono::hours(1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return stepsAtTheWork >= 0; }, 10000));
        stop = true;
        if (c.steps >= 0) {
            EXPECT_EQ(stepsAtTheWork, c.steps);
            EXPECT_GT(paintsAtTheWork, paintsAtTheLastStep) << "the last step's repaint was drawn first";
        } else {
            EXPECT_GT(stepsAtTheWork, 2);
        }
        turnEventLoop();
    }
}

TEST(FirstFrameTest, WorkQueuedBehindTheFirstFrameRunsAtOnceWithoutAShownWindowOrOnceTheFrameIsLongPast) {
    CountingWindow hidden;
    int runs = 0;
    afterFirstFrameAndWhatItQueued(&hidden, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    turnEventLoop();
    EXPECT_EQ(runs, 1);

    CountingWindow shown;
    shown.show();
    afterFirstFrame(&shown, [&] { ++runs; }, std::chrono::hours(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 10000));
    afterFirstFrameAndWhatItQueued(&shown, [&] { ++runs; });
    turnEventLoop();
    EXPECT_EQ(runs, 3);
}

// The icon is drawn from its artwork at four sizes for the window manager when it is set: the main window is
// handed it once its first frame is drawn, not while it is made and mapped.
TEST(FirstFrameTest, TheMainWindowGetsItsIconAfterItsFirstFrame) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvel-window-icon-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto defaults = std::make_shared<platform::UserDefaults>("org.brenlow.Korvel-test", folder);
    {
        MainWindowController window(new QWidget, defaults);
        EXPECT_TRUE(window.windowIcon().isNull()) << "made without its icon";
        window.showWindow();
        EXPECT_TRUE(window.windowIcon().isNull()) << "shown without its icon";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 10000));
        const QIcon artwork(QString::fromLatin1(MainWindowController::iconPath));
        EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), artwork.pixmap(32).toImage());
        window.hide();
        window.showWindow();
        EXPECT_FALSE(window.windowIcon().isNull()) << "kept when shown again";
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvel
