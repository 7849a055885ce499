/*
 * Turns a content state into the overlay shown over the collection view.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionDataSourceCoordinator.hpp"

#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"

namespace korvel {

CollectionDataSourceCoordinator::CollectionDataSourceCoordinator(CollectionView& collectionView, State initial)
    : state_(std::move(initial)), collectionView_(&collectionView) {
    dataSource_.setup(collectionView, true);
    // The callbacks are still unset here, so an initial Empty or Failed shows no overlay until a
    // later update.
    updateViews();
}

void CollectionDataSourceCoordinator::updateState(const State& state) {
    // A second Failed with another error stops here: the first error and its view stay.
    if (sameCase(state, state_)) return;
    state_ = state;
    if (callbacks.stateDidChange) callbacks.stateDidChange(state_);
    updateViews();
}

void CollectionDataSourceCoordinator::updateViews() {
    // The QPointer turns null once the view is destroyed.
    if (!collectionView_) return;
    QWidget* overlay = nullptr;
    if (std::holds_alternative<Empty>(state_)) {
        if (callbacks.emptyView) overlay = callbacks.emptyView();
    } else if (const auto* failed = std::get_if<Failed>(&state_)) {
        if (callbacks.failedView) overlay = callbacks.failedView(failed->error);
    }
    setOverlayView(collectionView_, overlay);
}

}  // namespace korvel
