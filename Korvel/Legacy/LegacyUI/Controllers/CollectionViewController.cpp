/*
 * Runs a list screen by joining a collection view to a coordinator that is created on first use. A
 * model set before loading is only stored; the first show, or an explicit load, applies the
 * selection style and then that model. From then on each `setModel` goes straight to `applyModel`,
 * which passes on the sections and picks the state to show.
 */
#include "Korvel/Legacy/LegacyUI/Controllers/CollectionViewController.hpp"

#include <QShowEvent>

namespace korvel {

CollectionViewController::CollectionViewController(QWidget* parent) : QWidget(parent) {
    collectionView_ = new CollectionView(this);
    collectionView_->setAllowsMultipleSelection(false);
    collectionView_->setSelectable(true);
    // Clear backgrounds: the screen behind the list shows through.
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->viewport()->setAutoFillBackground(false);
    collectionView_->setAutoFillBackground(false);
}

CollectionViewController::~CollectionViewController() {
    // The coordinator's data source detaches from the view; it must go while the view still exists.
    coordinator_.reset();
}

// Starts in the loading state. Because it builds on demand, `setCallbacks` can reach the
// coordinator before the view has loaded.
CollectionDataSourceCoordinator& CollectionViewController::dataSourceCoordinator() {
    if (!coordinator_)
        coordinator_ = std::make_unique<CollectionDataSourceCoordinator>(*collectionView_,
                                                                         CollectionDataSourceCoordinator::Loading{});
    return *coordinator_;
}

void CollectionViewController::setModel(Model model) {
    model_ = std::move(model);
    if (loaded_) applyModel();
}

void CollectionViewController::updateModel(const std::function<void(Model&)>& change) {
    // The change works on a copy, so `model_` stays as it was if `change` throws, and the result
    // is applied once through `setModel`.
    Model model = model_;
    change(model);
    setModel(std::move(model));
}

void CollectionViewController::setCallbacks(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    auto& coordinator = dataSourceCoordinator();
    coordinator.callbacks.failedView = callbacks_.errorView;
    coordinator.callbacks.emptyView = callbacks_.emptyView;
}

void CollectionViewController::updateCallbacks(const std::function<void(Callbacks&)>& change) {
    Callbacks callbacks = callbacks_;
    change(callbacks);
    setCallbacks(std::move(callbacks));
}

// Sections win over an error. An empty list gives `Empty`, a filled one `Normal`, no sections with
// an error `Failed`, and neither `Loading`. Without sections the data source is not touched, so
// earlier items stay in it.
void CollectionViewController::applyModel() {
    auto& coordinator = dataSourceCoordinator();
    if (model_.sections) coordinator.dataSource().apply(*model_.sections, false);
    CollectionDataSourceCoordinator::State state = CollectionDataSourceCoordinator::Loading{};
    if (model_.sections) {
        if (model_.sections->empty()) state = CollectionDataSourceCoordinator::Empty{};
        else state = CollectionDataSourceCoordinator::Normal{};
    } else if (model_.error) {
        state = CollectionDataSourceCoordinator::Failed{model_.error};
    }
    coordinator.setState(state);
}

void CollectionViewController::loadViewIfNeeded() {
    if (loaded_) return;
    // Set before `viewDidLoad` so that a nested call returns at once instead of loading twice.
    loaded_ = true;
    viewDidLoad();
}

void CollectionViewController::viewDidLoad() {
    auto& coordinator = dataSourceCoordinator();
    switch (settings_.selectionStyle) {
        case SelectionStyle::momentary:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(false);
            // This flag is all that separates momentary from single selection; the view itself is
            // set up alike for both.
            coordinator.dataSource().momentarySelection = true;
            break;
        case SelectionStyle::single:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(false);
            coordinator.dataSource().momentarySelection = false;
            break;
        case SelectionStyle::multiple:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(true);
            coordinator.dataSource().momentarySelection = false;
            break;
        case SelectionStyle::none:
            collectionView_->setSelectable(false);
            break;
    }
    // Shows the model stored before loading, now that the selection style is in place.
    applyModel();
}

void CollectionViewController::showEvent(QShowEvent* event) {
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void CollectionViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the list, so it is fitted to the new size by hand.
    collectionView_->setGeometry(rect());
    // The section layouts measure again for the new size.
    collectionView_->invalidateLayout();
}

}  // namespace korvel
