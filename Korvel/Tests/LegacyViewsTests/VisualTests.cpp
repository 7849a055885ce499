#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/Tests/LegacyViewsTests/RasterPoolThreads.hpp"
#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

class VisualTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "VisualTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
};

TEST_F(VisualTest, TheFrameValuesAreLaidOutForTheBlocks) {
    const auto uniforms = BlocksPipeline::frameUniforms(2.5f, QSize(640, 360), {1.5f, 0.25f, 3.0f}, 0.4f);
    EXPECT_EQ(uniforms, (std::array<float, 8>{2.5f, 0.0f, 640, 360, 1.5f, 0.25f, 3.0f, 0.4f}));  // above 1 unchanged
    static_assert(sizeof(uniforms) == 32);
}

struct BlendCase {
    const char* name;
    BlocksPipeline::BlendFactors factors;
    BlocksPipeline::Color expected;
};

TEST_F(VisualTest, BlendFactorsCombineSourceAndDestination) {
    using F = BlendFactor;
    const BlocksPipeline::Color source{0.5f, 0.25f, 2.0f, 0.5f}, destination{0.2f, 0.4f, 0.6f, 0.8f};
    const std::vector<BlendCase> cases = {
        {"source only", {F::one, F::one, F::zero, F::zero}, {0.5f, 0.25f, 1.0f, 0.5f}},  // kept within 1
        {"destination only", {F::zero, F::zero, F::one, F::one}, {0.2f, 0.4f, 0.6f, 0.8f}},
        {"over", {F::one, F::one, F::oneMinusSourceAlpha, F::oneMinusSourceAlpha}, {0.6f, 0.45f, 1.0f, 0.9f}},
        {"squares (the light blocks)", {F::sourceColor, F::sourceAlpha, F::destinationColor, F::destinationAlpha},
         {0.29f, 0.2225f, 1.0f, 0.89f}},
        // The dark blocks: the constant colour is transparent black, so the source darkens what lies below.
        {"dark blocks", {F::blendColor, F::destinationColor, F::sourceAlpha, F::destinationAlpha},
         {0.1f, 0.2f, 0.3f, 1.0f}},
        {"inverse destination", {F::oneMinusDestinationColor, F::oneMinusDestinationAlpha, F::oneMinusSourceColor,
                                 F::zero}, {0.4f + 0.1f, 0.15f + 0.3f, 0.8f - 0.6f, 0.1f}},
    };
    for (const auto& c : cases) {
        const auto out = BlocksPipeline::blend(source, destination, c.factors);
        EXPECT_NEAR(out.r, c.expected.r, 1e-5) << c.name;
        EXPECT_NEAR(out.g, c.expected.g, 1e-5) << c.name;
        EXPECT_NEAR(out.b, c.expected.b, 1e-5) << c.name;
        EXPECT_NEAR(out.a, c.expected.a, 1e-5) << c.name;
    }
}

TEST_F(VisualTest, TheNoiseIsTheSameEveryRunAndNotFlat) {
    const QImage a = BlocksPipeline::noiseImage();
    const QImage b = BlocksPipeline::noiseImage();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), QSize(64, 64));
    int low = 255, high = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            low = std::min(low, qGray(a.pixel(x, y)));
            high = std::max(high, qGray(a.pixel(x, y)));
        }
    }
    EXPECT_LT(low, 30);
    EXPECT_GT(high, 225);
}

TEST_F(VisualTest, BlocksLeaveAGapAndPulse) {
    BlocksPipeline blocks;
    EXPECT_EQ(blocks.value(0, 10, 0), 0);   // the gap at the left of a block
    EXPECT_EQ(blocks.value(10, 28, 0), 0);  // and at its top
    bool pulses = false;
    for (int x = 14; x < 28 * 8; x += 28) {
        const float a = blocks.value(x, 14, 0), b = blocks.value(x, 14, 2);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 1);
        EXPECT_EQ(a, blocks.value(x + 9, 20, 0));  // one value over the whole block
        pulses = pulses || a != b;
    }
    EXPECT_TRUE(pulses);
}

TEST_F(VisualTest, BlocksBlendEachPixelWithWhatLiesBelow) {
    using F = BlendFactor;
    const std::vector<std::pair<const char*, BlocksPipeline::BlendFactors>> cases = {
        {"light", {F::sourceColor, F::sourceAlpha, F::destinationColor, F::destinationAlpha}},
        {"dark", {F::blendColor, F::destinationColor, F::sourceAlpha, F::destinationAlpha}},
        {"over", {F::one, F::one, F::oneMinusSourceAlpha, F::oneMinusSourceAlpha}},
    };
    const QColor below = QColor::fromRgbF(0.6f, 0.5f, 0.9f);
    for (const auto& [name, factors] : cases) {
        BlocksPipeline blocks;
        blocks.makePipelineState(factors[0], factors[1], factors[2], factors[3]);
        blocks.color = {0.7f, 1.3f, 0.4f};
        blocks.alpha = 0.5f;
        QImage target(200, 120, QImage::Format_ARGB32_Premultiplied);
        target.fill(below);
        EXPECT_EQ(blocks.prepare(target.size(), 3), target.rect()) << name;
        blocks.render(target, target.rect());
        const BlocksPipeline::Color destination{0.6f, 0.5f, 0.9f, 1};
        auto expected = [&](int x, int y) {
            const float v = blocks.value(x, y, 3);
            const auto c = BlocksPipeline::blend({0.7f * v, 1.3f * v, 0.4f * v, 0.5f * v}, destination, factors);
            return std::array<int, 4>{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f)};
        };
        for (const QPoint at : {QPoint(14, 14), QPoint(40, 70), QPoint(199, 119), QPoint(0, 50), QPoint(57, 1), QPoint(150, 85)}) {
            const QRgb got = target.pixel(at);
            const auto want = expected(at.x(), at.y());
            EXPECT_NEAR(qRed(got), std::min(want[0], want[3]), 1) << name << " at " << at.x() << "," << at.y();
            EXPECT_NEAR(qGreen(got), std::min(want[1], want[3]), 1) << name << " at " << at.x() << "," << at.y();
            EXPECT_NEAR(qBlue(got), std::min(want[2], want[3]), 1) << name << " at " << at.x() << "," << at.y();
            EXPECT_NEAR(qAlpha(got), want[3], 1) << name << " at " << at.x() << "," << at.y();
        }
        EXPECT_TRUE(blocks.prepare(target.size(), 3).isEmpty()) << name;  // the same frame again: nothing
        EXPECT_TRUE(blocks.prepare(target.size(), 3.03).isEmpty()) << name;  // within a step: waits
        EXPECT_TRUE(blocks.prepare(target.size(), 3.07).isEmpty()) << name;  // one tick of fifteen a second: waits
        EXPECT_FALSE(blocks.prepare(target.size(), 3.0 + 2.0 / 15).isEmpty()) << name;  // the second tick
        blocks.alpha = 0.25f;
        EXPECT_FALSE(blocks.prepare(target.size(), 3.14).isEmpty()) << name;  // other values: at once
    }
}

// Over what it reads below, a frame of the blocks redraws only the blocks whose colour moved by the visible step:
// what it leaves is what a whole new drawing shows there, and most frames leave most blocks alone.
TEST_F(VisualTest, BlocksOverWhatTheyReadRedrawOnlyTheBlocksThatMoved) {
    for (const int step : {1, 4}) {
        SCOPED_TRACE(step);
        BlocksPipeline blocks;
        blocks.makePipelineState(BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                                 BlendFactor::destinationAlpha);
        blocks.color = {0.7f, 0.7f, 0.7f};
        blocks.alpha = 0.5f;
        blocks.visibleStep = step;
        // A soft gradient below, as the prism is.
        blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
        const QSize pixels(560, 336);
        const QRect whole(QPoint(0, 0), pixels);
        ASSERT_EQ(blocks.prepare(pixels, 3), QRegion(whole));
        QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
        blocks.render(kept, whole);
        int partial = 0, frames = 0;
        for (double seconds = 3 + 1.0 / 15; seconds < 5; seconds += 1.0 / 15, ++frames) {
            const QRegion changed = blocks.prepare(pixels, seconds);
            for (const QRect& part : changed) blocks.render(kept, part);
            QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
            blocks.render(fresh, whole);
            ASSERT_EQ(kept, fresh) << "at " << seconds << " s";
            for (const QRect& part : changed) {
                EXPECT_EQ(part.x() % BlocksPipeline::blockSize, 0);
                EXPECT_EQ(part.y() % BlocksPipeline::blockSize, 0);
            }
            std::int64_t area = 0;
            for (const QRect& part : changed) area += std::int64_t(part.width()) * part.height();
            if (area < std::int64_t(pixels.width()) * pixels.height() / 2) ++partial;
        }
        if (step > 1) {
            EXPECT_GT(partial, frames / 2) << "most frames redraw less than half of the blocks";
        }
    }
}

