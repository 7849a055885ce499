#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"

#include <QEvent>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

LayerView::LayerView(QWidget* parent) : platform::LayerHostWidget(parent), alive_(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = alive_;
    appearanceObserver_ = platform::AppearanceService::shared().observe([this, alive](const platform::Appearance&) {
        if (alive.lock()) updateColors();
    });
}

LayerView::~LayerView() {
    alive_.reset();
    platform::AppearanceService::shared().removeObserver(appearanceObserver_);
}

void LayerView::layoutLayers() {
    layoutViewLayers();
    updateColors();
}

void LayerView::changeEvent(QEvent* event) {
    platform::LayerHostWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) updateColors();
}

}  // namespace korvel
