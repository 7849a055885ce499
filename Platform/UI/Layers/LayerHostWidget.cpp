/*
 * Ties a layer tree to a QWidget. The widget registers itself as the root's host, so a change in
 * the tree comes back through layerTreeNeedsDisplay() as an update(), and the paint that follows
 * hands the root to LayerRenderer. Constructing, resizing and swapping the root all go through
 * fitRootLayer().
 */
#include "Platform/UI/Layers/LayerHostWidget.hpp"

#include <QPainter>

#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"

namespace platform {

LayerHostWidget::LayerHostWidget(QWidget* parent) : QWidget(parent), layer_(Layer::make()) {
    layer_->setHost(this);
    fitRootLayer();
}

LayerHostWidget::~LayerHostWidget() {
    // The root is shared and may outlive the widget, so its plain host pointer is cleared here.
    if (layer_) layer_->setHost(nullptr);
}

void LayerHostWidget::setLayer(std::shared_ptr<Layer> layer) {
    if (!layer || layer == layer_) return;
    layer_->setHost(nullptr);
    layer_ = std::move(layer);
    layer_->setHost(this);
    fitRootLayer();
    update();
}

void LayerHostWidget::setFlipped(bool flipped) {
    flipped_ = flipped;
    update();
}

void LayerHostWidget::layerTreeNeedsDisplay() { update(); }

QImage LayerHostWidget::renderLayers(double scale) const {
    return LayerRenderer::renderToImage(*layer_, size(), scale, flipped_);
}

void LayerHostWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    LayerRenderer::render(painter, *layer_, height(), flipped_);
}

void LayerHostWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fitted first, so that layoutLayers() finds the root at its new size.
    fitRootLayer();
    layoutLayers();
}

void LayerHostWidget::fitRootLayer() {
    // The root follows the widget as a view's own layer does: never animated.
    Transaction::Scope transaction;
    Transaction::setDisableActions(true);
    layer_->setAnchorPoint(QPointF(0.5, 0.5));
    layer_->setFrame(QRectF(0, 0, width(), height()));
}

}  // namespace platform
