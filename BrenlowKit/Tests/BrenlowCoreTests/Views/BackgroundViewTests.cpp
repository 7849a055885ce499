#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"

namespace brenlow {
namespace {

class BackgroundViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(BackgroundViewTest, OpaqueOnlySquareWithAnOpaqueColour) {
    BackgroundView view;
    EXPECT_FALSE(view.isOpaque());
    view.setBackgroundColor(QColor(10, 20, 30));
    EXPECT_TRUE(view.isOpaque());
    view.setCornerRadius(4);
    EXPECT_FALSE(view.isOpaque());
    view.setCornerRadius(0);
    // What is painted decides: a translucent provider makes it not opaque.
    view.setBackgroundColorProvider([] { return QColor(0, 0, 0, 100); });
    EXPECT_FALSE(view.isOpaque());
}

TEST_F(BackgroundViewTest, RoundsOnlyTheMaskedCornersAndTheProviderWins) {
    BackgroundView view;
    view.resize(60, 40);
    view.setBackgroundColor(QColor(Qt::red));
    view.setBackgroundColorProvider([] { return QColor(Qt::blue); });
    view.setCornerRadius(15);
    QImage image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));  // no corners in the mask: square
    view.setRoundedCorners(platform::allCorners);
    image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // The "max y" corners of upward coordinates are the top ones on screen.
    view.setRoundedCorners(static_cast<unsigned>(platform::LayerCorner::minXMaxY) |
                           static_cast<unsigned>(platform::LayerCorner::maxXMaxY));
    image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 38), QColor(Qt::blue));
}

TEST_F(BackgroundViewTest, PlainPaintingRoundsEveryCornerWithoutBorder) {
    BackgroundView view;
    view.resize(60, 40);
    view.setWantsLayer(false);
    view.setCornerRadius(15);
    view.setBorderWidth(3);
    view.setBorderColor(QColor(Qt::red));
    const QImage empty = render(view);
    EXPECT_EQ(empty.pixelColor(30, 20).alpha(), 0);  // no colour: clear
    view.setBackgroundColor(QColor(Qt::green));
    const QImage image = render(view);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(30, 1), QColor(Qt::green));  // no red border
}

TEST_F(BackgroundViewTest, AttachedEffectViewGetsTheCornerTreatment) {
    QWidget window;
    auto* background = new BackgroundView(&window);
    auto* effect = new VisualEffectView(VisualEffectMaterial::sidebar, VisualEffectBlendingMode::withinWindow,
                                        VisualEffectState::active, false, &window);
    background->setVisualEffectView(effect);
    background->resize(40, 40);
    background->setCornerRadius(9);
    background->setRoundedCorners(5);
    render(*background);
    EXPECT_EQ(effect->cornerRadius(), 9);
    EXPECT_EQ(effect->roundedCorners(), 5u);
    EXPECT_GT(effect->fillColor().alpha(), 0);
    EXPECT_LT(effect->fillColor().alpha(), 255);
}

TEST_F(BackgroundViewTest, ImageLayerViewCropsToItsSize) {
    ImageLayerView view;
    view.resize(50, 50);
    QImage wide(200, 50, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    view.imageLayer().setContents(wide);
    view.show();
    view.resize(80, 40);
    QApplication::processEvents();
    EXPECT_EQ(view.imageLayer().bounds().size(), QSizeF(80, 40));
    const QImage image = view.renderLayers();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(78, 38), QColor(Qt::black));
}

}  // namespace
}  // namespace brenlow
