// The clock's frames on an animated page run through the layers' animations and place their pictures at every
// frame: neither allocates (the allocations of this thread are counted; this test program counts every allocation,
// so it is a program of its own).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace {

thread_local std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace platform {
namespace {

class LayerAllocations : public testing::Test {
protected:
    static void SetUpTestSuite() {
        korvel::testsupport::ensureGuiApplication();
    }
    void SetUp() override { AnimationClock::setShared(clock); }
    void TearDown() override { AnimationClock::setShared(nullptr); }

    // Three columns of two moving pictures each, as the uninstaller's icon wall has them.
    static std::shared_ptr<Layer> columns() {
        auto root = Layer::make();
        root->setFrame(QRectF(0, 0, 240, 240));
        QImage picture(80, 700, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        for (int c = 0; c < 3; ++c) {
            auto column = Layer::make();
            column->setFrame(QRectF(c * 80, 0, 80, 700));
            column->setGeometryFlipped(c != 1);
            root->addSublayer(column);
            for (int k = 0; k < 2; ++k) {
                auto stack = Layer::make();
                stack->disableImplicitActions();
                stack->setFrame(QRectF(0, -350 * k, 80, 700));
                stack->setContents(picture);
                auto travel = BasicAnimation::make("position.y");
                travel->setFromValue(stack->position().y());
                travel->setToValue(stack->position().y() + 700);
                travel->setDuration(40);
                travel->setFillMode(FillMode::forwards);
                travel->setRemovedOnCompletion(false);
                stack->addAnimation(travel, "travel");
                column->addSublayer(stack);
            }
        }
        return root;
    }

    std::shared_ptr<TestAnimationClock> clock = std::make_shared<TestAnimationClock>();
};

// A hundred frames of the clock: the engine calls the layers' tickers, the tree's pictures are placed at each.
TEST_F(LayerAllocations, AFrameOfMovingPicturesAllocatesNothing) {
    auto tree = columns();
    int placed = 0;
    const LayerRenderer::PlaceImage place = [&placed](const QImage&, const QPoint&) { ++placed; };
    const auto frame = [&] {
        clock->advance(0.05);
        ASSERT_TRUE(LayerRenderer::placeImages(*tree, 240, true, clock->now(), QTransform(), place));
    };
    for (int i = 0; i < 3; ++i) frame();  // what a walk keeps is made at the first frames
    ASSERT_TRUE(AnimationEngine::shared().isRunning());
    const std::size_t before = allocations;
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(allocations - before, 0u) << "allocations in 100 frames";
    EXPECT_EQ(placed, 103 * 6);
}

}  // namespace
}  // namespace platform
