/*
 * Compares the image blur pixel by pixel with a slow reference written straight from the
 * definition. Pictures of various shapes, fills and radii are generated from fixed seeds, blurred
 * both ways and must match exactly, without tolerance. A change to the rounding, the edge handling
 * or the choice of box widths in either version therefore shows up as differing pixels. A last
 * test checks that blurring in place does not reach an image sharing the same pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace platform {
namespace {

class ImageBlur : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
};

// The blur as it is defined, one channel of one pixel at a time: three box passes across and down, each box
// `size` wide (the widths whose passes approximate a Gaussian of sigma radius / 2), the line's ends repeated
// beyond it, every average rounded to the nearest level, halves up.
QImage blurredByDefinition(QImage image, double radius) {
    if (radius <= 0.5 || image.isNull()) return image;
    // Averaging premultiplied channels weights each colour by its alpha, so clear pixels do not
    // tint their neighbours.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2;
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Box widths must be odd to have a centre pixel. For radius 6, sigma is 3 and the ideal width
    // about 6.08, so 6 becomes 5.
    if (lower % 2 == 0) --lower;
    // How many of the three passes use the smaller width; the rest use the next odd one. Radius 6
    // gives 1.5, rounded to 2, so the boxes are 5, 5 and 7 wide.
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    const int width = image.width(), height = image.height();
    std::vector<std::array<long, 4>> pixels(static_cast<std::size_t>(width) * height), next = pixels;
    const auto at = [&](auto& p, int x, int y) -> std::array<long, 4>& { return p[static_cast<std::size_t>(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
            // Channels are stored as blue, green, red, alpha; the write at the end reads them back
            // by these positions.
            at(pixels, x, y) = {qBlue(pixel), qGreen(pixel), qRed(pixel), qAlpha(pixel)};
        }
    for (int pass = 0; pass < 3; ++pass) {
        const int size = pass < m ? lower : lower + 2, r = (size - 1) / 2;
        for (const bool across : {true, false}) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c) {
                        long sum = 0;
                        // Runs over exactly the box's width in samples. Clamping repeats the edge
                        // pixel, so even a box wider than the picture divides by its full size.
                        for (int k = -r; k <= r; ++k)
                            sum += across ? at(pixels, std::clamp(x + k, 0, width - 1), y)[c]
                                          : at(pixels, x, std::clamp(y + k, 0, height - 1))[c];
                        // Adding half the size turns the truncating division into rounding: for
                        // size 3, a sum of 4 gives 1 and a sum of 5 gives 2.
                        at(next, x, y)[c] = r > 0 ? (sum + size / 2) / size : sum;
                    }
            // Swapped after each direction, so the downward pass reads finished across results and
            // no pass reads values it has already overwritten.
            std::swap(pixels, next);
        }
    }
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& p = at(pixels, x, y);
            // Only packs the channels, which are still premultiplied as the output format expects.
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] =
                qRgba(static_cast<int>(p[2]), static_cast<int>(p[1]), static_cast<int>(p[0]), static_cast<int>(p[3]));
        }
    return out;
}

enum class Fill { noise, blackShadow, oneColour, clear, edgeOnly };

QImage picture(QSize size, Fill fill, std::uint32_t seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Drawn for each pixel whatever the fill, from a generator whose sequence depends only
            // on the seed.
            const int a = static_cast<int>(random() % 256);
            switch (fill) {
                case Fill::noise:
                    // No colour may exceed alpha in a premultiplied pixel; the remainder by alpha
                    // + 1 keeps it within 0 to alpha, and at alpha 0 gives 0.
                    line[x] = qRgba(static_cast<int>(random() % (a + 1)), static_cast<int>(random() % (a + 1)),
                                    static_cast<int>(random() % (a + 1)), a);
                    break;
                case Fill::blackShadow: line[x] = qRgba(0, 0, 0, a); break;
                case Fill::oneColour: line[x] = qRgba(0, a, 0, a); break;
                case Fill::clear: break;
                case Fill::edgeOnly:
                    // Opaque white in the left column and bottom row only, so a blur that mirrored
                    // the picture would not match.
                    if (x == 0 || y == size.height() - 1) line[x] = qRgba(255, 255, 255, 255);
                    break;
            }
        }
    }
    return image;
}

TEST_F(ImageBlur, GivesThePixelsOfItsDefinitionForEveryShapeOfPicture) {
    struct Case {
        std::string name;
        QSize size;
        Fill fill;
        double radius;
    };
    const std::vector<Case> cases = {
        {"a shadow of an icon in the grid", {84, 50}, Fill::blackShadow, 3},
        {"a shadow at twice the scale", {168, 100}, Fill::blackShadow, 6},
        {"colours and alpha", {37, 23}, Fill::noise, 4.5},
        {"one colour channel", {20, 31}, Fill::oneColour, 2},
        {"a box wider than the picture", {5, 3}, Fill::noise, 40},
        {"a line of one pixel", {1, 19}, Fill::noise, 5},
        {"one pixel", {1, 1}, Fill::noise, 9},
        {"bright edges into clear", {16, 16}, Fill::edgeOnly, 7},
        {"all clear", {12, 9}, Fill::clear, 3},
        {"a radius that blurs nothing", {8, 8}, Fill::noise, 0.5},
        {"the smallest radius that blurs", {9, 7}, Fill::noise, 0.6},
        // Boxes wider than the range where the quotient is found by a multiplication.
        {"boxes over four thousand pixels wide", {3, 2}, Fill::noise, 9000},
    };
    for (const auto& c : cases) {
        // The seed comes from the size, so a failing case repeats exactly: 84 by 50 gives 84 * 131
        // + 50 = 11054.
        const QImage source = picture(c.size, c.fill, static_cast<std::uint32_t>(c.size.width() * 131 + c.size.height()));
        // Shares its pixels with the source until one is written to. The blur must detach first,
        // or the reference below would start from a blurred picture.
        QImage blurred = source;
        blurImage(blurred, c.radius);
        const QImage expected = blurredByDefinition(source, c.radius);
        // Sizes must agree before the loop reads both images at the same coordinates.
        ASSERT_EQ(blurred.size(), expected.size()) << c.name;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (blurred.pixel(x, y) != expected.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << c.name;
    }
}

TEST_F(ImageBlur, LeavesTheSourceOfACopyAsItWas) {
    const QImage source = picture({24, 24}, Fill::blackShadow, 7);
    // A deep copy with its own pixels. A plain assignment would share them, and a write through to
    // the source would change both and go unnoticed.
    const QImage kept = source.copy();
    QImage blurred = source;
    blurImage(blurred, 3);
    EXPECT_EQ(source, kept);
    // Shows that the blur did change something, without which the check above would prove nothing.
    EXPECT_NE(blurred, kept);
}

}  // namespace
}  // namespace platform