// A step of the blocks works out each block's colour anew from the time and what lies below its middle, but the gap's
// colour (the blend of nothing over what lies below) only where that changed: a block whose pulse moved and whose
// ground did not keeps its gap's colour. Told where what lies below changed (the prism's step beneath), a step reads
// it only there. The colours are those of a whole new drawing at that time.
TEST_F(VisualTest, AStepOfTheBlocksWorksOutTheGapsOnlyWhereWhatLiesBelowChanged) {
    const QSize pixels(560, 336);  // 20 x 12 blocks
    const auto blocksInAll = static_cast<std::uint64_t>(20 * 12), leftHalf = static_cast<std::uint64_t>(10 * 12);
    const struct Case {
        const char* name;
        bool leftMoves;  // what lies below the left half brightens at each step
        bool told;       // the blocks are told where it changed
        std::uint64_t gapsPerStep, readsPerStep;
    } cases[] = {
        {"nothing moves below", false, false, 0, blocksInAll},
        {"the left half moves below", true, false, leftHalf, blocksInAll},
        {"nothing moves below, and the blocks are told", false, true, 0, 0},
        {"the left half moves below, and the blocks are told", true, true, leftHalf, leftHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shift = 0;
        const auto below = [&shift, &c](int x, int y) {
            return qRgba(std::min(255, 80 + x / 8 + (c.leftMoves && x < 280 ? shift : 0)), 120 + y / 8, 200, 255);
        };
        const auto make = [&] {
            auto blocks = std::make_unique<BlocksPipeline>();
            blocks->color = {0.7f, 0.7f, 0.7f};
            blocks->alpha = 0.5f;
            blocks->visibleStep = 1;  // every change is drawn: the blocks shown are those of a whole drawing
            blocks->below = below;
            return blocks;
        };
        auto blocks = make();
        const QRect whole(QPoint(0, 0), pixels);
        ASSERT_EQ(blocks->prepare(pixels, 3), QRegion(whole));
        EXPECT_EQ(blocks->gapsWorkedOut(), blocksInAll);
        EXPECT_EQ(blocks->belowReads(), blocksInAll);
        QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
        blocks->render(kept, whole);
        for (int step = 1; step <= 6; ++step) {
            SCOPED_TRACE(step);
            shift = 3 * step;
            const auto gaps = blocks->gapsWorkedOut(), reads = blocks->belowReads();
            // Told at each frame of the clock, two of them to a step: the first frame's part counts at the step.
            if (c.told) {
                blocks->belowChanged(c.leftMoves ? QRegion(0, 0, 280, 336) : QRegion());
                EXPECT_TRUE(blocks->prepare(pixels, 3 + step * 2.0 / 15 - 1.0 / 15).isEmpty());
                blocks->belowChanged(QRegion());
            }
            const double seconds = 3 + step * 2.0 / 15;
            const QRegion changed = blocks->prepare(pixels, seconds);
            EXPECT_FALSE(changed.isEmpty());
            EXPECT_EQ(blocks->gapsWorkedOut() - gaps, c.gapsPerStep);
            EXPECT_EQ(blocks->belowReads() - reads, c.readsPerStep);
            for (const QRect& part : changed) blocks->render(kept, part);
            // Drawn whole at this time, each block worked out as it is drawn (read below only then: nothing kept).
            auto fresh = make();
            fresh->below = nullptr;
            ASSERT_EQ(fresh->prepare(pixels, seconds), QRegion(whole));
            fresh->below = below;
            QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
            fresh->render(drawn, whole);
            ASSERT_EQ(kept, drawn);
        }
    }
}

// Told where what lies below changed, a step reads it at the middle of each block whose middle lies there, and
// nowhere else: the middles as a read below finds them, the last column's and row's held at the picture's edge
// where the picture ends inside them.
TEST_F(VisualTest, AStepReadsWhatLiesBelowAtTheMiddlesOfTheBlocksInThePartsTold) {
    const QSize pixels(570, 340);  // 21 x 13 blocks, the last column and row cut short
    constexpr int side = BlocksPipeline::blockSize;
    const auto middle = [](int i, int extent) { return std::min(i * side + side / 2, extent - 1); };
    const struct Case {
        const char* name;
        QRegion part;
    } cases[] = {
        {"nowhere", QRegion()},
        {"one block's middle alone", QRegion(42, 70, 1, 1)},
        {"between four middles", QRegion(43, 71, 27, 27)},
        {"the last column's middle, on the edge", QRegion(569, 0, 1, 340)},
        {"beside the last column's middle", QRegion(547, 0, 22, 340)},
        {"the last row", QRegion(0, 330, 570, 10)},
        {"a band across the middles of two rows", QRegion(0, 14, 570, 29)},
        {"two rectangles", QRegion(0, 0, 100, 50) + QRegion(300, 200, 200, 100)},
        {"the whole picture", QRegion(0, 0, 570, 340)},
    };
    BlocksPipeline blocks;
    blocks.color = {0.7f, 0.7f, 0.7f};
    blocks.alpha = 0.5f;
    blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
    double seconds = 3;
    ASSERT_FALSE(blocks.prepare(pixels, seconds).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t inside = 0;
        for (int r = 0; r < 13; ++r)
            for (int column = 0; column < 21; ++column)
                inside += c.part.contains(QPoint(middle(column, pixels.width()), middle(r, pixels.height())));
        const auto reads = blocks.belowReads();
        blocks.belowChanged(c.part);
        seconds += 0.2;
        blocks.prepare(pixels, seconds);
        EXPECT_EQ(blocks.belowReads() - reads, inside);
    }
}

// The blocks are the visual's last pass and lay its finish on as they draw: each pixel is the blended block's pixel
// times `keep`, plus the grain of its place and what lies behind the view, as a pass over the picture would make
// it; and a partial frame still leaves what a whole drawing shows.
// Where a card lies flat over the blocks they lay its colour as the card's paint blends it: with the grain, in the
// same pass as they draw each pixel, not in a second pass over the pixels just written.
TEST_F(VisualTest, BlocksWithGrainLayTheCardsColourAsTheyDrawEachPixel) {
    QImage grain(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) grain.scanLine(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 255);
    const QRgb cardFill = qRgba(212, 214, 219, 224);  // premultiplied, as the card paints it
    const struct Case {
        const char* name;
        float grain;
        std::vector<QRect> parts;
        std::uint64_t secondPass;  // pixels laid over again
    } cases[] = {
        {"a rounded card: one part on each row", 0.005f,
         {QRect(21, 10, 150, 12), QRect(9, 22, 174, 140), QRect(21, 162, 150, 12)}, 0},
        // Both cards on the rows of the drawn parts that reach across the two: 34 rows above, 22 below, 160 wide.
        {"two cards side by side", 0.005f, {QRect(9, 22, 80, 140), QRect(120, 22, 80, 140)}, (34 + 22) * 160},
        {"no grain", 0.0f, {QRect(9, 22, 174, 140)}, 174 * 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](bool card) {
            auto blocks = std::make_unique<BlocksPipeline>();
            blocks->color = {0.7f, 0.7f, 0.7f};
            blocks->alpha = 0.5f;
            blocks->below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
            blocks->finish.keep = 0.495f;
            blocks->finish.add = {0.47f, 0.47f, 0.48f, 0.5f};
            blocks->finish.grain = c.grain;
            if (c.grain > 0) blocks->finish.grainLevels = grain;
            if (card) blocks->cardParts = c.parts, blocks->cardFill = cardFill;
            return blocks;
        };
        const QSize pixels(300, 200);
        // Drawn in parts, as a frame's rectangles are: the card's edges fall inside some of them.
        const QRect parts[] = {QRect(0, 0, 300, 56), QRect(0, 56, 100, 84), QRect(100, 56, 200, 84), QRect(0, 140, 300, 60)};
        auto plain = make(false), carded = make(true);
        QImage open(pixels, QImage::Format_ARGB32_Premultiplied), laid(pixels, QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(plain->prepare(pixels, 3).isEmpty());
        ASSERT_FALSE(carded->prepare(pixels, 3).isEmpty());
        for (const QRect& part : parts) {
            plain->render(open, part);
            carded->render(laid, part);
        }
        // What the card's own paint gives over the blocks in the open: its colour laid over them, source over.
        QImage colour(pixels, QImage::Format_ARGB32_Premultiplied);
        colour.fill(cardFill);
        QPainter painter(&open);
        for (const QRect& part : c.parts) painter.drawImage(part, colour, part);
        painter.end();
        int differing = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) differing += open.pixel(x, y) != laid.pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(carded->cardPassPixels(), c.secondPass);
    }
}

TEST_F(VisualTest, BlocksLayTheFinishOnEachPixelAsTheyDraw) {
    QImage grain(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) grain.scanLine(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 255);
    auto finish = [&grain](float keep, std::array<float, 4> add, float weight) {
        PrismPipeline::Finish f;
        f.keep = keep;
        f.add = add;
        f.grain = weight;
        if (weight > 0) f.grainLevels = grain;
        return f;
    };
    const struct Case {
        const char* name;
        PrismPipeline::Finish finish;
    } cases[] = {
        {"none", PrismPipeline::Finish{}},
        {"the view at half over white", finish(0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, 0)},
        {"light: grain and half", finish(0.495f, {0.47f, 0.47f, 0.48f, 0.5f}, 0.005f)},
        {"dark: grain and a fifth", finish(0.196f, {0.12f, 0.12f, 0.13f, 0.8f}, 0.004f)},
        {"strong grain", finish(0.6f, {0.1f, 0.0f, 0.2f, 0.1f}, 0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [](const PrismPipeline::Finish& f) {
            auto blocks = std::make_unique<BlocksPipeline>();
            blocks->color = {0.7f, 0.7f, 0.7f};
            blocks->alpha = 0.5f;
            blocks->below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
            blocks->finish = f;
            return blocks;
        };
        auto plain = make({});
        auto finished = make(c.finish);
        const QSize pixels(300, 200);
        const QRect whole(QPoint(0, 0), pixels);
        QImage unfinished(pixels, QImage::Format_ARGB32_Premultiplied), drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(plain->prepare(pixels, 3), QRegion(whole));
        ASSERT_EQ(finished->prepare(pixels, 3), QRegion(whole));
        plain->render(unfinished, whole);
        finished->render(drawn, whole);
        const auto& f = c.finish;
        int grained = 0;
        for (int y = 0; y < pixels.height(); y += 7)
            for (int x = 0; x + 3 < pixels.width(); x += 3) {
                const QRgb in = unfinished.pixel(x, y), out = drawn.pixel(x, y);
                const float level = f.grainLevels.isNull() ? 0.0f : f.grainLevels.constScanLine(y & 255)[x & 255];
                const float a = std::min(255.0f, qAlpha(in) * f.keep + 255 * f.grain + f.add[3] * 255);
                auto expect = [&](int component, float add) {
                    return std::min(a, component * f.keep + level * f.grain + add * 255);
                };
                ASSERT_NEAR(qAlpha(out), a, 1) << x << "," << y;
                ASSERT_NEAR(qRed(out), expect(qRed(in), f.add[0]), 1) << x << "," << y;
                ASSERT_NEAR(qGreen(out), expect(qGreen(in), f.add[1]), 1) << x << "," << y;
                ASSERT_NEAR(qBlue(out), expect(qBlue(in), f.add[2]), 1) << x << "," << y;
                if (x % BlocksPipeline::blockSize > 3 && (x + 3) % BlocksPipeline::blockSize > 3 &&
                    drawn.pixel(x, y) != drawn.pixel(x + 3, y))
                    ++grained;
            }
        if (f.grain > 0.1f) {
            EXPECT_GT(grained, 100) << "the grain differs from pixel to pixel within a block";
        }
        // A partial frame leaves what a whole drawing shows.
        for (double seconds = 3 + 1.0 / 15; seconds < 4; seconds += 1.0 / 15) {
            for (const QRect& part : finished->prepare(pixels, seconds)) finished->render(drawn, part);
            QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
            finished->render(fresh, whole);
            ASSERT_EQ(drawn, fresh) << "at " << seconds << " s";
        }
    }
}

// The finish the blocks lay is the fixed-point sum of each component times `keep`, what lies behind the view and the
// grain of the pixel's place, held within the alpha, with the card's colour blended over it as Qt rounds it: exactly,
// whichever way a row is laid (a light grain from two levels of it per component, a heavier one from the sums;
// eight pixels at a time or four), along parts of any width, the card's edges anywhere in them.
TEST_F(VisualTest, BlocksLayTheGrainExactlyAsTheFixedPointFinishHasIt) {
    QImage grain(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) grain.scanLine(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 101 + (x * y) % 7) & 255);
    // Grain weights in 16.16 as the blocks round them.
    const auto weight = [](int sixteenths) { return (static_cast<float>(sixteenths) - 0.25f) / 65536; };
    const struct Case {
        const char* name;
        float keep;
        std::array<float, 4> add;
        float grain;
        bool card;
    } cases[] = {
        {"light", 0.495f, {0.47f, 0.47f, 0.48f, 0.5f}, 0.005f, true},
        {"dark", 0.196f, {0.12f, 0.12f, 0.13f, 0.8f}, 0.004f, true},
        {"the lightest grain", 0.5f, {0.3f, 0.2f, 0.1f, 0.5f}, weight(1), false},
        {"the heaviest grain laid from two levels", 0.495f, {0.47f, 0.47f, 0.48f, 0.5f}, weight(BlocksPipeline::steppedGrain), true},
        {"just past it", 0.495f, {0.47f, 0.47f, 0.48f, 0.5f}, weight(BlocksPipeline::steppedGrain + 1), true},
        {"components held to the alpha", 0.5f, {0.6f, 0.55f, 0.62f, 0.1f}, 0.007f, true},
        {"the components' products at the 16-bit limit", 0.6f, {0.1f, 0.0f, 0.2f, 0.1f}, weight(0x7fff), false},
        {"past the 16-bit products", 0.6f, {0.1f, 0.0f, 0.2f, 0.1f}, weight(0x8000), true},
    };
    const QRgb cardFill = qRgba(212, 214, 219, 224);
    const std::vector<QRect> cardParts = {QRect(23, 9, 149, 13), QRect(10, 22, 175, 137), QRect(23, 159, 149, 13)};
    const QSize pixels(301, 203);
    // Parts of widths not a multiple of four or eight, narrower than four, and a card's edge inside each.
    const QRect parts[] = {QRect(0, 0, 301, 31), QRect(0, 31, 9, 50),   QRect(9, 31, 3, 50),  QRect(12, 31, 1, 50),
                           QRect(13, 31, 13, 50), QRect(26, 31, 275, 50), QRect(0, 81, 150, 122), QRect(150, 81, 151, 122)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](bool finished) {
            auto blocks = std::make_unique<BlocksPipeline>();
            blocks->color = {0.7f, 0.7f, 0.7f};
            blocks->alpha = 0.5f;
            blocks->below = [](int x, int y) { return qRgba(60 + x / 3, 100 + y / 2, 230 - x / 4, 255); };
            if (!finished) return blocks;
            blocks->finish.keep = c.keep;
            blocks->finish.add = c.add;
            blocks->finish.grain = c.grain;
            blocks->finish.grainLevels = grain;
            if (c.card) blocks->cardParts = cardParts, blocks->cardFill = cardFill;
            return blocks;
        };
        auto plain = make(false);
        QImage unfinished(pixels, QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(plain->prepare(pixels, 3).isEmpty());
        plain->render(unfinished, QRect(QPoint(0, 0), pixels));
        // The sums in 16.16 as the finish's terms round them.
        const auto fixed = [](float v) { return static_cast<std::int32_t>(v * 65536 + 0.5f); };
        const std::int32_t keep = fixed(c.keep), g = fixed(c.grain);
        std::int32_t add[4];
        for (std::size_t i = 0; i < 4; ++i) add[i] = static_cast<std::int32_t>(c.add[i] * 255 * 65536 + 0.5f) + 0x8000;
        const std::uint32_t rest = 255 - qAlpha(cardFill);
        const auto overCard = [rest](std::uint32_t below, std::uint32_t card) {
            const std::uint32_t t = below * rest;
            return card + ((t + (t >> 8) + 0x80) >> 8);
        };
        QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb in = unfinished.pixel(x, y);
                const std::int32_t level = grain.constScanLine(y & 255)[x & 255];
                const auto a = std::min<std::int32_t>(255, (qAlpha(in) * keep + 255 * g + add[3]) >> 16);
                const auto component = [&](int value, int i) { return std::min(a, (value * keep + add[i] + level * g) >> 16); };
                std::uint32_t r = component(qRed(in), 0), gr = component(qGreen(in), 1), b = component(qBlue(in), 2);
                std::uint32_t alpha = static_cast<std::uint32_t>(a);
                const bool underCard = c.card && std::any_of(cardParts.begin(), cardParts.end(),
                                                             [&](const QRect& part) { return part.contains(x, y); });
                if (underCard) {
                    r = overCard(r, qRed(cardFill)), gr = overCard(gr, qGreen(cardFill)), b = overCard(b, qBlue(cardFill));
                    alpha = overCard(alpha, qAlpha(cardFill));
                }
                expected.setPixel(x, y, qRgba(static_cast<int>(r), static_cast<int>(gr), static_cast<int>(b), static_cast<int>(alpha)));
            }
        for (const bool eight : {true, false}) {
            SCOPED_TRACE(eight ? "eight pixels at a time where the processor can" : "four pixels at a time");
            BlocksPipeline::setEightPixelsAtATime(eight);
            auto finished = make(true);
            ASSERT_FALSE(finished->prepare(pixels, 3).isEmpty());
            QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(0);
            for (const QRect& part : parts) finished->render(drawn, part);
            int differing = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ < 3)
                        ADD_FAILURE() << x << "," << y << ": " << std::hex << drawn.pixel(x, y) << " for " << expected.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
        BlocksPipeline::setEightPixelsAtATime(true);
    }
}

// The blocks step about 7.5 times a second, whatever the clock's rate and a little jitter of its ticks; a change of
// values is drawn at once.
TEST_F(VisualTest, TheBlocksStepSevenAndAHalfTimesASecond) {
    for (const double tick : {1.0 / 60, 1.0 / 15, 1.0 / 15 - 0.003, 1.0 / 15 + 0.003}) {
        SCOPED_TRACE(tick);
        BlocksPipeline blocks;
        blocks.color = {0.7f, 0.7f, 0.7f};
        blocks.alpha = 0.5f;
        blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
        const QSize pixels(560, 336);
        ASSERT_FALSE(blocks.prepare(pixels, 3).isEmpty());
        int steps = 0;
        double last = 3;
        for (double seconds = 3 + tick; seconds <= 7; seconds += tick) {
            if (blocks.prepare(pixels, seconds).isEmpty()) continue;
            ++steps;
            EXPECT_GE(seconds - last, BlocksPipeline::shortestStep - 1e-6);
            last = seconds;
        }
        EXPECT_GE(steps, 27);
        EXPECT_LE(steps, 35);
        blocks.alpha = 0.25f;
        EXPECT_FALSE(blocks.prepare(pixels, last + 0.01).isEmpty()) << "other values: at once";
    }
}

// A frame's rectangles run along a row of blocks from a moved block to a moved block, over at most `bridgedBlocks`
// that did not move: a few blocks drawn again as they are cost less than a rectangle more for every widget over
// the visual. Every moved block is in the frame.
TEST_F(VisualTest, AFrameOfTheBlocksBridgesShortGapsBetweenTheBlocksThatMoved) {
    BlocksPipeline blocks;
    blocks.makePipelineState(BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                             BlendFactor::destinationAlpha);
    blocks.color = {0.7f, 0.7f, 0.7f};
    blocks.alpha = 0.5f;
    blocks.visibleStep = 4;
    blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
    const int size = BlocksPipeline::blockSize, bridge = BlocksPipeline::bridgedBlocks;
    const QSize pixels(40 * size, 12 * size);
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(blocks.prepare(pixels, 3), QRegion(QRect(QPoint(0, 0), pixels)));
    blocks.render(picture, picture.rect());
    int rects = 0, runs = 0, bridged = 0;
    for (double seconds = 3 + 1.0 / 15; seconds < 6; seconds += 1.0 / 15) {
        const QImage before = picture.copy();
        const QRegion changed = blocks.prepare(pixels, seconds);
        for (const QRect& part : changed) blocks.render(picture, part);
        auto moved = [&](int column, int row) {
            const QPoint middle(column * size + size / 2, row * size + size / 2);
            return before.pixel(middle) != picture.pixel(middle);
        };
        rects += changed.rectCount();
        for (int row = 0; row < pixels.height() / size; ++row) {
            int last = -100;  // the last moved block of the row
            for (int column = 0; column < pixels.width() / size; ++column) {
                const QPoint middle(column * size + size / 2, row * size + size / 2);
                if (!moved(column, row)) continue;
                EXPECT_TRUE(changed.contains(middle)) << "a moved block is drawn";
                if (column - last > 1) ++runs;
                const bool near = column - last - 1 <= bridge;
                const bool together = std::any_of(changed.begin(), changed.end(), [&](const QRect& part) {
                    return part.contains(middle) && part.contains(QPoint(last * size + size / 2, middle.y()));
                });
                if (last >= 0) {
                    EXPECT_EQ(together, near) << "blocks " << last << " and " << column << " of row " << row;
                }
                if (near && column - last > 1) ++bridged;
                last = column;
            }
        }
        for (const QRect& part : changed) {
            const int row = part.top() / size;
            EXPECT_TRUE(moved(part.left() / size, row)) << "a rectangle starts at a moved block";
            EXPECT_TRUE(moved(part.right() / size, row)) << "and ends at one";
        }
    }
    EXPECT_GT(bridged, 0);
    EXPECT_LT(rects, runs) << "fewer rectangles than runs of moved blocks";
}

// Under a card that lets an eighth through, a block waits for eight times the step: what the card shows of its change
// is the step of a block in the open. Blocks partly under it are blocks in the open.
TEST_F(VisualTest, BlocksUnderACardWaitForAChangeTheCardLetsThrough) {
    auto make = [](int step) {
        BlocksPipeline blocks;
        blocks.makePipelineState(BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                                 BlendFactor::destinationAlpha);
        blocks.color = {0.7f, 0.7f, 0.7f};
        blocks.alpha = 0.5f;
        blocks.visibleStep = step;
        blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
        return blocks;
    };
    const int step = 2;
    BlocksPipeline covered = make(step), exact = make(1);
    const QSize pixels(560, 336);
    const QRect whole(QPoint(0, 0), pixels);
    // Wholly over the blocks of columns 2 to 9 and rows 1 to 7, half over column 10.
    covered.cover = QRect(2 * 28 - 3, 28, 8 * 28 + 14 + 3, 7 * 28);
    covered.coverShows = 0.125f;
    const QRect under(2 * 28, 28, 8 * 28, 7 * 28);
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied), ideal(pixels, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(covered.prepare(pixels, 3), QRegion(whole));
    ASSERT_EQ(exact.prepare(pixels, 3), QRegion(whole));
    covered.render(picture, whole);
    std::int64_t drawnUnder = 0, drawnOpen = 0;
    int largestUnder = 0, largestOpen = 0;
    for (double seconds = 3 + 1.0 / 15; seconds < 7; seconds += 1.0 / 15) {
        const QRegion changed = covered.prepare(pixels, seconds);
        for (const QRect& part : changed) {
            covered.render(picture, part);
            const QRect inside = part & under;
            drawnUnder += std::int64_t(inside.width()) * inside.height();
            drawnOpen += std::int64_t(part.width()) * part.height() - std::int64_t(inside.width()) * inside.height();
        }
        exact.prepare(pixels, seconds);
        exact.render(ideal, whole);
        for (int y = 14; y < pixels.height(); y += 28)
            for (int x = 14; x < pixels.width(); x += 28) {
                const QRgb a = picture.pixel(x, y), b = ideal.pixel(x, y);
                const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b))});
                int& largest = under.contains(x, y) ? largestUnder : largestOpen;
                largest = std::max(largest, off);
            }
    }
    const double underArea = double(under.width()) * under.height(), openArea = double(pixels.width()) * pixels.height() - underArea;
    EXPECT_LT(largestOpen, step) << "a block in the open shows each step";
    EXPECT_LT(largestUnder, step * 8) << "a block under the card lags by less than the card's step";
    EXPECT_GE(largestUnder, step) << "and it does wait";
    EXPECT_GT(drawnOpen / openArea, 4.0) << "the blocks in the open move";
    EXPECT_LT(drawnUnder / underArea, drawnOpen / openArea / 4) << "the blocks under the card are seldom drawn";
}

