/*
 * Drives layer trees through their public calls: reordering and moving sublayers, reporting
 * changes to a host, geometry, key paths and hit tests. Each test builds its own small tree with
 * `Layer::make`, so they share no state. Where notifications matter, a counting host sits on the
 * root layer and the change is made further down.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {
namespace {

class CountingHost : public LayerHostDelegate {
public:
    void layerTreeNeedsDisplay() override { ++count; }
    int count = 0;
};

TEST(LayerTree, SublayersMoveBetweenParentsAndKeepOrder) {
    auto a = Layer::make(), b = Layer::make();
    auto x = Layer::make(), y = Layer::make(), z = Layer::make();
    a->addSublayer(x);
    a->addSublayer(z);
    // `y` goes in directly beneath `z`, so the back-to-front order becomes x, y, z.
    a->insertSublayerBelow(y, z.get());
    ASSERT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{x, y, z}));
    // Adding `y` to a second parent takes it out of the first, with no explicit removal.
    b->addSublayer(y);
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{x, z}));
    EXPECT_EQ(y->superlayer(), b.get());
    z->removeFromSuperlayer();
    EXPECT_EQ(z->superlayer(), nullptr);
    EXPECT_EQ(a->sublayers().size(), 1u);
}

TEST(LayerTree, ChangesAnywhereReachTheRootsHost) {
    CountingHost host;
    auto rootLayer = Layer::make();
    rootLayer->setHost(&host);
    auto child = Layer::make();
    rootLayer->addSublayer(child);
    auto mask = Layer::make();
    child->setMask(mask);
    // Building the tree may already have notified the host, so only the growth from here on
    // counts.
    const int before = host.count;
    mask->setOpacity(0.5);
    EXPECT_GT(host.count, before);
    rootLayer->setHost(nullptr);
}

TEST(LayerTree, FrameFollowsAnchorAndTransform) {
    auto layer = Layer::make();
    layer->setFrame(QRectF(10, 20, 100, 50));
    // The default anchor is the middle: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(layer->position(), QPointF(60, 45));
    EXPECT_EQ(layer->bounds(), QRectF(0, 0, 100, 50));
    layer->setValue("transform.scale.xy", 2.0);
    // Scaling spreads from the anchor: the size doubles to 200 x 100, so the origin is 60 - 100 =
    // -40 and 45 - 50 = -5.
    EXPECT_EQ(layer->frame(), QRectF(-40, -5, 200, 100));
    // The position stays (60, 45) and the frame moves instead.
    layer->setAnchorPoint(QPointF(0, 0));
    EXPECT_EQ(layer->frame().topLeft(), QPointF(60, 45));
}

TEST(LayerTree, KeyPathsReachPartsOfValues) {
    auto layer = Layer::make();
    layer->setValue("position.y", 7.0);
    layer->setValue("bounds.size", QSizeF(3, 4));
    layer->setValue("transform.rotation.z", 0.5);
    layer->setValue("transform.translation.x", 12.0);
    layer->setValue("filters.gaussianBlur.inputRadius", 30.0);  // not a layer property: kept as a keyed value
    EXPECT_EQ(layer->position().y(), 7.0);
    EXPECT_EQ(layer->bounds().size(), QSizeF(3, 4));
    EXPECT_NEAR(std::get<double>(*layer->value("transform.rotation")), 0.5, 1e-12);
    EXPECT_NEAR(layer->transform().dx(), 12, 1e-12);
    EXPECT_EQ(std::get<double>(*layer->value("filters.gaussianBlur.inputRadius")), 30.0);
    EXPECT_FALSE(layer->value("nothing.here"));
    layer->setValue("opacity", QString("not a number"));  // wrong type: ignored
    EXPECT_EQ(layer->opacity(), 1.0);
}

TEST(LayerTree, HitTestFindsTheDeepestVisibleLayer) {
    auto rootLayer = Layer::make();
    rootLayer->setFrame(QRectF(0, 0, 100, 100));
    auto child = Layer::make();
    child->setFrame(QRectF(10, 10, 30, 30));
    auto grandchild = Layer::make();
    grandchild->setFrame(QRectF(5, 5, 10, 10));
    child->addSublayer(grandchild);
    rootLayer->addSublayer(child);
    // Frames are relative to the parent, so the grandchild covers 15 to 25 in root coordinates.
    EXPECT_EQ(rootLayer->hitTest({20, 20}), grandchild);
    EXPECT_EQ(rootLayer->hitTest({35, 35}), child);
    EXPECT_EQ(rootLayer->hitTest({80, 80}), rootLayer);
    grandchild->setHidden(true);
    EXPECT_EQ(rootLayer->hitTest({20, 20}), child);
    EXPECT_EQ(rootLayer->hitTest({200, 20}), nullptr);
}

}  // namespace
}  // namespace platform
