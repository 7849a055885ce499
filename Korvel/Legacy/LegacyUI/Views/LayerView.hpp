#pragma once

#include <cstdint>

#include "Platform/UI/Layers/LayerHostWidget.hpp"

namespace korvel {

/// A layer-drawn view of the library whose layer colours are system colours: updateColors() runs after every
/// layout of the layers, on every appearance change and on palette changes, so the colours follow light and
/// dark and the accent without the view rebuilding anything.
class LayerView : public platform::LayerHostWidget {
public:
    explicit LayerView(QWidget* parent = nullptr);

protected:
    /// Writes the resolved system colours into the layers. Subclasses call it once when their layers exist.
    virtual void updateColors() {}
    /// Lays the layers out for the widget's size; updateColors() follows.
    virtual void layoutViewLayers() {}

    void layoutLayers() final;
};

}  // namespace korvel