// A prism of one colour: the picture is coloured where the shape is and the same frame changes nothing.
std::unique_ptr<PrismPipeline> redPrism(float sigma) {
    auto prism = std::make_unique<PrismPipeline>();
    prism->colors = {QColor(Qt::red)};
    prism->applyColors();
    prism->blurSigma = sigma;
    return prism;
}

TEST_F(VisualTest, ThePrismIsDrawnWithoutOpenGLAndOnlyChangesRedraw) {
    auto prism = redPrism(PrismPipeline::defaultBlurSigma);
    const QSize pixels(640, 400);
    EXPECT_EQ(prism->prepare(pixels, 0), QRect(QPoint(0, 0), pixels));  // the first frame: all of it
    EXPECT_EQ(prism->reducedPicture().size(), QSize(20, 13));            // drawn at a 32nd
    EXPECT_TRUE(prism->prepare(pixels, 0).isEmpty());                    // the same time: nothing to draw
    QImage target(pixels, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::blue);
    prism->render(target, target.rect());
    const QRgb centre = target.pixel(320, 200), corner = target.pixel(2, 2);
    EXPECT_GT(qAlpha(centre), 10);  // the heavy blur spreads the shape thin
    EXPECT_GT(qRed(centre), 10);
    EXPECT_EQ(qGreen(centre), 0);
    EXPECT_EQ(qBlue(centre), 0);  // the prism clears what was below
    EXPECT_LT(qAlpha(corner), qAlpha(centre));  // blurred out towards the edges
    EXPECT_TRUE(prism->prepare(pixels, 0.001).isEmpty());  // a change nobody sees waits
    EXPECT_FALSE(prism->prepare(pixels, 0.5).isEmpty());   // turned: it changed
    prism->paused = true;
    prism->prepare(pixels, 1);
    EXPECT_TRUE(prism->prepare(pixels, 3).isEmpty());  // paused: time stands still
}

