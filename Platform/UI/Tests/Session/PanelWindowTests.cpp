/*
 * Tests where a panel opens, what shape and background it gets with and without a compositor, and
 * what closes it. The placement tests call the pure function `PanelPlacement::origin` with plain
 * rectangles and need no window. The others share a fixture that provides the `QApplication`, and
 * they open real panels. `CompositingOverride` stands in for the window system's answer and counts
 * how often it is asked, so both outcomes can be tested on one machine.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "QtPrinters.hpp"
#include <QLayout>
#include <QMouseEvent>

#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"

namespace platform::session {
namespace {

// An empty `anchor` means the item's place is unknown, and `honoured` false means the window
// system ignores placement; in both cases the panel goes by `pointer`. `name` becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct PlacementCase {
    const char* name;
    QRect anchor;
    QSize panel;
    QPoint pointer;
    bool honoured;
    QPoint expected;
};

class PanelPlacementRule : public testing::TestWithParam<PlacementCase> {};

const QRect kScreen(0, 0, 1600, 1000);

// The panel is centred on the item, then kept inside the margin: near the right edge x is 1600 - 8
// - 300 = 1292. At the bottom of the screen it flips above the item, to 970 - 4 - 200 = 766. A
// panel larger than the screen gives up the margin and starts at the screen's corner.
TEST_P(PanelPlacementRule, OpensUnderTheItemInsideTheScreen) {
    const auto& c = GetParam();
    EXPECT_EQ(PanelPlacement::origin(c.anchor, c.panel, kScreen, c.pointer, c.honoured), c.expected);
}

TEST(PanelPlacementDistance, AProgramsOwnDistanceHoldsBelowAboveAndAtThePointer) {
    const QSize panel(300, 200);
    // The last argument replaces the default gap of 4, so y is 30 + 6 = 36; x is the item's middle
    // less half the panel, 720 - 150 = 570.
    EXPECT_EQ(PanelPlacement::origin(QRect(700, 0, 40, 30), panel, kScreen, QPoint(5, 5), true, 6), QPoint(570, 36));
    // An item at the screen's bottom: the panel opens above it, as far off.
    EXPECT_EQ(PanelPlacement::origin(QRect(700, 970, 40, 30), panel, kScreen, QPoint(5, 5), true, 6),
              QPoint(570, 970 - 6 - 200));
    // With no item the pointer takes its place: x is 800 - 150 = 650 and y is 100 + 6 = 106.
    EXPECT_EQ(PanelPlacement::origin(QRect(), panel, kScreen, QPoint(800, 100), true, 6), QPoint(650, 106));
}

// gap 4, margin 8; the anchor's bottom edge is y = top + height - 1
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPlacementRule,
    testing::Values(
        PlacementCase{"under_the_item_centred", QRect(700, 0, 40, 30), QSize(300, 200), QPoint(5, 5), true,
                      QPoint(720 - 150, 34)},
        PlacementCase{"near_the_right_edge", QRect(1550, 0, 40, 30), QSize(300, 200), QPoint(5, 5), true,
                      QPoint(1600 - 8 - 300, 34)},
        PlacementCase{"near_the_left_edge", QRect(10, 0, 40, 30), QSize(300, 200), QPoint(5, 5), true,
                      QPoint(8, 34)},
        PlacementCase{"above_an_item_at_the_bottom", QRect(700, 970, 40, 30), QSize(300, 200), QPoint(5, 5), true,
                      QPoint(570, 970 - 4 - 200)},
        PlacementCase{"unknown_item_at_the_pointer", QRect(), QSize(300, 200), QPoint(800, 12), true,
                      QPoint(650, 16)},
        PlacementCase{"placement_refused_at_the_pointer", QRect(700, 0, 40, 30), QSize(300, 200), QPoint(900, 40),
                      false, QPoint(750, 44)},
        PlacementCase{"larger_than_the_screen", QRect(700, 0, 40, 30), QSize(2000, 1200), QPoint(5, 5), true,
                      QPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

class PanelWindowTest : public testing::Test {
protected:
    // Qt keeps referring to `argc` and `argv` while the application lives, so they are static. The
    // application is made once, shared with other suites and never deleted.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The fixed size decides the panel's size, which later checks rely on. The widget paints
    // nothing itself, so a pixel grabbed from the panel shows the panel's own background.
    static QWidget* content() {
        auto* widget = new QWidget;
        widget->setFixedSize(240, 160);
        return widget;
    }
    // `sendEvent` delivers the press before it returns, so its effect can be checked on the next
    // line. `at` is in the target's coordinates and may lie outside it.
    static void press(QWidget* target, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(PanelWindowTest, TranslucentFromCreationAndPlacedUnderTheItem) {
    PanelWindow panel(content(), PanelWindow::Kind::tool);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(panel.testAttribute(Qt::WA_WState_Created));  // no native window yet, so translucency holds
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(panel.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    const QRect item(200, 0, 40, 30);  // well inside the offscreen screen (800 x 600)
    panel.showUnder(item);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.size(), QSize(240, 160));
    // Some window systems choose the position themselves, so it is compared only where a request
    // is honoured. The item's middle is 220 and half the panel 120, giving x = 100.
    if (PanelPlacement::windowSystemHonoursPlacement()) {
        EXPECT_EQ(panel.pos(), QPoint(220 - 120, 34));
    }
    // Without a kind the panel is a popup, and it can be made without content.
    EXPECT_EQ(PanelWindow(nullptr).windowFlags() & Qt::WindowType_Mask, Qt::Popup);
}

struct PanelMaskCase {
    const char* name;
    bool compositing;
    double radius;
    bool cornersCut;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const PanelMaskCase& c, std::ostream* out) { *out << c.name; }
};

class PanelMaskRule : public PanelWindowTest, public testing::WithParamInterface<PanelMaskCase> {};

TEST_P(PanelMaskRule, WhereNothingCompositesThePanelIsCutToItsCornersWithWholePixels) {
    const auto& c = GetParam();
    // Must be made before the panel, which asks about compositing in its constructor.
    const PanelWindow::CompositingOverride compositing(c.compositing);
    EXPECT_EQ(PanelWindow::compositingActive(), c.compositing);
    PanelWindow panel(content(), PanelWindow::Kind::tool);
    panel.setCornerRadius(c.radius);
    panel.showUnder(QRect(200, 0, 40, 30));  // takes its content's size
    ASSERT_EQ(panel.size(), QSize(240, 160));
    const QRegion mask = panel.mask();
    if (c.compositing) {
        // An empty mask means the window is not cut at all; a compositor can blend the corners
        // instead.
        EXPECT_TRUE(mask.isEmpty());
        return;
    }
    // Without a compositor even a square panel has a mask, one that covers the whole rectangle.
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 240, 160));
    // The last pixels of a 240 x 160 panel are 239 and 159.
    for (QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 159), QPoint(239, 159)})
        EXPECT_EQ(mask.contains(corner), !c.cornersCut) << corner.x() << "," << corner.y();
    // The middles of the sides and the centre lie far from a corner of radius 12, so they must
    // remain.
    for (QPoint edge : {QPoint(120, 0), QPoint(0, 80), QPoint(239, 80), QPoint(120, 159), QPoint(120, 80)})
        EXPECT_TRUE(mask.contains(edge)) << edge.x() << "," << edge.y();
}

INSTANTIATE_TEST_SUITE_P(
    Compositing, PanelMaskRule,
    testing::Values(PanelMaskCase{"CompositedIsWhole", true, 12, false},
                    PanelMaskCase{"UncompositedRoundedIsCut", false, 12, true},
                    PanelMaskCase{"UncompositedSquareKeepsItsCorners", false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PanelLookCase {
    const char* name;
    bool compositing;
    friend void PrintTo(const PanelLookCase& c, std::ostream* out) { *out << c.name; }
};

class PanelLookRule : public PanelWindowTest, public testing::WithParamInterface<PanelLookCase> {};

// Where a compositor runs the panel is translucent, what lies beneath showing around and through its content; where
// none runs a translucent window's clear pixels would show black, so it is opaque: the window's background colour
// under the content.
TEST_P(PanelLookRule, TranslucentOnlyWhereACompositorRunsOpaqueElsewhere) {
    const auto& c = GetParam();
    const PanelWindow::CompositingOverride compositing(c.compositing);
    PanelWindow panel(content(), PanelWindow::Kind::tool);
    EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), c.compositing);
    EXPECT_EQ(panel.composited(), c.compositing);
    panel.showUnder(QRect(200, 0, 40, 30));
    ASSERT_EQ(panel.size(), QSize(240, 160));
    // ARGB32 is not premultiplied, so alpha and colour can be read separately.
    const QImage picture = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor middle = picture.pixelColor(120, 80);
    if (c.compositing) {
        EXPECT_EQ(middle.alpha(), 0) << "nothing of its own where the content draws nothing";
    } else {
        EXPECT_EQ(middle.alpha(), 255);
        // `rgb()` reports full alpha whatever the colour holds, so the line above checks the alpha
        // by itself.
        EXPECT_EQ(middle.rgb(), systemcolor::resolve(SystemColor::windowBackground).rgb());
    }
}

INSTANTIATE_TEST_SUITE_P(Compositing, PanelLookRule,
                         testing::Values(PanelLookCase{"Composited", true}, PanelLookCase{"Uncomposited", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window system is asked when the panel is made and again at each opening, never at a resize (a panel resizes
// with its content); a compositor that started or stopped since the panel last showed is followed at the next.
TEST_F(PanelWindowTest, TheCompositorIsAskedAtEachOpeningAndFollowed) {
    // Not const, unlike in the rules above, because the steps below change the answer while the
    // panel lives.
    PanelWindow::CompositingOverride compositing(false);
    auto* inside = content();
    PanelWindow panel(inside, PanelWindow::Kind::tool);
    EXPECT_EQ(compositing.asked(), 1);
    panel.showUnder(QRect(200, 0, 40, 30));
    EXPECT_EQ(compositing.asked(), 2);
    for (int height : {170, 180, 190, 200}) {
        inside->setFixedSize(240, height);
        // Applies the new content size at once instead of waiting for the event loop.
        panel.layout()->activate();
        ASSERT_EQ(panel.size(), QSize(240, height));
        EXPECT_EQ(panel.mask().boundingRect(), QRect(0, 0, 240, height)) << "the shape follows the size";
        // No radius has been set yet, so the default one already cuts the corners.
        EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    }
    panel.setCornerRadius(8);
    EXPECT_EQ(compositing.asked(), 2);

    // The last step repeats the previous state: the panel still asks, and nothing about it
    // changes.
    const struct Step {
        const char* what;
        bool compositing;
    } steps[] = {{"a compositor started", true}, {"it stopped again", false}, {"no change", false}};
    int asked = 2;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Only an opening asks again, so the panel has to be hidden before each step.
        panel.hide();
        compositing.set(step.compositing);
        panel.showUnder(QRect(200, 0, 40, 30));
        EXPECT_EQ(compositing.asked(), ++asked);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.composited(), step.compositing);
        EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), step.compositing);
        EXPECT_EQ(panel.mask().isEmpty(), step.compositing);
        // The loop above left the panel 200 high, so (120, 100) is its middle.
        const QColor middle = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(120, 100);
        EXPECT_EQ(middle.alpha(), step.compositing ? 0 : 255);
    }
    // Shown again while open: nothing is asked.
    panel.show();
    EXPECT_EQ(compositing.asked(), asked);
}

TEST_F(PanelWindowTest, AToolPanelClosesOnAPressElsewhereOrWhenTheProgramLosesFocus) {
    QWidget other;
    other.resize(200, 200);
    other.show();
    PanelWindow panel(content(), PanelWindow::Kind::tool);
    int closes = 0;
    panel.setClosedHandler([&] { ++closes; });
    panel.showUnder(QRect(100, 0, 40, 30));
    // The press goes to the child under the point, as a real one would, or to the panel if there
    // is none.
    press(panel.childAt(10, 10) ? panel.childAt(10, 10) : &panel, QPoint(10, 10));  // inside: stays
    EXPECT_TRUE(panel.isVisible());
    press(&other, QPoint(20, 20));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 1);

    // The same panel opens again after closing, and its handler still holds.
    panel.showUnder(QRect(100, 0, 40, 30));
    // Sent to the application object by hand, since a test cannot count on real focus changes.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 2);
}

// Made without a kind, so this is a popup; unlike the tool panel it receives the outside press
// itself, at negative coordinates.
TEST_F(PanelWindowTest, APopupPanelClosesOnAPressOutsideIt) {
    PanelWindow panel(content());
    int closes = 0;
    panel.setClosedHandler([&] { ++closes; });
    panel.showUnder(QRect(100, 0, 40, 30));
    ASSERT_TRUE(panel.isVisible());
    // While a popup is open every press reaches it; one outside its rectangle closes it.
    press(&panel, QPoint(-30, -30));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace platform::session
