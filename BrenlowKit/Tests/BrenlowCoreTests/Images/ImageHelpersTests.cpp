/*
 * Tests the image helpers from placing and resizing through encoding to files on disk. Placement
 * is checked as pure rectangles first, then by sampling pixels at spots whose colour follows from
 * the geometry. Invalid input shows up in two ways: resizing returns an empty result, while the
 * writers throw an ImageError whose code tells an encoding failure from a write failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QGuiApplication>
#include <QImageReader>

#include "BrenlowCore/Images/ImageError.hpp"
#include "BrenlowCore/Images/ImageHelpers.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace brenlow {
namespace {

namespace fs = std::filesystem;

// Makes sure a GUI application exists before the first test of the suite. The scratch folder is a
// member, so each test gets its own.
class ImageHelpersTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
    korvel::testsupport::TemporaryFolder scratch{"korvel-images"};
    // Must stay below scratch: members are initialised in the order of declaration, and this one
    // reads the other.
    fs::path folder = scratch.path();
};

struct ResizeCase {
    ResizeMode mode;
    QRectF rect;
};

class ResizeModes : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeModes, PlaceTheImageByTheRule) {
    EXPECT_EQ(resizedRect(QSizeF(200, 100), QSizeF(100, 100), GetParam().mode), GetParam().rect);
}

// Fitting takes the smaller scale, 100 / 200 = 0.5, so 100 x 50 is centred at y = 25. Filling
// takes the larger, 1, so the full 200 x 100 is centred at x = -50 and overhangs both sides.
INSTANTIATE_TEST_SUITE_P(Modes, ResizeModes,
                         testing::Values(ResizeCase{ResizeMode::aspectFit, QRectF(0, 25, 100, 50)},
                                         ResizeCase{ResizeMode::aspectFill, QRectF(-50, 0, 200, 100)},
                                         ResizeCase{ResizeMode::stretch, QRectF(0, 0, 100, 100)}),
                         [](const auto& info) {
                             switch (info.param.mode) {
                             case ResizeMode::aspectFit: return "aspectFit";
                             case ResizeMode::aspectFill: return "aspectFill";
                             case ResizeMode::stretch: return "stretch";
                             }
                             return "unknown";
                         });

TEST_F(ImageHelpersTest, FitLeavesMarginsInTheBackgroundOrClear) {
    const QImage red = *filledBitmap(Qt::red, QSize(200, 100));
    // Fractions of the target size are dropped, not rounded: 100.7 becomes 100. The image then
    // covers rows 25 to 75, so row 5 samples the margin and row 50 the picture.
    const QImage withBackground = *resized(red, QSizeF(100.7, 100.2), ResizeMode::aspectFit, QColor(Qt::blue));
    EXPECT_EQ(withBackground.size(), QSize(100, 100));
    EXPECT_EQ(withBackground.pixelColor(50, 5), QColor(Qt::blue));
    EXPECT_EQ(withBackground.pixelColor(50, 50), QColor(Qt::red));
    const QImage clear = *resized(red, QSizeF(100, 100), ResizeMode::aspectFit);
    EXPECT_EQ(clear.pixelColor(50, 5).alpha(), 0);
    EXPECT_FALSE(resized(QImage(), QSizeF(10, 10), ResizeMode::stretch));
}

TEST_F(ImageHelpersTest, CircleLeavesAOnePixelClearBorder) {
    const QImage circle = *circleBitmap(Qt::black, QSize(10, 10));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(circle.pixelColor(i, 0).alpha(), 0);
        EXPECT_EQ(circle.pixelColor(0, i).alpha(), 0);
    }
    EXPECT_EQ(circle.pixelColor(5, 5).alpha(), 255);
    EXPECT_EQ(pixelSize(QImage()), QSize(0, 0));
}

TEST_F(ImageHelpersTest, EncodesAndWritesOrReportsTheFailure) {
    const QImage image = *filledBitmap(Qt::green, QSize(8, 8));
    ASSERT_TRUE(pngData(image));
    ASSERT_TRUE(jpegData(image));
    // The quality runs from 0 to 1; the same picture must take fewer bytes at 0.1 than at 1.0.
    EXPECT_LT(jpegData(image, 0.1f)->size(), jpegData(image, 1.0f)->size());

    writePNG(image, folder / "green.png");
    // PNG is lossless, so the colour read back can be compared exactly.
    EXPECT_EQ(QImage(QString::fromStdString((folder / "green.png").string())).pixelColor(3, 3), QColor(Qt::green));

    // A null image cannot be encoded: a failure, and no file.
    try {
        writePNG(QImage(), folder / "nothing.png");
        FAIL() << "no error";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.code(), ImageErrorCode::encodingFailed);
    }
    EXPECT_FALSE(fs::exists(folder / "nothing.png"));
    // A folder that does not exist cannot be written to: a failure too.
    try {
        // The image itself encodes, so only the missing parent folder can cause this error; the
        // writer does not create it.
        writeJPEG(image, folder / "missing" / "x.jpg");
        FAIL() << "no error";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.code(), ImageErrorCode::writeFailed);
    }
}

TEST_F(ImageHelpersTest, AspectFillDrawsTheCentreSquare) {
    QImage source(400, 200, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::red);
    // Blue covers x = 100 to 299, exactly the centre square that a 100 x 100 target shows at half
    // scale.
    for (int y = 0; y < 200; ++y)
        for (int x = 100; x < 300; ++x) source.setPixelColor(x, y, Qt::blue);
    const QImage square = aspectFilled(source, QSize(100, 100));
    EXPECT_EQ(square.size(), QSize(100, 100));
    // Columns 2 and 97 correspond to about 104 and 294 in the source: near enough to the edges to
    // catch a shifted crop, yet far enough from the red to escape smoothing.
    EXPECT_EQ(square.pixelColor(2, 50), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(97, 50), QColor(Qt::blue));
}

TEST_F(ImageHelpersTest, NoiseTextures) {
    const QImage noise = noiseTexture(128);
    EXPECT_EQ(noise.size(), QSize(128, 128));
    EXPECT_NE(noise.pixelColor(0, 0), noise.pixelColor(1, 0));
    const QImage dark = translucentNoise(16);
    for (int x = 0; x < 16; ++x) {
        const QColor c = dark.pixelColor(x, 3);
        // The limits are 0.6 for opacity and 0.1 for brightness, with a little room for rounding
        // in the stored channels. Equal red and blue show that the noise carries no tint between
        // them.
        EXPECT_LE(c.alphaF(), 0.601f);
        EXPECT_LE(c.redF(), 0.101f);
        EXPECT_EQ(c.red(), c.blue());
    }
}

}  // namespace
}  // namespace brenlow