TEST_F(VisualTest, TheSharpPrismShowsTheFacesThatLookAtTheCamera) {
    auto prism = redPrism(0);
    prism->colors = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow), QColor(Qt::cyan)};
    prism->applyColors();
    QImage scene(200, 200, QImage::Format_ARGB32_Premultiplied);
    prism->drawScene(scene, 1, 0);
    // Unturned, the camera looks at the front face (red) from slightly above the base: no back face shows
    // through it.
    EXPECT_EQ(scene.pixel(100, 90), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(scene.pixel(2, 2)), 0);
}

// The scene is drawn by the pipeline's own loop, without a painter: what QPainter's antialiased fill of the same
// faces draws, within a level, on the blur's small pictures and on a large one; and the underlay lies under it as
// QPainter's "destination over" fill lays it.
TEST_F(VisualTest, TheSceneIsDrawnAsQPainterFillsItsFaces) {
    struct Case {
        QSize size;
        double seconds;
        bool left;
    };
    const Case cases[] = {{{25, 18}, 0, false}, {{25, 18}, 3.3, false}, {{49, 35}, 7.9, false}, {{35, 23}, 1.2, true},
                          {{200, 200}, 5.5, false}, {{64, 20}, 12.6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " at " + std::to_string(c.seconds));
        auto prism = redPrism(PrismPipeline::defaultBlurSigma);
        QColor translucent(Qt::darkMagenta);
        translucent.setAlpha(200);
        prism->colors = {QColor(Qt::darkRed), QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::darkGreen), translucent};
        prism->applyColors();
        prism->style = c.left ? PrismPipeline::Style::left : PrismPipeline::Style::center;
        prism->layoutPrisms();
        const float aspect = 780.0f / 560;
        QImage drawn(c.size, QImage::Format_ARGB32_Premultiplied);
        prism->drawScene(drawn, aspect, c.seconds);
        QImage expected(c.size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        const auto faces = prism->visibleFaces(c.size, aspect, c.seconds);
        ASSERT_GT(faces.count, 0);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            for (int f = 0; f < faces.count; ++f) {
                painter.setBrush(faces.faces[static_cast<std::size_t>(f)].color);
                painter.drawPolygon(faces.faces[static_cast<std::size_t>(f)].corners.data(), 3);
            }
        }
        auto worstOf = [](const QImage& a, const QImage& b) {
            int worst = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
                }
            return worst;
        };
        int covered = 0;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) covered += qAlpha(expected.pixel(x, y)) > 0;
        EXPECT_GT(covered, c.size.width() * c.size.height() / 20);
        // Where two faces meet, each one's rounding adds up: two levels on the sharp picture; blurred, as it is
        // shown, within one.
        EXPECT_LE(worstOf(drawn, expected), 2) << "levels from QPainter's fill";
        const float sigma = PrismPipeline::defaultBlurSigma / PrismPipeline::downsampleFactor(PrismPipeline::defaultBlurSigma);
        prism->blur(drawn, sigma);
        prism->blur(expected, sigma);
        EXPECT_LE(worstOf(drawn, expected), 1) << "levels from QPainter's fill, blurred";

        // The underlay: prepared with and without it, the reduced pictures differ by QPainter's fill under it.
        prism->prepare(c.size * 32, c.seconds);
        QImage under = prism->reducedPicture().copy();
        {
            QPainter painter(&under);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            painter.fillRect(under.rect(), QColor(Qt::lightGray));
        }
        auto laid = redPrism(PrismPipeline::defaultBlurSigma);
        laid->colors = prism->colors;
        laid->applyColors();
        laid->style = prism->style;
        laid->layoutPrisms();
        laid->underlay = QColor(Qt::lightGray);
        laid->prepare(c.size * 32, c.seconds);
        EXPECT_EQ(laid->reducedPicture(), under);
    }
}

