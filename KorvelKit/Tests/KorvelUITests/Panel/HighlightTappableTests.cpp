#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "KorvelUI/HighlightTappable.hpp"
#include "Platform/Core/ManualClock.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

class Swatch : public QWidget {
public:
    Swatch() { resize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 100, 50)); }
};

struct HighlightTappableTest : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    Swatch widget;
    int taps = 0;
    int longPresses = 0;
    HighlightTappable* tappable =
        new HighlightTappable(&widget, [this] { ++taps; }, [this] { ++longPresses; }, clock);

    void SetUp() override {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QColor centre() { return widget.grab().toImage().pixelColor(20, 20); }
};

TEST_F(HighlightTappableTest, ClickTapsAndDarkensOnlyWhileHeld) {
    EXPECT_EQ(centre(), QColor(200, 100, 50));
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(tappable->isPressed());
    EXPECT_EQ(centre(), QColor(174, 74, 24));  // 0.1 darker: 25.5 off each component
    clock->advance(1900ms);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(tappable->isPressed());
    EXPECT_EQ(centre(), QColor(200, 100, 50));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 0);
    clock->advance(5s);  // the alarm of the finished press is gone
    EXPECT_EQ(longPresses, 0);
}

TEST_F(HighlightTappableTest, HoldingTwoSecondsIsALongPressNotATap) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    clock->advance(1999ms);
    EXPECT_EQ(longPresses, 0);
    EXPECT_TRUE(tappable->isPressed());
    clock->advance(1ms);
    EXPECT_EQ(longPresses, 1);
    EXPECT_FALSE(tappable->isPressed());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(longPresses, 1);
}

TEST_F(HighlightTappableTest, MovingFartherThanTenPointsRulesOutTheLongPress) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&widget, QPoint(5, 14));  // 9 points: still a long press
    clock->advance(1s);
    QTest::mouseMove(&widget, QPoint(5, 16));  // 11 points
    clock->advance(3s);
    EXPECT_EQ(longPresses, 0);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(5, 16));
    EXPECT_EQ(taps, 1);  // released over the widget
}

TEST_F(HighlightTappableTest, ReleaseOutsideTapsNothing) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&widget, QPoint(60, 20));
    EXPECT_FALSE(tappable->isPressed());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(longPresses, 0);
}

TEST_F(HighlightTappableTest, DisabledNeitherDarkensNorReacts) {
    tappable->setEnabled(false);
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(tappable->isPressed());
    EXPECT_EQ(centre(), QColor(200, 100, 50));
    clock->advance(3s);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(longPresses, 0);
}

TEST_F(HighlightTappableTest, DisablingDuringAPressEndsIt) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    tappable->setEnabled(false);
    EXPECT_FALSE(tappable->isPressed());
    EXPECT_EQ(centre(), QColor(200, 100, 50));
    clock->advance(3s);
    tappable->setEnabled(true);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(longPresses, 0);
}

TEST(PressedDarkeningEffect, LowersComponentsByTheirCoverage) {
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(10, 200, 255, 255));
    image.setPixel(1, 0, qRgba(100, 100, 100, 128));  // half covered: half the step
    PressedDarkeningEffect::darken(image, 0.1);
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 174, 229, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(87, 87, 87, 128));
}

}  // namespace
}  // namespace korvel
