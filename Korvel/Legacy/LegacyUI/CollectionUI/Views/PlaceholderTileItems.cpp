/*
 * Builds two placeholder cards of grey shapes under a shimmer, and a card that lists storage
 * entries. Both placeholders get their card, shimmer and content widget from makeShimmerCard in
 * the constructor, then add their shapes to the content. Their setup starts the shimmer and
 * prepareForReuse stops it, so a reused placeholder shimmers again only after another setup. The
 * storage card instead keeps one entry view per model entry, and its layout and heightFor use the
 * same spacing figures.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/PlaceholderTileItems.hpp"

#include <QVBoxLayout>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Animation/Transaction.hpp"

namespace korvel::items {

namespace {
// Ends the shimmer at once, with no fade: the item is out of sight.
void stopShimmering(ShimmerView* shimmer) {
    // The shimmer is switched off between begin and commit so that the change is made while
    // actions are disabled.
    platform::Transaction::begin();
    platform::Transaction::setDisableActions(true);
    shimmer->setShimmering(false);
    platform::Transaction::commit();
}

// The card with the shimmer 18 points inside it; the content goes into the shimmer.
brenlow::BackgroundView* makeShimmerCard(QWidget* item, ShimmerView*& shimmer, QWidget*& content) {
    // Returns the card and hands back the shimmer and the content widget through the reference
    // parameters; the caller lays out its shapes in that content.
    auto* card = makeCard(*item);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(18, 18, 18, 18);
    shimmer = new ShimmerView(card);
    inner->addWidget(shimmer);
    content = new QWidget;
    shimmer->setContentView(content);
    // On from construction, so the card shimmers even before its first setup.
    shimmer->setShimmering(true);
    return card;
}
// Makes one rounded placeholder shape of fixed height. A width of 0 leaves the width free, so the
// layout can stretch the shape across the card.
ColoredView* block(QWidget* parent, platform::DynamicColor color, int w, int h) {
    auto* view = new ColoredView(parent);
    view->cornerRadius = 4;
    view->setBackgroundColor(std::move(color));
    if (w > 0) view->setFixedWidth(w);
    view->setFixedHeight(h);
    return view;
}
}  // namespace

// Accepts exactly the two strings that rawValue gives, case included; other text yields nullopt
// rather than a default style.
std::optional<PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle>
PlaceholderDeviceOverviewViewItem::Model::styleFromRawValue(std::string_view raw) {
    if (raw == "large") return PlaceholderStyle::large;
    if (raw == "standard") return PlaceholderStyle::standard;
    return std::nullopt;
}

std::string_view PlaceholderDeviceOverviewViewItem::Model::rawValue(PlaceholderStyle style) {
    return style == PlaceholderStyle::large ? "large" : "standard";
}

// The height depends on the style alone. Of the 84 points that large adds, the separator with its
// margins takes 15 (7 + 1 + 7) and the two bottom blocks 38 (18 + 2 + 18); the stretch in the
// layout takes up what is left over.
std::optional<double> PlaceholderDeviceOverviewViewItem::heightFor(const Model& model, double) {
    return model.style == Model::PlaceholderStyle::large ? 284 : 200;
}

PlaceholderDeviceOverviewViewItem::PlaceholderDeviceOverviewViewItem() {
    QWidget* content = nullptr;
    backgroundView_ = makeShimmerCard(this, shimmerView_, content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleView_ = block(content, items::hoverBackground(), 90, 16);
    layout->addWidget(titleView_);
    layout->addSpacing(16);
    auto* centre = new QHBoxLayout;
    centre->setSpacing(18);
    circularBar_ = new CircularBar(content);
    // The single entry pairs 0 with a transparent colour, so the bar carries no figure while the
    // real one is absent.
    circularBar_->setup({{{0, Qt::transparent}}, std::nullopt, std::nullopt});
    centre->addWidget(circularBar_, 0, Qt::AlignTop);
    widgetStack_ = new GravityStack(Qt::Vertical, 8, content);
    centre->addWidget(widgetStack_, 1, Qt::AlignTop);
    layout->addLayout(centre);
    // Takes the spare height, which keeps the title and bar at the top and the separator and
    // bottom blocks at the foot of the card.
    layout->addStretch(1);
    bottomStack_ = new GravityStack(Qt::Vertical, 2, content);
    separatorContainer_ = new QWidget(content);
    auto* separatorLayout = new QVBoxLayout(separatorContainer_);
    separatorLayout->setContentsMargins(0, 7, 0, 7);
    auto* separator = new brenlow::BackgroundView(separatorContainer_);
    separator->setFixedHeight(1);
    items::setDynamicBackground(*separator, platform::DynamicColor(platform::SystemColor::separator));
    separatorLayout->addWidget(separator);
    layout->addWidget(separatorContainer_);
    layout->addWidget(bottomStack_);
}

void PlaceholderDeviceOverviewViewItem::prepareForReuse() { stopShimmering(shimmerView_); }

void PlaceholderStorageOverviewViewItem::prepareForReuse() { stopShimmering(shimmerView_); }

// The shapes are fixed in the constructor, so the model is not read; setup only restarts the
// shimmer that prepareForReuse stopped.
void PlaceholderStorageOverviewViewItem::setup(const Model&) { shimmerView_->setShimmering(true); }

void PlaceholderDeviceOverviewViewItem::setup(const Model& model) {
    shimmerView_->setShimmering(true);
    // Both stacks are emptied before filling, or a second setup would leave four bars instead of
    // two, and a card going from large to standard would keep its bottom blocks.
    widgetStack_->removeAllSubviews();
    for (int i = 0; i < 2; ++i) widgetStack_->addView(new PlaceholderWidgetBarView, GravityStack::Gravity::bottom);
    bottomStack_->removeAllSubviews();
    const bool large = model.style == Model::PlaceholderStyle::large;
    if (large)
        for (int i = 0; i < 2; ++i)
            bottomStack_->addView(block(nullptr, items::hoverBackground(), 100, 18), GravityStack::Gravity::bottom);
    // A hidden widget takes no room in a layout, so the standard style has no gap where the
    // separator would be.
    separatorContainer_->setHidden(!large);
    bottomStack_->setHidden(!large);
    centerToBottomActive_ = large;
}

PlaceholderStorageOverviewViewItem::PlaceholderStorageOverviewViewItem() {
    QWidget* content = nullptr;
    backgroundView_ = makeShimmerCard(this, shimmerView_, content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(block(content, items::hoverBackground(), 110, 14));
    // Width 0: this bar spans the card, unlike the fixed shapes around it.
    layout->addWidget(block(content, items::selectionHighlight(), 0, 8));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(block(content, items::hoverBackground(), 140, 10));
    // Pushes the two short blocks to opposite edges of the row.
    bottom->addStretch();
    bottom->addWidget(block(content, items::hoverBackground(), 36, 10));
    layout->addLayout(bottom);
    layout->addStretch();
}

// Adds the entries' heights, the 18 point gaps between them and the 36 points of top and bottom
// margin. Three entries give three entry heights plus 18 * 2 + 36 = 72; an empty model gives -18 +
// 36 = 18.
std::optional<double> StorageOverviewViewItem::heightFor(const Model& model, double) {
    const long long n = static_cast<long long>(model.entries.size());
    return double(n) * StorageOverviewEntryView::staticHeight() + double(18 * (n - 1) + 36);
}

StorageOverviewViewItem::StorageOverviewViewItem() {
    backgroundView_ = makeCard(*this);
    stack_ = new QVBoxLayout(backgroundView_);
    // These margins and the spacing are counted in heightFor; change them together, or the row's
    // height no longer fits its entries.
    stack_->setContentsMargins(18, 18, 18, 18);
    stack_->setSpacing(18);
}

void StorageOverviewViewItem::setup(const Model& model) {
    auto views = entryViews();
    // Entry views are kept while the count is the same, so three new entries reuse the three
    // views; going from three to four rebuilds them all.
    if (views.size() != model.entries.size()) {
        items::removeAllSubviews(stack_);
        // These pointers refer to the views just removed, so they must go before the new ones are
        // collected.
        views.clear();
        for (std::size_t i = 0; i < model.entries.size(); ++i) {
            auto* view = new StorageOverviewEntryView(backgroundView_);
            stack_->addWidget(view);
            views.push_back(view);
        }
    }
    // Both lists have the same length here, whichever path was taken, so the index is valid in
    // each.
    for (std::size_t i = 0; i < views.size(); ++i) views[i]->setup(model.entries[i]);
}

// Reads the views from the layout, so there is no second list to keep in step. They come in layout
// order, which setup relies on to match views to entries by index.
std::vector<StorageOverviewEntryView*> StorageOverviewViewItem::entryViews() const {
    std::vector<StorageOverviewEntryView*> views;
    for (int i = 0; i < stack_->count(); ++i)
        if (auto* view = dynamic_cast<StorageOverviewEntryView*>(stack_->itemAt(i)->widget())) views.push_back(view);
    return views;
}

}  // namespace korvel::items