// The prism scaled up by its own loop looks as a smooth scaled draw of its reduced picture does.
TEST_F(VisualTest, ThePrismScaledUpLooksAsASmoothScaledDraw) {
    for (const QSize pixels : {QSize(640, 400), QSize(777, 555), QSize(100, 60)}) {
        SCOPED_TRACE(pixels.width());
        auto prism = redPrism(PrismPipeline::defaultBlurSigma);
        prism->colors = {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::blue)};
        prism->applyColors();
        prism->underlay = platform::systemcolor::resolve(platform::SystemColor::windowBackground);  // the page beneath
        prism->prepare(pixels, 2.5);
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        prism->render(drawn, drawn.rect());
        QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const int factor = PrismPipeline::downsampleFactor(prism->blurSigma);
            const QImage& small = prism->reducedPicture();
            painter.drawImage(QRectF(0, 0, small.width() * factor, small.height() * factor), small);
        }
        int worst = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 2);
        EXPECT_EQ(prism->pixel(pixels.width() / 2, pixels.height() / 3), drawn.pixel(pixels.width() / 2, pixels.height() / 3));
    }
}

// A frame redraws only the target pixels between reduced pixels that moved by a visible step: what it leaves is
// what a whole new drawing shows there, and a small turn leaves most of the picture alone.
TEST_F(VisualTest, AFrameOfThePrismRedrawsOnlyTheCellsThatMoved) {
    auto prism = redPrism(PrismPipeline::defaultBlurSigma);
    prism->colors = {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::green)};
    prism->applyColors();
    prism->underlay = QColor(Qt::white);
    const QSize pixels(800, 560);
    const QRect whole(QPoint(0, 0), pixels);
    ASSERT_EQ(prism->prepare(pixels, 0), QRegion(whole));
    QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
    prism->render(kept, whole);
    int partial = 0, frames = 0;
    for (double seconds = 1.0 / 15; seconds < 3; seconds += 1.0 / 15, ++frames) {  // the view's frames
        const QRegion changed = prism->prepare(pixels, seconds);
        for (const QRect& part : changed) prism->render(kept, part);
        QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
        prism->render(fresh, whole);
        ASSERT_EQ(kept, fresh) << "at " << seconds << " s";
        std::int64_t area = 0;
        for (const QRect& part : changed) area += std::int64_t(part.width()) * part.height();
        if (area < std::int64_t(pixels.width()) * pixels.height() / 2) ++partial;
    }
    EXPECT_GT(partial, frames / 3) << "many frames redraw less than half of the picture";
}

// A frame of the prism draws only the target pixels that sample a reduced pixel that moved (a cell that did not move
// costs its pixels as much as one that did, for nothing), in a rectangle per run of moved cells, and what a frame
// leaves equals a whole new drawing.
TEST_F(VisualTest, AFrameOfThePrismDrawsOnlyThePixelsThatSampleAMovedOne) {
    auto prism = redPrism(PrismPipeline::defaultBlurSigma);
    prism->colors = {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::green)};
    prism->applyColors();
    prism->underlay = QColor(Qt::white);
    prism->visibleStep = 3;
    const QSize pixels(1100, 720);
    const QRect whole(QPoint(0, 0), pixels);
    ASSERT_EQ(prism->prepare(pixels, 0), QRegion(whole));
    QImage kept(pixels, QImage::Format_ARGB32_Premultiplied);
    prism->render(kept, whole);
    // The two reduced pixels each target pixel samples, across and down, as the scaled picture is made.
    const int factor = PrismPipeline::downsampleFactor(PrismPipeline::defaultBlurSigma);
    const QSize reduced = prism->reducedPicture().size();
    auto samples = [factor](int length, int size) {
        std::vector<std::pair<int, int>> sampled;
        for (int pixel = 0; pixel < length; ++pixel) {
            const double at = std::clamp((pixel + 0.5) / factor - 0.5, 0.0, double(size - 1));
            sampled.push_back({static_cast<int>(at), std::min(static_cast<int>(at) + 1, size - 1)});
        }
        return sampled;
    };
    const auto across = samples(pixels.width(), reduced.width()), down = samples(pixels.height(), reduced.height());
    int changedFrames = 0, rects = 0;
    std::int64_t area = 0, forNothing = 0;
    for (double seconds = 0.1; seconds < 6; seconds += 0.1) {
        const QImage before = prism->reducedPicture().copy();
        const QRegion changed = prism->prepare(pixels, seconds);
        if (changed.isEmpty()) continue;
        ++changedFrames;
        rects += changed.rectCount();
        const QImage& after = prism->reducedPicture();
        std::vector<char> movedPixels(static_cast<std::size_t>(reduced.width() * reduced.height()));
        for (int y = 0; y < reduced.height(); ++y)
            for (int x = 0; x < reduced.width(); ++x)
                movedPixels[static_cast<std::size_t>(y * reduced.width() + x)] = before.pixel(x, y) != after.pixel(x, y);
        auto moved = [&](int x, int y) { return movedPixels[static_cast<std::size_t>(y * reduced.width() + x)] != 0; };
        // The region is the union of the cells (between the centres of two reduced pixels each way, or beyond the
        // outer ones) with a moved corner, in no more rectangles than QRegion's own union of them holds.
        QRegion cells;
        auto edge = [factor](int cell) { return cell < 0 ? 0 : cell * factor + factor / 2; };
        for (int j = -1; j < reduced.height(); ++j)
            for (int i = -1; i < reduced.width(); ++i) {
                const int left = std::max(i, 0), right = std::min(i + 1, reduced.width() - 1);
                const int top = std::max(j, 0), bottom = std::min(j + 1, reduced.height() - 1);
                if (moved(left, top) || moved(right, top) || moved(left, bottom) || moved(right, bottom))
                    cells += QRect(QPoint(edge(i), edge(j)), QPoint(edge(i + 1) - 1, edge(j + 1) - 1)) & whole;
            }
        EXPECT_TRUE(changed.xored(cells).isEmpty()) << "at " << seconds << " s";
        EXPECT_LE(changed.rectCount(), cells.rectCount()) << "at " << seconds << " s";
        for (const QRect& part : changed) EXPECT_FALSE(part.isEmpty());
        for (const QRect& part : changed) {
            prism->render(kept, part);
            area += std::int64_t(part.width()) * part.height();
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x) {
                    const auto [left, right] = across[static_cast<std::size_t>(x)];
                    const auto [top, bottom] = down[static_cast<std::size_t>(y)];
                    forNothing += !(moved(left, top) || moved(right, top) || moved(left, bottom) || moved(right, bottom));
                }
        }
    }
    QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
    prism->render(fresh, whole);
    EXPECT_EQ(kept, fresh);
    ASSERT_GT(changedFrames, 30);
    EXPECT_EQ(forNothing, 0) << "pixels drawn again whose samples did not move, of " << area;
    EXPECT_LE(area, std::int64_t(changedFrames) * 1100 * 720 * 3 / 4) << "frames still draw only a part";
    EXPECT_LE(rects, changedFrames * 120) << "a rectangle per run of moved cells, joined down the rows";
}

// The prism's finish as the intro lays it on: most of the picture kept, the grain added, a little of the backdrop.
PrismPipeline::Finish introFinish(float keep, float grain) {
    PrismPipeline::Finish finish;
    finish.keep = keep;
    finish.add = {0.2f * (1 - keep - grain), 0.3f * (1 - keep - grain), 0.4f * (1 - keep - grain), 1 - keep - grain};
    finish.grain = grain;
    QImage levels(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) levels.scanLine(y)[x] = static_cast<uchar>((x * 37 + y * 91 + x * y) & 255);
    finish.grainLevels = levels;
    return finish;
}

// The scaled-up picture is the bilinear one between the reduced pixels' centres with the finish laid on, within
// a level, however the target is cut into the parts drawn: a part that begins inside a cell (an exposed area, a
// repaint from above) draws the pixels a whole drawing does.
// The region a frame names is handed to the display as it is: a rectangle without width or height in it (a run of
// outer cells or blocks clipped away at the picture's edge) crashed the upload to an X server without shared memory.
TEST_F(VisualTest, AFrameNamesNoEmptyRectangleAtAnySize) {
    const std::vector<QSize> sizes = {{800, 560}, {801, 563}, {333, 211}, {979, 37}, {37, 979}, {17, 9}, {1, 1}};
    const auto check = [](const QRegion& changed, const QSize& pixels, const std::string& where) {
        for (const QRect& part : changed) {
            ASSERT_FALSE(part.isEmpty()) << where << ": " << part.x() << "," << part.y() << " " << part.width() << "x"
                                         << part.height();
            ASSERT_TRUE(QRect(QPoint(0, 0), pixels).contains(part)) << where;
        }
    };
    for (const QSize& pixels : sizes) {
        const std::string size = std::to_string(pixels.width()) + "x" + std::to_string(pixels.height());
        auto prism = redPrism(PrismPipeline::defaultBlurSigma);
        prism->colors = {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::green)};
        prism->applyColors();
        prism->underlay = QColor(Qt::white);
        BlocksPipeline blocks;
        blocks.makePipelineState(BlendFactor::sourceColor, BlendFactor::sourceAlpha, BlendFactor::destinationColor,
                                 BlendFactor::destinationAlpha);
        blocks.color = {0.7f, 0.7f, 0.7f};
        blocks.alpha = 0.5f;
        blocks.below = [](int x, int y) { return qRgba(80 + x / 8, 120 + y / 8, 200, 255); };
        for (double seconds = 0; seconds < 3; seconds += 1.0 / 15) {
            check(prism->prepare(pixels, seconds), pixels, "prism " + size + " at " + std::to_string(seconds));
            check(blocks.prepare(pixels, 3 + seconds), pixels, "blocks " + size + " at " + std::to_string(seconds));
        }
    }
}

