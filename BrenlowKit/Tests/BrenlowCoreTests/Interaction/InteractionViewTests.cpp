/*
 * Drives InteractionView with hand-built Qt events and checks which calls reach its delegate, in
 * what order and with which coordinates. The fixture holds the view and a recording delegate; a
 * test sets the options it wants, hands the recorder to the view, sends events and then reads back
 * what was recorded. Events are delivered synchronously, so the expectations can follow without an
 * event loop. The last two tests build widgets of their own to cover the press and tap wrapper and
 * the wheel catcher.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "BrenlowCore/Interaction/InteractionView.hpp"

namespace brenlow {
namespace {

// `points` mixes three kinds of value in order of arrival: press locations, normalised magnify
// positions and scroll amounts. An index into it therefore counts across all of them, while
// releases, moves and drags add nothing to it.
struct Recorder final : InteractionViewDelegate {
    // Handed out afresh on each options() call, so a test can change it after the delegate has
    // been installed.
    InteractionViewOptions wanted;
    double minimum = 0;
    std::vector<std::string> calls;
    std::vector<QPointF> translations, points;
    InteractionViewOptions options() const override { return wanted; }
    void hoverChanged(bool inside) override { calls.push_back(inside ? "enter" : "exit"); }
    void mouseDown(QPointF at) override { calls.push_back("down"); points.push_back(at); }
    void mouseUp(QPointF) override { calls.push_back("up"); }
    void mouseMoved(QPointF, QPointF) override { calls.push_back("move"); }
    void mouseDragged(QPointF, QPointF, QPointF translation) override {
        calls.push_back("drag");
        translations.push_back(translation);
    }
    void magnified(double, QPointF, QPointF normalized, GesturePhase) override {
        calls.push_back("magnify");
        points.push_back(normalized);
    }
    void scrolled(QPointF amount, GesturePhase) override {
        calls.push_back("scroll");
        points.push_back(amount);
    }
    double minimumDragDistance() const override { return minimum; }
};

// The 100 by 50 size set in SetUp is the base of the expected numbers: the vertical flip uses the
// height 50, the normalised values use both sides.
class InteractionViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv, so they must live as long as it does,
        // hence the statics. A process may hold one application, so an existing one is reused and
        // it is never deleted here.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        view.resize(100, 50);
        recorder = std::make_shared<Recorder>();
    }
    // `button` is the one that changed and `buttons` those still held afterwards. A release thus
    // passes NoButton as the second, and a drag passes NoButton as the first with the left button
    // held.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    void drag(QPointF to) { mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }

    InteractionView view;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(InteractionViewTest, PressesWithoutTrackingAndLocationsGrowUpwards) {
    recorder->wanted = {InteractionViewOptions::mouseDown};
    view.setDelegate(recorder);
    EXPECT_FALSE(view.hasMouseTracking());
    mouse(QEvent::MouseButtonPress, QPointF(10, 40), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(10, 40), Qt::LeftButton, Qt::NoButton);
    // The release was sent too, but mouseUp is not among the wanted options, so the press stands
    // alone.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"down"});
    EXPECT_EQ(recorder->points[0], QPointF(10, 10));  // 40 below the top of a 50-high view is 10 above its bottom
    // The options change behind the view's back, so updateTracking() has to follow before mouse
    // tracking reflects hover.
    recorder->wanted = {InteractionViewOptions::hover, InteractionViewOptions::mouseDown};
    view.updateTracking();
    EXPECT_TRUE(view.hasMouseTracking());
}

TEST_F(InteractionViewTest, DisabledViewForwardsNothingAndStillSwallows) {
    recorder->wanted = InteractionViewOptions::fromRawValue(127);
    view.setDelegate(recorder);
    view.setInteractionEnabled(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A new Qt event starts out accepted. Clearing the flag first makes the check below depend on
    // what the delivery did with it.
    press.ignore();
    QApplication::sendEvent(&view, &press);
    EXPECT_TRUE(press.isAccepted());
    // Follows a press the view swallowed while disabled: that press must not have started a drag
    // that is reported now.
    drag(QPointF(30, 5));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(InteractionViewTest, DragIsForwardedFromTheMovementThatCrossesTheMinimumDistance) {
    recorder->wanted = {InteractionViewOptions::drag};
    recorder->minimum = 10;
    view.setDelegate(recorder);
    mouse(QEvent::MouseButtonPress, QPointF(0, 25), Qt::LeftButton, Qt::LeftButton);
    // The two moves stay below the minimum of 10 and must be held back. Only the third one crosses
    // it, and the distance covered before that is not made up for later.
    drag(QPointF(4, 25));  // 4
    drag(QPointF(8, 25));  // 8
    EXPECT_TRUE(recorder->calls.empty());
    drag(QPointF(10, 27));  // 12: crosses
    drag(QPointF(15, 27));
    // An assertion, not an expectation, because the next lines index into the vector.
    ASSERT_EQ(recorder->translations.size(), 2u);
    EXPECT_EQ(recorder->translations[0], QPointF(2, -2));  // that event's own movement (down is negative)
    // Measured from the last position before the crossing, (8, 25), not from the press: 15 - 8 = 7
    // across, and 27 - 25 = 2 down, which is -2 when y grows upwards.
    EXPECT_EQ(recorder->translations[1], QPointF(7, -2));
    EXPECT_TRUE(view.isDragging());
}

TEST_F(InteractionViewTest, DragWithoutMinimumStartsAtOnce) {
    recorder->wanted = {InteractionViewOptions::drag};
    view.setDelegate(recorder);
    mouse(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton);
    drag(QPointF(1, 0));
    // The minimum is left at 0, so a single point of movement is enough. The press is missing from
    // the list because mouseDown was not asked for.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"drag"});
}

TEST_F(InteractionViewTest, MagnifyAndScrollAreNormalisedToTheView) {
    recorder->wanted = {InteractionViewOptions::magnify, InteractionViewOptions::scroll};
    view.setDelegate(recorder);
    const auto* device = QPointingDevice::primaryPointingDevice();
    // Normalised positions run from -1 to 1 around the centre, with y upwards. In this 100 by 50
    // view (50, 25) is the centre and gives (0, 0); (0, 50) is the bottom left corner and gives
    // ((0 - 50) / 50, (25 - 50) / 25) = (-1, -1).
    for (const QPointF at : {QPointF(50, 25), QPointF(0, 50)}) {
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, device, 1, at, at, view.mapToGlobal(at), 0.1, QPointF(), 0);
        QApplication::sendEvent(&view, &pinch);
    }
    EXPECT_EQ(recorder->points[0], QPointF(0, 0));
    EXPECT_EQ(recorder->points[1], QPointF(-1, -1));
    // The angle delta is zero, so the amount can come from the pixel delta alone: 20 / 100 = 0.2
    // across and 10 / 50 = 0.2 down the height.
    QWheelEvent wheel(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(20, 10), QPoint(0, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(recorder->points[2], QPointF(0.2, 0.2));
    // A view without width still forwards the scroll. Its x is then 20 / 0, which is not finite,
    // so a delegate has to be ready for such an amount.
    view.resize(0, 50);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_FALSE(std::isfinite(recorder->points[3].x()));
}

TEST_F(InteractionViewTest, InteractiveViewPressesReleasesAndTapsInOrder) {
    // Declared before the view because the callbacks write to it by reference and must not outlive
    // it.
    std::vector<std::string> calls;
    InteractiveView interactive(new QWidget, [&](bool h) { calls.push_back(h ? "hover" : "unhover"); },
                                [&](bool p) { calls.push_back(p ? "pressed" : "released"); }, [&] { calls.push_back("tap"); });
    interactive.resize(60, 60);
    interactive.show();
    auto* overlay = interactive.interactionView();
    // The overlay has to cover the whole view, as it is the widget that receives the mouse events.
    EXPECT_EQ(overlay->geometry(), interactive.rect());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The release lands outside the view: it still taps.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 500), QPointF(500, 500), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Sent straight to the overlay, so no hit testing picks the receiver and the far-off release
    // still gets there.
    QApplication::sendEvent(overlay, &press);
    QApplication::sendEvent(overlay, &release);
    // The release is reported before the tap, and a press and release without any hover event
    // report no hover.
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed", "released", "tap"}));
}

TEST_F(InteractionViewTest, ScrollGestureViewKeepsTheWheelFromTheScrollArea) {
    QScrollArea area;
    auto* tall = new QWidget;
    tall->resize(100, 2000);
    area.setWidget(tall);
    area.resize(100, 100);
    int scrolls = 0;
    // The catcher sits inside the scroll area's content. Qt passes a wheel event that a widget
    // ignores on to its parent, so an event not consumed here would climb to the scroll area; the
    // bar staying at 0 is the check against that.
    auto* catcher = new ScrollGestureView([&](const QWheelEvent&) { ++scrolls; }, tall);
    catcher->resize(100, 100);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(catcher, &wheel);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace brenlow
