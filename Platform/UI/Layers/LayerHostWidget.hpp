#pragma once

#include <memory>

#include <QWidget>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

/// A widget whose content is a layer tree: its root layer always covers the widget (frame (0, 0, width,
/// height), changed without animation on resize) and is drawn on every paint. The root's space grows upwards
/// unless the widget is flipped. Any change in the tree schedules a repaint.
///
/// Subclasses build their sublayers on the root and lay them out in layoutLayers(), which runs after every
/// resize.
class LayerHostWidget : public QWidget, public LayerHostDelegate {
public:
    explicit LayerHostWidget(QWidget* parent = nullptr);
    ~LayerHostWidget() override;

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& sharedLayer() const { return layer_; }
    /// Replaces the root layer (for instance by an image or shape layer).
    void setLayer(std::shared_ptr<Layer> layer);

    /// Whether the root's space grows downwards like Qt's (origin top-left).
    bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped);

    void layerTreeNeedsDisplay() override;

    /// Renders the widget's layer tree into an image at the widget's size (for tests and snapshots).
    QImage renderLayers(double scale = 1) const;

protected:
    virtual void layoutLayers() {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitRootLayer();

    std::shared_ptr<Layer> layer_;
    bool flipped_ = false;
};

}  // namespace platform