TEST_F(VisualTest, ThePrismScaledUpIsTheBilinearPictureWithItsFinishWhateverPartIsDrawn) {
    struct Case {
        const char* name;
        QSize pixels;
        float keep, grain;
        bool opaque;
    };
    const Case cases[] = {
        {"light, over the underlay", {777, 555}, 0.98f, 0.02f, true},
        {"dark, over the underlay", {640, 401}, 0.48f, 0.02f, true},
        {"no finish, over the underlay", {300, 200}, 1, 0, true},
        {"translucent, no underlay", {330, 210}, 0.9f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prism = redPrism(PrismPipeline::defaultBlurSigma);
        prism->colors = {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::green)};
        prism->applyColors();
        if (c.opaque) prism->underlay = QColor(Qt::white);
        if (c.keep != 1 || c.grain != 0) prism->finish = introFinish(c.keep, c.grain);
        const QRect whole(QPoint(0, 0), c.pixels);
        prism->prepare(c.pixels, 3.7);
        QImage drawn(c.pixels, QImage::Format_ARGB32_Premultiplied);
        prism->render(drawn, whole);
        // The bilinear picture, in doubles, with the finish of each component.
        const QImage& small = prism->reducedPicture();
        const int factor = PrismPipeline::downsampleFactor(prism->blurSigma);
        auto at = [&](int pixel, int size) {
            return std::clamp((pixel + 0.5) / factor - 0.5, 0.0, double(size - 1));
        };
        int worst = 0;
        for (int y = 0; y < c.pixels.height(); ++y) {
            const double down = at(y, small.height());
            const int top = static_cast<int>(down), bottom = std::min(top + 1, small.height() - 1);
            for (int x = 0; x < c.pixels.width(); ++x) {
                const double across = at(x, small.width());
                const int left = static_cast<int>(across), right = std::min(left + 1, small.width() - 1);
                const QRgb corners[4] = {small.pixel(left, top), small.pixel(right, top), small.pixel(left, bottom),
                                         small.pixel(right, bottom)};
                const QRgb got = drawn.pixel(x, y);
                const int level = prism->finish.grain > 0 ? prism->finish.grainLevels.constScanLine(y & 255)[x & 255] : 0;
                double expected[4];
                for (int i = 0; i < 4; ++i) {
                    auto component = [i](QRgb p) { return i == 0 ? qRed(p) : i == 1 ? qGreen(p) : i == 2 ? qBlue(p) : qAlpha(p); };
                    const double upper = component(corners[0]) + (component(corners[1]) - component(corners[0])) * (across - left);
                    const double lower = component(corners[2]) + (component(corners[3]) - component(corners[2])) * (across - left);
                    expected[i] = (upper + (lower - upper) * (down - top)) * prism->finish.keep +
                                  prism->finish.add[static_cast<std::size_t>(i)] * 255 + prism->finish.grain * level;
                }
                if (c.opaque) expected[3] = 255;
                const int components[4] = {qRed(got), qGreen(got), qBlue(got), qAlpha(got)};
                for (int i = 0; i < 4; ++i)
                    worst = std::max(worst, static_cast<int>(std::ceil(std::abs(components[i] - expected[i]) - 0.5)));
            }
        }
        EXPECT_LE(worst, 1) << "levels from the bilinear picture";
        // Parts that begin and end anywhere, inside cells and across them.
        const QRect parts[] = {{5, 7, 61, 43}, {17, 100, 200, 3}, {33, 0, 1, c.pixels.height()}, {100, 150, 150, 9},
                               whole.adjusted(49, 51, -13, -17)};
        for (const QRect& part : parts) {
            QImage again = drawn.copy();
            for (int y = part.top(); y <= part.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(again.scanLine(y)) + part.left(), part.width(), QRgb(0xff00ff00));
            prism->render(again, part);
            EXPECT_EQ(again, drawn) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
        }
    }
}

// A pipeline that reports the part it is told has changed, and remembers what it was asked to draw.
struct ReportedChange final : VisualPipeline {
    QRect changed;
    QRect drawn;
    bool always = false;  // every frame changes all of it
    QRegion prepare(const QSize& pixels, double) override {
        const QRect whole(QPoint(0, 0), pixels);
        return always ? whole : std::exchange(changed, QRect()) & whole;
    }
    void render(QImage&, const QRect& region) override { drawn = region; }
};

class VisualViewTest : public VisualTest {
protected:
    void SetUp() override { platform::AnimationClock::setShared(clock_); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();

    static ReportedChange* report(VisualView& view) {
        ReportedChange* pipeline = nullptr;
        view.setPipelineFactory([&] {
            auto made = std::make_unique<ReportedChange>();
            pipeline = made.get();
            std::vector<std::unique_ptr<VisualPipeline>> pipelines;
            pipelines.push_back(std::move(made));
            return pipelines;
        });
        return pipeline;
    }
    static void drawPrism(VisualView& view) {
        view.setPipelineFactory([] {
            std::vector<std::unique_ptr<VisualPipeline>> pipelines;
            pipelines.push_back(redPrism(PrismPipeline::defaultBlurSigma));
            return pipelines;
        });
    }
};

TEST_F(VisualViewTest, TheVisualMovesOnlyWhileShownAndKeepsNoPictureHidden) {
    platform::ScopedMotionPreference motion(true);
    QWidget window;
    window.resize(320, 200);
    auto* view = new VisualView(&window);
    view->resize(320, 200);
    report(*view)->always = true;
    EXPECT_FALSE(view->isAnimating());
    window.show();
    (void)window.grab();  // paints
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->frameCount(), 1u);
    EXPECT_EQ(view->picture().size(), QSize(320, 200));
    for (int i = 0; i < 10; ++i) clock_->advance(0.1);
    EXPECT_EQ(view->frameCount(), 11u);
    EXPECT_NEAR(view->seconds(), 1.0, 1e-9);
    // Many clock frames within one visual frame draw nothing more.
    const auto frames = view->frameCount();
    for (int i = 0; i < 5; ++i) clock_->advance(0.004);
    EXPECT_EQ(view->frameCount(), frames);

    view->hide();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_TRUE(view->picture().isNull());
    const auto hidden = view->frameCount();
    for (int i = 0; i < 10; ++i) clock_->advance(0.1);
    EXPECT_EQ(view->frameCount(), hidden);
    EXPECT_NEAR(view->seconds(), 1.0, 1e-9);  // time stood still while hidden
}

// A visual that changes all the time is drawn at its frame rate, whatever the screen's: fifteen a second unless
// set, and the rate set, also when it is set while the visual moves.
TEST_F(VisualViewTest, AVisualThatChangesAllTheTimeIsDrawnAtItsFrameRate) {
    struct Case {
        std::optional<double> rate;  // none: not set
        bool setWhileMoving;
        std::uint64_t least, most;  // frames in two seconds
    };
    const Case cases[] = {
        {std::nullopt, false, 29, 31},
        {10, false, 19, 21},
        {10, true, 19, 21},
        {1, false, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate.value_or(0) << (c.setWhileMoving ? " set while moving" : ""));
        platform::ScopedMotionPreference motion(true);
        QWidget window;
        window.resize(320, 200);
        auto* view = new VisualView(&window);
        view->resize(320, 200);
        report(*view)->always = true;
        if (c.rate && !c.setWhileMoving) view->setFramesPerSecond(*c.rate);
        window.show();
        (void)window.grab();
        if (c.rate && c.setWhileMoving) {
            for (int i = 0; i < 30; ++i) clock_->advance(1.0 / 60);
            view->setFramesPerSecond(*c.rate);
            EXPECT_TRUE(view->isAnimating());
        }
        const auto before = view->frameCount();
        const double seconds = view->seconds();
        for (int i = 0; i < 120; ++i) clock_->advance(1.0 / 60);  // two seconds of a 60 Hz screen
        const auto frames = view->frameCount() - before;
        EXPECT_LE(frames, c.most);
        EXPECT_GE(frames, c.least);
        EXPECT_NEAR(view->seconds() - seconds, 2.0, 1.0 / c.rate.value_or(15) + 1e-6) << "the visual goes on from where it was";
    }
}

