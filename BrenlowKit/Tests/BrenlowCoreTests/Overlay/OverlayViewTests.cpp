#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace brenlow {
namespace {

class OverlayViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        window.resize(400, 300);
        window.setStyleSheet("background: white");
        button = new QPushButton("Beneath", &window);
        button->setGeometry(10, 10, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
    }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }

    static QWidget* content(QSize size) {
        auto* widget = new QWidget;
        widget->setFixedSize(size);
        return widget;
    }

    static void click(QWidget* target, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    QWidget window;
    QPushButton* button = nullptr;
    int buttonClicks = 0;
};

TEST_F(OverlayViewTest, DimsTheWindowAndTakesTheClicksMeantForWhatIsBeneath) {
    auto* overlay = new OverlayView(content({100, 80}), false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    EXPECT_EQ(overlay->geometry(), window.rect());

    const QImage image = window.grab().toImage();
    const QColor corner = image.pixelColor(395, 295);
    EXPECT_NEAR(corner.red(), 153, 3);  // white under black at 0.4
    EXPECT_EQ(corner.red(), corner.blue());

    EXPECT_EQ(window.childAt(QPoint(20, 20)), overlay);
    click(window.childAt(QPoint(20, 20)), overlay->mapFrom(&window, QPoint(20, 20)));
    EXPECT_EQ(buttonClicks, 0);
    overlay->hide();
    click(window.childAt(QPoint(20, 20)), QPoint(10, 10));
    EXPECT_EQ(buttonClicks, 1);  // without the overlay the same click reaches the button
}

TEST_F(OverlayViewTest, CardSpringsInFromFourFifthsAndTransparent) {
    auto* overlay = new OverlayView(content({100, 80}), false, [] {}, &window);
    window.show();
    overlay->show();
    EXPECT_TRUE(overlay->isCardVisible());
    EXPECT_FALSE(overlay->card()->isVisible());  // drawn from a snapshot while it springs
    const QImage start = window.grab().toImage();
    EXPECT_NEAR(start.pixelColor(200, 150).red(), 153, 3);  // nothing of the card yet: opacity 0
    clock->advance(0.1);
    const QImage during = window.grab().toImage();
    EXPECT_GT(during.pixelColor(200, 150).red(), 160);  // the card is coming in
    clock->advance(5);
    EXPECT_TRUE(overlay->card()->isVisible());
    EXPECT_EQ(overlay->card()->size(), QSize(100, 80));  // no close row: only the content
    EXPECT_EQ(overlay->card()->geometry().center(), window.rect().center());
    EXPECT_EQ(overlay->closeButton(), nullptr);
}

TEST_F(OverlayViewTest, CloseButtonReportsEveryPressInsideAnAnimation) {
    int dismissals = 0;
    bool animated = false;
    auto* overlay = new OverlayView(content({120, 60}), true,
                                    [&] {
                                        ++dismissals;
                                        animated = platform::ViewTransaction::current().has_value();
                                    },
                                    &window);
    window.show();
    overlay->show();
    clock->advance(5);
    ASSERT_NE(overlay->closeButton(), nullptr);
    // The close row: 20 at the top and sides, 8 below, above the content.
    EXPECT_EQ(overlay->closeButton()->geometry().topLeft(), QPoint(20, 20));
    EXPECT_EQ(overlay->card()->height(), 20 + 24 + 8 + 60);
    overlay->closeButton()->click();
    overlay->closeButton()->click();
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(animated);
    EXPECT_TRUE(overlay->isVisible());  // removing it is the owner's business
}

// The card and an opaque content that fills it are cut to the rounded corners with smooth edges: each pixel
// along a corner shows as much of the card as the rounded shape covers of it.
TEST_F(OverlayViewTest, CardCornersAreSmoothAndCutTheContent) {
    auto* red = new QWidget;
    red->setFixedSize(100, 80);
    red->setStyleSheet("background: red");
    auto* overlay = new OverlayView(red, false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    ASSERT_TRUE(overlay->card()->isVisible());
    const QImage image = window.grab().toImage();
    const QPoint origin = overlay->card()->geometry().topLeft();

    QImage coverage(overlay->card()->size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(platform::roundedRectPath(QRectF(coverage.rect()), OverlayView::cornerRadius,
                                                   platform::allCorners, platform::CornerCurve::continuous),
                         Qt::black);
    }
    int partial = 0;
    for (int y = 0; y < 20; ++y) {
        // Green is 0 in the red content and the backdrop's own level just left of the card.
        const double outside = image.pixelColor(origin + QPoint(-2, y)).green();
        ASSERT_GT(outside, 50);
        for (int x = 0; x < 20; ++x) {
            const double covered = coverage.pixelColor(x, y).alphaF();
            const double shown = 1 - image.pixelColor(origin + QPoint(x, y)).green() / outside;
            if (covered < 0.02) {
                EXPECT_LT(shown, 0.1) << x << "," << y;  // nothing of the content past the corner
            }
            if (covered <= 0.2 || covered >= 0.8) continue;
            ++partial;
            EXPECT_NEAR(shown, covered, 0.2) << x << "," << y;
        }
    }
    EXPECT_GE(partial, 5);
    // The snapshot that is drawn while the card springs in and out is cut the same way.
    const QImage snapshot = overlay->card()->grab().toImage();
    EXPECT_EQ(snapshot.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(snapshot.pixelColor(50, 40), QColor(Qt::red));
}

TEST_F(OverlayViewTest, ContentLargerThanTheWindowIsNotShrunk) {
    auto* overlay = new OverlayView(content({600, 500}), false, [] {}, &window);
    window.show();
    overlay->show();
    clock->advance(5);
    EXPECT_EQ(overlay->card()->size(), QSize(600, 500));
}

}  // namespace
}  // namespace brenlow
