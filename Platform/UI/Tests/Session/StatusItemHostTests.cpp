#include <gtest/gtest.h>

#include <QApplication>

#include "QtPrinters.hpp"
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "Platform/UI/Session/StatusItemHost.hpp"
#include "Platform/UI/Session/StatusStripWindow.hpp"

namespace platform::session {
namespace {

struct StripCase {
    const char* name;
    QRect available;
    std::vector<QSize> items;
    StripLayout expected;
};

class StripGeometry : public testing::TestWithParam<StripCase> {};

TEST_P(StripGeometry, RowOfItemsAtTheTopRight) { EXPECT_EQ(StripLayout::compute(GetParam().available, GetParam().items), GetParam().expected); }

// padding 4, spacing 6, margin 8
INSTANTIATE_TEST_SUITE_P(
    Layouts, StripGeometry,
    testing::Values(
        StripCase{"no_items", QRect(0, 0, 1600, 1000), {}, {}},
        StripCase{"one_item", QRect(0, 0, 1600, 1000), {QSize(40, 22)},
                  {QRect(1600 - 8 - 48, 0, 48, 30), {QRect(4, 4, 40, 22)}}},
        StripCase{"two_items_of_two_heights", QRect(0, 0, 1600, 1000), {QSize(40, 22), QSize(60, 18)},
                  {QRect(1600 - 8 - 114, 0, 114, 30), {QRect(4, 4, 40, 22), QRect(50, 6, 60, 18)}}},
        StripCase{"below_a_top_panel_on_a_second_screen", QRect(1920, 28, 1280, 996), {QSize(30, 20)},
                  {QRect(1920 + 1280 - 8 - 38, 28, 38, 28), {QRect(4, 4, 30, 20)}}},
        StripCase{"wider_than_the_screen", QRect(0, 0, 100, 100), {QSize(80, 20), QSize(80, 20)},
                  {QRect(0, 0, 174, 28), {QRect(4, 4, 80, 20), QRect(90, 4, 80, 20)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The strip reserves the top edge down to its bottom, across its own width (EWMH: left, right, top, bottom,
// left_start_y, left_end_y, right_start_y, right_end_y, top_start_x, top_end_x, bottom_start_x, bottom_end_x).
TEST(StripStrutTest, ReservesTheTopEdgeDownToTheStripAcrossItsWidth) {
    using Partial = std::array<std::uint32_t, 12>;
    const struct {
        const char* name;
        QRect window;
        Partial partial;
    } cases[] = {
        {"at_the_top", QRect(1544, 0, 48, 30), Partial{0, 0, 30, 0, 0, 0, 0, 0, 1544, 1591, 0, 0}},
        {"below_a_top_panel", QRect(3146, 28, 46, 28), Partial{0, 0, 56, 0, 0, 0, 0, 0, 3146, 3191, 0, 0}},
        {"at_scale_two", QRect(3088, 0, 96, 60), Partial{0, 0, 60, 0, 0, 0, 0, 0, 3088, 3183, 0, 0}},
        {"no_window", QRect(), Partial{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StripStrut strut = StripStrut::top(c.window);
        EXPECT_EQ(strut.partial, c.partial);
        EXPECT_EQ(strut.whole(), (std::array<std::uint32_t, 4>{0, 0, c.partial[2], 0}));
    }
}

TEST(StatusItemImages, SizeInPointsFollowsThePixelRatio) {
    QImage sharp(81, 44, QImage::Format_ARGB32_Premultiplied);
    sharp.setDevicePixelRatio(2);
    EXPECT_EQ(pointSize(sharp), QSize(41, 22));  // a half point still needs room
    EXPECT_EQ(pointSize(QImage(40, 22, QImage::Format_ARGB32)), QSize(40, 22));
    EXPECT_EQ(pointSize(QImage()), QSize());
}

class StatusStripTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    static QImage image(QSize size, QColor color) {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(color);
        return picture;
    }
    static void press(QWidget* target, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(StatusStripTest, ShowsItemsInOrderAndReportsTheOnePressedWithItsRectangle) {
    StatusStripWindow strip;
    EXPECT_EQ(strip.kind(), StatusItemHost::Kind::strip);
    EXPECT_TRUE(strip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(strip.windowFlags() & Qt::FramelessWindowHint);
    strip.setItem("cpu", image({40, 22}, Qt::red), "Processor");
    strip.setItem("memory", image({60, 22}, Qt::blue));
    EXPECT_TRUE(strip.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto expected = StripLayout::compute(screen, {QSize(40, 22), QSize(60, 22)});
    EXPECT_EQ(strip.geometry(), expected.window);
    EXPECT_EQ(strip.itemIDs(), (std::vector<std::string>{"cpu", "memory"}));
    EXPECT_EQ(strip.itemRect("memory"), expected.items[1].translated(expected.window.topLeft()));
    EXPECT_EQ(strip.itemRect("disk"), QRect());

    std::vector<std::pair<std::string, QRect>> clicks;
    strip.setClickHandler([&](const std::string& id, const QRect& rect) { clicks.emplace_back(id, rect); });
    press(&strip, expected.items[1].center());
    press(&strip, QPoint(expected.items[0].right() + 2, 2));  // in the gap, nearer the first: still an item
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(std::string("memory"), strip.itemRect("memory")));
    EXPECT_EQ(clicks[1].first, "cpu");

    const QImage shown = strip.grab().toImage();
    EXPECT_EQ(shown.pixelColor(expected.items[0].center()), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(expected.items[1].center()), QColor(Qt::blue));
}

// A window manager that honours the strut takes the strip's room out of the work area, some time after each
// change. Laid out again meanwhile (new figures, a new layout whose items come back after the old ones went),
// the strip stays at the top of the screen and never moves down by its own height.
TEST_F(StatusStripTest, TheStripStaysUnderItsOwnReservationWhileTheWorkAreaFollows) {
    const QRect screen(0, 0, 1600, 1000);
    QRect workArea = screen;
    StatusStripWindow strip([&] { return StatusStripWindow::ScreenArea{screen, workArea}; });
    strip.setItem("combined", image({120, 22}, Qt::red));
    ASSERT_EQ(strip.geometry().top(), 0);
    const auto honour = [&] { workArea = screen.adjusted(0, strip.geometry().bottom() + 1, 0, 0); };
    honour();
    strip.relayout();  // the screen says its free area changed
    EXPECT_EQ(strip.geometry().top(), 0);
    strip.setItem("combined", image({140, 22}, Qt::red));  // wider figures
    EXPECT_EQ(strip.geometry().top(), 0);
    // The layout made again: the old item goes, the strip hides at the end of the turn, the new item comes
    // before the window manager has taken the old room back.
    strip.removeItem("combined");
    QApplication::processEvents();
    EXPECT_FALSE(strip.isVisible());
    strip.setItem("cpu", image({60, 22}, Qt::blue));
    EXPECT_EQ(strip.geometry().top(), 0);
    honour();
    strip.relayout();
    EXPECT_EQ(strip.geometry().top(), 0);
    // Room another dock takes at the top does not move it either; room taken at a side does, across.
    workArea = screen.adjusted(0, 40, 0, 0);
    strip.relayout();
    EXPECT_EQ(strip.geometry().top(), 0);
    workArea = screen.adjusted(0, 40, -100, 0);
    strip.relayout();
    EXPECT_EQ(strip.geometry().top(), 0);
    EXPECT_EQ(strip.geometry().right(), 1600 - 100 - 1 - StripLayout::margin);
}

// Two strips on one screen (two monitors on one display): each one's strut is room the other's work area leaves
// out. However often the work area follows them, both stay at the screen's top edge and reserve their own height.
TEST_F(StatusStripTest, TwoStripsOnOneScreenBothStayAtItsTopEdge) {
    const QRect screen(0, 0, 1600, 1000);
    QRect workArea = screen;
    const auto area = [&] { return StatusStripWindow::ScreenArea{screen, workArea}; };
    const auto honour = [&](const std::vector<const QWidget*>& strips) {
        int bottom = -1;
        for (const QWidget* strip : strips) bottom = std::max(bottom, strip->geometry().bottom());
        workArea = screen.adjusted(0, bottom + 1, 0, 0);
    };
    StatusStripWindow first(area);
    first.setItem("combined", image({120, 22}, Qt::red));
    honour({&first});
    // The second comes once the window manager has taken the first one's room out of the work area.
    StatusStripWindow second(area);
    second.setItem("combined", image({120, 22}, Qt::blue));
    for (int round = 0; round < 5; ++round) {
        honour({&first, &second});
        first.relayout();
        honour({&first, &second});
        second.relayout();
    }
    EXPECT_EQ(first.geometry().top(), 0);
    EXPECT_EQ(second.geometry().top(), 0);
    EXPECT_EQ(second.geometry().height(), 22 + 2 * StripLayout::padding);
}

TEST_F(StatusStripTest, NewImagesKeepTheOrderAndTheLastItemGoneHidesTheStrip) {
    StatusStripWindow strip;
    strip.setItem("a", image({20, 20}, Qt::red));
    strip.setItem("b", image({20, 20}, Qt::green));
    strip.setItem("a", image({50, 20}, Qt::blue));  // wider now: the strip grows, "a" stays first
    EXPECT_EQ(strip.itemIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(strip.width(), 4 + 50 + 6 + 20 + 4);
    strip.removeItem("a");
    EXPECT_EQ(strip.itemIDs(), std::vector<std::string>{"b"});
    EXPECT_TRUE(strip.isVisible());
    strip.removeItem("b");
    EXPECT_TRUE(strip.isVisible()) << "hidden at the end of the turn, not at once";
    QApplication::processEvents();
    EXPECT_FALSE(strip.isVisible());
    strip.removeItem("b");  // unknown: nothing
}

// A layout made anew takes every item away and sets the new ones in the same turn (the monitor's first layout,
// replaced once the daemon has described the machine). The window is never unmapped for it: a window manager
// that reads the unmap after the map that follows it ignores that map and withdraws the window, and the strip
// stays unmapped (openbox did so in some starts).
TEST_F(StatusStripTest, ItemsReplacedInOneTurnKeepTheStripMapped) {
    StatusStripWindow strip;
    strip.setItem("first", image({40, 22}, Qt::red));
    ASSERT_TRUE(strip.isVisible());
    struct HideCounter : QObject {
        int hides = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) ++hides;
            return false;
        }
    } counter;
    strip.installEventFilter(&counter);
    strip.removeItem("first");
    strip.setItem("replacement", image({60, 22}, Qt::blue));
    QApplication::processEvents();
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(counter.hides, 0) << "the window went away and came back";
    EXPECT_EQ(strip.itemIDs(), std::vector<std::string>{"replacement"});
    strip.removeEventFilter(&counter);
}

}  // namespace
}  // namespace platform::session