// Frames are due an interval apart, whatever the clock's ticks: one drawn at a tick that came late counts as drawn
// when it was due, so the next tick on time draws the next frame (on a clock at twice the visual's rate too; when
// the very first tick was late, after one frame skipped); after a stall of several intervals the frames go on at
// their rate, without a burst of frames to catch up.
TEST_F(VisualViewTest, AFrameDrawnAtALateTickCountsAsDrawnWhenItWasDue) {
    struct Case {
        const char* name;
        double tick;                          // the clock's interval
        std::function<double(int)> lateness;  // of the k-th tick
        std::size_t frames;                   // drawn in three seconds
        int stallAfter = -1;                  // the tick after which the clock stands still for half a second
    };
    const Case cases[] = {
        {"on time", 0.1, [](int) { return 0.0; }, 30},
        {"every other tick 5 ms late", 0.1, [](int k) { return k % 2 ? 0.0 : 0.005; }, 30},
        {"every other tick 5 ms late, the first too", 0.1, [](int k) { return k % 2 ? 0.005 : 0.0; }, 29},
        {"twice the rate, every other frame's tick 5 ms late", 0.05, [](int k) { return k % 4 == 3 ? 0.005 : 0.0; }, 30},
        {"a stall of half a second", 0.05, [](int) { return 0.0; }, 30, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedMotionPreference motion(true);
        QWidget window;
        window.resize(160, 100);
        auto* view = new VisualView(&window);
        view->resize(160, 100);
        view->setFramesPerSecond(10);
        report(*view)->always = true;
        window.show();
        (void)window.grab();
        std::vector<double> drawnAt;
        double now = 0;
        const int ticks = static_cast<int>(std::lround(3.0 / c.tick));  // three seconds
        for (int k = 1; k <= ticks; ++k) {
            const double at = k * c.tick + (k > c.stallAfter && c.stallAfter >= 0 ? 0.5 : 0) + c.lateness(k);
            const auto frames = view->frameCount();
            clock_->advance(at - now);
            now = at;
            if (view->frameCount() != frames) drawnAt.push_back(now);
        }
        ASSERT_GE(drawnAt.size(), 2u);
        double shortest = 1, longest = 0;
        for (std::size_t i = 1; i < drawnAt.size(); ++i) {
            const double gap = drawnAt[i] - drawnAt[i - 1];
            shortest = std::min(shortest, gap);
            if (gap < 0.5 && drawnAt[i - 1] > 0.5) longest = std::max(longest, gap);  // the start and the stall left out
        }
        EXPECT_LE(longest, 0.1 + 0.005 + 1e-9) << "no frame skipped";
        EXPECT_GE(shortest, 0.1 - 0.005 - 1e-9) << "no burst of frames";
        EXPECT_EQ(drawnAt.size(), c.frames) << "ten frames a second";
    }
}

// A pipeline that draws in place: each pixel the colour of its place in the view and of the pipeline's generation,
// opaque; it reports the part it is told has changed.
struct InPlacePattern final : VisualPipeline {
    int generation = 0;
    QRect changed;
    static QRgb at(int x, int y, int generation) { return qRgb(x & 255, y & 255, generation * 60); }
    QRegion prepare(const QSize& pixels, double) override { return std::exchange(changed, QRect()) & QRect(QPoint(0, 0), pixels); }
    void render(QImage& target, const QRect& region) override {
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) target.setPixel(x, y, at(x, y, generation));
    }
    bool rendersInPlace() const override { return true; }
};

// Counts the painters begun on the view.
class CountedVisualView final : public VisualView {
public:
    using VisualView::VisualView;
    mutable int painters = 0;

protected:
    void initPainter(QPainter* painter) const override {
        ++painters;
        VisualView::initPainter(painter);
    }
};

// An opaque view of pipelines that draw in place keeps no picture of its own: a paint has them draw straight into
// the window's picture, where the view lies, and a frame draws only the part that changed. Not opaque, the same
// pipelines draw into a kept picture.
TEST_F(VisualViewTest, AnOpaqueViewDrawsInPlaceIntoTheWindowAndKeepsNoPicture) {
    platform::ScopedMotionPreference motion(true);
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "not opaque");
        QWidget window;
        window.resize(320, 220);
        auto* view = new CountedVisualView(&window);
        view->setGeometry(40, 30, 200, 120);
        view->setOpaque(opaque);
        InPlacePattern* pattern = nullptr;
        view->setPipelineFactory([&] {
            auto made = std::make_unique<InPlacePattern>();
            pattern = made.get();
            std::vector<std::unique_ptr<VisualPipeline>> pipelines;
            pipelines.push_back(std::move(made));
            return pipelines;
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        EXPECT_EQ(view->drawsInPlace(), opaque);
        EXPECT_EQ(view->picture().isNull(), opaque);
        auto screen = [&] { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
        QImage shown = screen();
        for (const QPoint p : {QPoint(0, 0), QPoint(199, 119), QPoint(70, 50)})
            EXPECT_EQ(shown.pixel(p + QPoint(40, 30)), InPlacePattern::at(p.x(), p.y(), 0)) << p.x() << "," << p.y();

        // A frame: the part that changed is drawn again, and nothing else; in place, without a painter.
        const auto drawn = view->pixelsDrawn();
        const int painters = view->painters;
        pattern->generation = 1;
        pattern->changed = QRect(10, 20, 50, 30);
        clock_->advance(0.1);
        QApplication::processEvents();
        EXPECT_EQ(view->pixelsDrawn() - drawn, 50u * 30u);
        if (opaque) {
            EXPECT_EQ(view->painters, painters);
        }
        shown = screen();
        EXPECT_EQ(shown.pixel(QPoint(10, 20) + QPoint(40, 30)), InPlacePattern::at(10, 20, 1));
        EXPECT_EQ(shown.pixel(QPoint(59, 49) + QPoint(40, 30)), InPlacePattern::at(59, 49, 1));
        EXPECT_EQ(shown.pixel(QPoint(60, 49) + QPoint(40, 30)), InPlacePattern::at(60, 49, 0));
        EXPECT_EQ(shown.pixel(QPoint(150, 100) + QPoint(40, 30)), InPlacePattern::at(150, 100, 0));
        EXPECT_EQ(view->picture().isNull(), opaque);

        // A grab draws the view too (in place, into the grab's picture; this pipeline draws its generation
        // everywhere, so the kept picture shows the first one where no frame drew the second).
        const QImage grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(grabbed.pixel(150, 100), InPlacePattern::at(150, 100, opaque ? 1 : 0));
        EXPECT_EQ(grabbed.pixel(20, 30), InPlacePattern::at(20, 30, 1));
    }
}

TEST_F(VisualViewTest, WithAnimationOffTheVisualIsDrawnOnceAndStaysStill) {
    platform::ScopedMotionPreference motion(false);
    QWidget window;
    window.resize(320, 200);
    auto* view = new VisualView(&window);
    view->resize(320, 200);
    drawPrism(*view);
    window.show();
    (void)window.grab();  // paints
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->frameCount(), 1u);
    const QImage still = view->picture();
    EXPECT_GT(qAlpha(still.pixel(160, 100)), 0);
    for (int i = 0; i < 20; ++i) clock_->advance(0.1);
    (void)window.grab();
    EXPECT_EQ(view->frameCount(), 1u);
    EXPECT_EQ(view->picture(), still);
}

// A large visual is drawn on this thread: a smooth scaled draw would hand it to the raster engine's pool of
// threads, whose waking and waiting cost more than the drawing.
// Run in a process of its own (the pool's threads, once started, stay for the other tests).
TEST_F(VisualViewTest, ALargeVisualIsDrawnWithoutTheRasterThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::ScopedMotionPreference motion(true);
            const int before = rasterPoolThreads();
            QWidget window;
            window.resize(1400, 900);
            auto* view = new VisualView(&window);
            view->resize(1400, 900);
            drawPrism(*view);
            window.show();
            (void)window.grab();
            for (int i = 0; i < 30; ++i) clock_->advance(0.1);
            const bool drawn = view->frameCount() > 5u;
            std::fprintf(stderr, "frames %llu, pool threads %d then %d\n",
                         static_cast<unsigned long long>(view->frameCount()), before, rasterPoolThreads());
            std::_Exit(drawn && rasterPoolThreads() == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(VisualViewTest, AFrameRedrawsOnlyThePartThatChangedAndNothingWhenNothingDid) {
    platform::ScopedMotionPreference motion(true);
    QWidget window;
    window.resize(400, 300);
    auto* view = new VisualView(&window);
    view->resize(400, 300);
    ReportedChange* pipeline = report(*view);
    window.show();
    (void)window.grab();  // paints
    EXPECT_EQ(pipeline->drawn, QRect(0, 0, 400, 300));
    EXPECT_EQ(view->frameCount(), 1u);

    pipeline->changed = QRect(10, 20, 30, 40);
    clock_->advance(0.1);
    EXPECT_EQ(pipeline->drawn, QRect(10, 20, 30, 40));
    EXPECT_EQ(view->pixelsDrawn(), 400u * 300u + 30u * 40u);
    for (int i = 0; i < 10; ++i) clock_->advance(0.1);  // nothing changed: nothing drawn
    EXPECT_EQ(view->frameCount(), 2u);
}

}  // namespace
}  // namespace korvel

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

