/*
 * Keeps an item widget's selected and highlight states, scheduling a repaint just when a new value
 * differs from the stored one.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"

namespace korvel {

CollectionViewItem::CollectionViewItem(QWidget* parent) : QWidget(parent) {}

void CollectionViewItem::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void CollectionViewItem::setHighlightState(HighlightState state) {
    if (highlight_ == state) return;
    highlight_ = state;
    update();
}

}  // namespace korvel
