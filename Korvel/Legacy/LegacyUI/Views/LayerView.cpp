#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"

#include <QEvent>
#include <QPointer>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

LayerView::LayerView(QWidget* parent) : platform::LayerHostWidget(parent) {
    QPointer<LayerView> self(this);
    appearanceObserver_ = platform::AppearanceService::shared().observe([self](const platform::Appearance&) {
        if (self) self->updateColors();
    });
}

LayerView::~LayerView() { platform::AppearanceService::shared().removeObserver(appearanceObserver_); }

void LayerView::layoutLayers() {
    layoutViewLayers();
    updateColors();
}

void LayerView::changeEvent(QEvent* event) {
    platform::LayerHostWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) updateColors();
}

}  // namespace korvel