namespace korvel {
namespace {

// A widget over a visual that keeps its drawing: antialiased shapes and text, translucent, with clear space between;
// or, `oneColour`, a text and a shape in one colour, as a label or a symbol draws.
class KeptShapes final : public QWidget {
public:
    explicit KeptShapes(bool oneColour, QWidget* parent) : QWidget(parent), oneColour_(oneColour) {}
    KeptDrawing kept;
    mutable int painters = 0;  // begun on the widget

protected:
    void initPainter(QPainter* painter) const override {
        ++painters;
        QWidget::initPainter(painter);
    }
    void paintEvent(QPaintEvent* event) override {
        kept.paint(*this, *event, false, [this](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            if (oneColour_) {
                painter.setBrush(QColor(Qt::darkBlue));
                painter.drawEllipse(QRectF(150.3, 80.6, 14, 12));
                painter.setPen(QColor(Qt::darkBlue));
                QFont font = painter.font();
                font.setPointSize(20);
                painter.setFont(font);
                painter.drawText(QRectF(10, 10, 160, 60), Qt::AlignCenter, QString("Kept text"));
                return;
            }
            painter.setBrush(QColor(Qt::darkRed));
            painter.drawEllipse(QRectF(2.5, 3.5, 11, 9));
            QColor translucentBlue(Qt::blue);
            translucentBlue.setAlpha(140);
            painter.setBrush(translucentBlue);
            painter.drawEllipse(QRectF(150.3, 80.6, 14, 12));
            QColor translucentGreen(Qt::darkGreen);
            translucentGreen.setAlpha(200);
            painter.setPen(translucentGreen);
            painter.drawText(QRectF(40, 30, 100, 30), Qt::AlignCenter, QString("Kept"));
        });
    }

private:
    bool oneColour_;
};

// The backdrop the shapes lie over: every pixel a different colour.
class Backdrop final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QImage pixels(size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                reinterpret_cast<QRgb*>(pixels.scanLine(y))[x] = qRgba((x * 7) & 255, (y * 5) & 255, (x + y) & 255, 255);
        QPainter(this).drawImage(0, 0, pixels);
    }
};

// A kept drawing laid over the window's picture by its own loop shows what QPainter's draw of it shows, pixel for
// pixel, and touches only the runs of pixels it draws, not the box around them. What it keeps is those runs only:
// a drawing in one colour as one byte a pixel (its alpha), any other as its pixels.
TEST_F(VisualTest, AKeptDrawingIsLaidOverOnlyWhereItDrawsAsQPainterLaysIt) {
    for (const bool oneColour : {false, true})
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            SCOPED_TRACE(format == QImage::Format_RGB32 ? "RGB32" : "premultiplied");
            SCOPED_TRACE(oneColour ? "one colour" : "several colours");
            Backdrop window;
            window.resize(220, 130);
            auto* shapes = new KeptShapes(oneColour, &window);
            shapes->setGeometry(20, 10, 180, 100);
            shapes->setAttribute(Qt::WA_TranslucentBackground);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QImage shown(window.size(), format);
            window.render(&shown);
            const QImage picture = shapes->kept.picture();
            ASSERT_EQ(picture.size(), shapes->size());

            shapes->hide();
            QImage expected(window.size(), format);
            window.render(&expected);
            {
                QPainter painter(&expected);
                painter.drawImage(shapes->pos(), picture);
            }
            EXPECT_EQ(shown, expected);
            shapes->show();

            // A repaint of the whole widget copies the drawn runs: not the clear space between the shapes.
            std::uint64_t drawnPixels = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) drawnPixels += picture.pixel(x, y) != 0;
            const auto before = shapes->kept.pixelsCopied();
            window.render(&shown);
            const auto copied = shapes->kept.pixelsCopied() - before;
            EXPECT_GE(copied, drawnPixels);
            EXPECT_LE(copied, drawnPixels * 3 / 2) << "of " << picture.width() * picture.height() << " in the box";
            // What a paint reads: the runs' pixels, a byte each in one colour (the whole picture was 72,000 bytes).
            EXPECT_EQ(shapes->kept.keepsAlphas(), oneColour);
            EXPECT_LE(shapes->kept.bytesKept(), drawnPixels * 3 / 2 * (oneColour ? 1 : 4));
            // Where the repaint misses the shapes nothing is copied.
            const auto still = shapes->kept.pixelsCopied();
            window.render(&shown, QPoint(), QRegion(QRect(shapes->pos() + QPoint(60, 80), QSize(50, 20))));
            EXPECT_EQ(shapes->kept.pixelsCopied(), still);
        }
}

// The window's repaints of a kept drawing (the visual's frames below it) lay its runs straight into the window's
// picture: no painter is begun on the widget for them.
TEST_F(VisualTest, AKeptDrawingsRepaintsInTheWindowBeginNoPainter) {
    for (const bool oneColour : {false, true}) {
        SCOPED_TRACE(oneColour ? "one colour" : "several colours");
        Backdrop window;
        window.resize(220, 130);
        auto* shapes = new KeptShapes(oneColour, &window);
        shapes->setGeometry(20, 10, 180, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        shapes->repaint();
        const int painters = shapes->painters;
        const auto copied = shapes->kept.pixelsCopied();
        for (int i = 0; i < 3; ++i) shapes->repaint();
        EXPECT_GT(shapes->kept.pixelsCopied(), copied) << "the repaints laid it over";
        EXPECT_EQ(shapes->painters, painters);
        EXPECT_EQ(shapes->kept.drawCount(), 1u);
        // In the window's picture where QPainter would have laid it: the backdrop, the drawing over it at its place.
        window.repaint();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = shapes->kept.picture();
        shapes->hide();
        QImage expected(window.size(), QImage::Format_RGB32);
        window.render(&expected);
        {
            QPainter painter(&expected);
            painter.drawImage(shapes->pos(), picture);
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST(PrismGeometry, ThePyramidStandsOnItsBaseWithFiveFaces) {
    const auto mesh = PrismMesh::pyramid(1, 1.5f, 1);
    ASSERT_EQ(mesh.triangles.size(), 6u);
    float top = -1, bottom = 1;
    std::array<int, PrismMesh::faceCount> perFace{};
    for (const auto& triangle : mesh.triangles) {
        ++perFace[static_cast<std::size_t>(triangle.face)];
        for (const auto& corner : triangle.corners) {
            top = std::max(top, corner.y());
            bottom = std::min(bottom, corner.y());
            EXPECT_LE(std::abs(corner.x()), 0.5f);
            EXPECT_LE(std::abs(corner.z()), 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(top, 1.5f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    EXPECT_EQ(perFace, (std::array<int, 5>{1, 1, 1, 1, 2}));
}

TEST(PrismGeometry, MorphingMovesEachCornerTowardsTheTarget) {
    const auto a = PrismMesh::pyramid(1, 1.5f, 1);
    const auto b = PrismMesh::pyramid(0.5f, 0.5f, 1.5f);
    const auto start = PrismMesh::morph(a, b, 0);
    const auto end = PrismMesh::morph(a, b, 1);
    const auto half = PrismMesh::morph(a, b, 0.5f);
    for (std::size_t t = 0; t < a.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(start.triangles[t].corners[c], a.triangles[t].corners[c]);
            EXPECT_EQ(end.triangles[t].corners[c], b.triangles[t].corners[c]);
            EXPECT_TRUE(qFuzzyCompare(half.triangles[t].corners[c] + QVector3D(1, 1, 1),
                                      (a.triangles[t].corners[c] + b.triangles[t].corners[c]) / 2 + QVector3D(1, 1, 1)));
        }
    }
}

TEST(PrismGeometry, RotationColoursAndPlacement) {
    EXPECT_EQ(PrismPipeline::rotation(10), QVector3D(1, 2, 2));
    EXPECT_EQ(PrismPipeline::rotation(0), QVector3D(0, 0, 0));
    EXPECT_EQ(PrismPipeline::rotation(5), QVector3D(0.5f, 1, 1));
    const auto two = PrismPipeline::faceColors({Qt::red, Qt::green});
    EXPECT_EQ(two, (std::array<QColor, 5>{Qt::red, Qt::green, Qt::red, Qt::green, Qt::red}));
    for (const auto& color : PrismPipeline::faceColors({})) EXPECT_EQ(color.alpha(), 0);
    EXPECT_EQ(PrismPipeline::position(PrismPipeline::Style::left), QVector3D(-0.5f, 0, 0));
    EXPECT_EQ(PrismPipeline::position(PrismPipeline::Style::center), QVector3D(0, 0, 0));
    // The camera sits 2.2 in front of the origin: the origin projects to the centre of the view.
    const QVector3D centre = PrismPipeline::viewProjection(2).map(QVector3D(0, 0, 0));
    EXPECT_NEAR(centre.x(), 0, 1e-6);
    EXPECT_NEAR(centre.y(), 0, 1e-6);
}

TEST(PrismGeometry, TheBlurKernelIsNormalisedAndFitsTheShader) {
    for (const float sigma : {0.0f, 1.0f, 4.0f, 15.625f, 100.0f}) {
        const auto weights = PrismPipeline::gaussianWeights(sigma);
        ASSERT_FALSE(weights.empty());
        EXPECT_LE(weights.size(), 49u);
        float total = weights[0];
        for (std::size_t i = 1; i < weights.size(); ++i) total += 2 * weights[i];
        EXPECT_NEAR(total, 1.0f, 1e-5) << sigma;
    }
    EXPECT_EQ(PrismPipeline::downsampleFactor(PrismPipeline::defaultBlurSigma), 32);
    EXPECT_EQ(PrismPipeline::downsampleFactor(100), 16);
    EXPECT_EQ(PrismPipeline::downsampleFactor(2), 1);
}

}  // namespace
}  // namespace korvel

#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismView.hpp"

namespace korvel {
namespace {

TEST(PrismViewRules, TheMorphStartsAfterASecondAndGoesBackAndForth) {
    const std::vector<std::pair<double, float>> cases = {
        {0, 0}, {0.5, 0}, {1, 0}, {8.5, 0.5f}, {16, 1}, {23.5, 0.5f}, {31, 0}, {38.5, 0.5f}};
    for (const auto& [seconds, weight] : cases) EXPECT_NEAR(PrismView::morphWeight(seconds), weight, 1e-6) << seconds;
    EXPECT_EQ(PrismView::opacities(true), (std::pair{0.35, 0.03}));
    EXPECT_EQ(PrismView::opacities(false), (std::pair{0.9, 0.01}));
    EXPECT_EQ(PrismView::noiseImage().size(), QSize(256, 256));
    EXPECT_EQ(&PrismView::noiseImage(), &PrismView::noiseImage());  // made once per process
}

TEST_F(VisualTest, APrismViewShowsItsPictureAndPauses) {
    PrismView view;
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(300, 200));
    EXPECT_EQ(view.visual()->pipelineCount(), 1u);
    view.pause();
    EXPECT_TRUE(view.isPaused());
    view.resume();
    EXPECT_FALSE(view.isPaused());
}

}  // namespace
}  // namespace korvel
