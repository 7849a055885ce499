/*
 * Runs updateColors() after layoutViewLayers() has placed the layers, and again whenever the
 * appearance changes, without a new layout.
 */
#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

LayerView::LayerView(QWidget* parent) : platform::LayerHostWidget(parent) {
    platform::onAppearanceChange(this, [this](const platform::Appearance&) { updateColors(); });
}

void LayerView::layoutLayers() {
    layoutViewLayers();
    updateColors();
}

}  // namespace korvel
