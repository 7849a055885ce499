/*
 * Feeds a CollectionView from lists of sections. An apply builds a snapshot on the update queue,
 * and the GUI thread then stores it as the current one and passes it to the view. The view calls
 * back through the providers and delegate that setup installs, and these look up models in the
 * shown snapshot to make items, headers, footers and layouts and to route selection. Each request
 * is numbered as it is made, so a late older result cannot replace a newer one. Queued blocks and
 * providers hold a weak token that the destructor drops, after which they do nothing.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"

#include <algorithm>

#include "Korvel/Legacy/LegacyUI/CollectionUI/FatalError.hpp"

namespace korvel {

namespace {

// Compared with a model's cellReuseIdentifier in shouldSelectItems: a row using it is refused even
// when its itemIsSelectable is true.
constexpr std::string_view kSpacerItem = "SpacerViewItem";
// Separators have no model that could name a reuse identifier, so this fixed one serves every
// section.
constexpr std::string_view kSeparatorView = "SeparatorSupplementaryView";

// Without the sectioned layout: a flow of fixed 200 by 500 items.
LayoutSection flowSection() {
    LayoutSection section;
    // The group spans the full width and holds items 200 wide with gaps of 10. At a width of 1000,
    // four items and three gaps take 830, while a fifth item would need 1040.
    section.group.axis = LayoutGroup::Axis::horizontal;
    section.group.size = {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(500)};
    section.group.items.push_back({{LayoutDimension::absolute(200), LayoutDimension::absolute(500)}, {}});
    section.group.interItemSpacing = 10;
    section.interGroupSpacing = 10;
    return section;
}

}  // namespace

// The token carries the back pointer; callbacks keep weak references to it instead of capturing
// this.
CollectionViewDataSource::CollectionViewDataSource() : token_(std::make_shared<Token>(Token{this})) {}

CollectionViewDataSource::~CollectionViewDataSource() {
    // Dropped first, so that a callback arriving from here on fails to lock it and does not reach
    // a half-destroyed owner.
    token_.reset();
    // The QPointer is null if the view was destroyed first; otherwise the view would keep a raw
    // delegate pointer to this object.
    if (view_) {
        view_->setDelegate(nullptr);
        view_->setItemProvider({});
        view_->setSupplementaryProvider({});
        view_->setSectionLayoutProvider({});
    }
}

void CollectionViewDataSource::setup(CollectionView& view, bool useCompositionalLayout) {
    view_ = &view;
    compositional_ = useCompositionalLayout;
    // With no live drag delegate, whatever the view already has is left alone.
    if (!dragDelegate_.expired()) view.setDragDelegate(dragDelegate_);
    std::weak_ptr<Token> weak = token_;
    view.setItemProvider([weak](CollectionView& v, const IndexPath& path, const CellModelPtr& model) -> CollectionViewItem* {
        auto t = weak.lock();
        return t ? t->owner->provideItem(v, path, model) : nullptr;
    });
    view.setSupplementaryProvider([weak](CollectionView& v, const std::string& kind, const IndexPath& path) -> QWidget* {
        auto t = weak.lock();
        return t ? t->owner->provideSupplementary(v, kind, path) : nullptr;
    });
    // Once the owner is gone this answers with an empty layout, as the item and supplementary
    // providers answer null.
    view.setSectionLayoutProvider([weak](int section, const LayoutEnvironment& environment) {
        auto t = weak.lock();
        return t ? t->owner->provideLayout(section, environment) : LayoutSection::empty();
    });
    view.setDelegate(this);
    // Reuse may have been switched before setup, when there was no view to tell.
    view.setRecyclesItems(reuseEnabled_);
}

void CollectionViewDataSource::setReuseEnabled(bool enabled) {
    reuseEnabled_ = enabled;
    if (view_) view_->setRecyclesItems(enabled);
}

void CollectionViewDataSource::apply(std::vector<SectionPtr> sections, bool animated, std::function<void()> completion) {
    if (!isSetUp()) fatalError("DataSource has not been set up");
    std::weak_ptr<Token> weak = token_;
    // Numbered in the caller's thread, before queueing, so the number reflects the order of the
    // calls and not the order in which builds finish.
    const std::uint64_t request = ++requests_;
    updateQueue_.async([weak, request, sections = std::move(sections), animated, completion = std::move(completion)]() mutable {
        // Spares the build for an owner already gone. The token is checked again on the GUI
        // thread, because the owner can go between the two blocks.
        if (weak.expired()) return;
        SnapshotPtr snapshot = Snapshot::build(sections);
        platform::DispatchQueue::main().async(
            [weak, request, snapshot = std::move(snapshot), sections = std::move(sections), animated,
             completion = std::move(completion)]() mutable {
                auto t = weak.lock();
                if (!t) return;
                t->owner->show(request, snapshot, std::move(sections), animated, std::move(completion));
            });
    });
}

void CollectionViewDataSource::applyNow(std::vector<SectionPtr> sections, bool animated) {
    if (!isSetUp()) fatalError("DataSource has not been set up");
    // Say an apply took number 5 and is still building. This call takes 6 and is shown at once;
    // when 5 arrives, show finds 5 < 6 and runs just its completion.
    const std::uint64_t request = ++requests_;
    SnapshotPtr snapshot = Snapshot::build(sections);
    show(request, snapshot, std::move(sections), animated, {});
}

void CollectionViewDataSource::show(std::uint64_t request, const SnapshotPtr& snapshot, std::vector<SectionPtr> sections,
                                    bool animated, std::function<void()> completion) {
    // Built before one that is already shown: showing it would take the list back.
    if (request < shownRequest_) {
        if (completion) completion();
        return;
    }
    // Numbers are unique, so a request that gets here is newer than the one shown.
    shownRequest_ = request;
    // Emptied before the view sees the snapshot, so the items it asks for are made anew. The flag
    // works once: emptying resets it.
    if (flushStaticCache) emptyStaticCache();
    // Stored before applySnapshot, since the callbacks the view makes look up sections and models
    // here.
    currentSnapshot_ = snapshot;
    sections_ = std::move(sections);
    if (view_) view_->applySnapshot(snapshot, animated, std::move(completion));
    else if (completion) completion();
}

void CollectionViewDataSource::emptyStaticCache() {
    // An entry whose item was already destroyed holds null, and deleting null does nothing.
    for (auto& [identifier, item] : staticCellCache_) {
        // At once, not later: the engine must not hand a dying item back for the next apply.
        delete item.data();
    }
    staticCellCache_.clear();
    flushStaticCache = false;
}

void CollectionViewDataSource::setExpanded(const OutlineModelPtr& row, bool expanded, bool animated) {
    if (!row) return;
    // The state lives in the row itself; applying the same sections again builds a snapshot that
    // reflects it.
    row->setExpanded(expanded);
    apply(sections_, animated);
}

void CollectionViewDataSource::setSelected(const OutlineModelPtr& row, bool selected) {
    if (!row) return;
    // Keyed by identifier and not by object, so the mark still matches after a page rebuilds its
    // rows as new objects.
    const std::string key = detail::canonicalText(row->identifier);
    if (selected) selectedOutlineItems_[key] = row;
    else selectedOutlineItems_.erase(key);
}

std::vector<CellModelPtr> CollectionViewDataSource::selectedItems() const {
    std::vector<CellModelPtr> items;
    // The result follows the order of the canonical identifiers, not the order on screen.
    for (const auto& [key, row] : selectedOutlineItems_) items.push_back(row);
    return items;
}

CellModelPtr CollectionViewDataSource::cellModel(const IndexPath& path) const {
    if (!currentSnapshot_) return nullptr;
    const CellModelPtr* model = currentSnapshot_->item(path);
    return model ? *model : nullptr;
}

CollectionViewItem* CollectionViewDataSource::provideItem(CollectionView& view, const IndexPath& path,
                                                          const CellModelPtr& model) {
    // Runs before makeItem, so that the reuse identifier is registered by the time it is asked
    // for.
    if (model->cellReuseRegistrator) model->cellReuseRegistrator(view);
    CollectionViewItem* item = nullptr;
    if (reuseEnabled_) {
        item = view.makeItem(model->cellReuseIdentifier, path);
    } else {
        const std::string key = detail::canonicalText(model->identifier);
        auto cached = staticCellCache_.find(key);
        // A null entry means the cached widget was destroyed elsewhere; it counts as missing and
        // is made again.
        if (cached == staticCellCache_.end() || !cached->second) {
            CollectionViewItem* made = view.makeItem(model->cellReuseIdentifier, path);
            if (made) staticCellCache_[key] = made;
            else staticCellCache_.erase(key);
        }
        auto found = staticCellCache_.find(key);
        item = found == staticCellCache_.end() ? nullptr : found->second.data();
    }
    if (!item) return nullptr;
    // Runs for cached and reused items as well, so the widget shows the current values of this
    // model.
    if (model->cellConfigurator) model->cellConfigurator(view, *item, *model);
    const std::string key = detail::canonicalText(model->identifier);
    if (selectedOutlineItems_.count(key)) item->setSelected(true);
    // The row and the item are tested separately: an item may take the indentation, the children
    // mark, both or neither.
    if (auto* row = dynamic_cast<OutlineViewCellModel*>(model.get())) {
        if (auto* indentable = dynamic_cast<IndentableViewItem*>(item)) indentable->setIndentationLevel(row->level());
        if (auto* expandable = dynamic_cast<ExpandableOutlineItem*>(item)) expandable->setHasChildren(!row->children().empty());
    }
    // New content can change the size hint, so the layout is notified as well as a repaint
    // scheduled.
    item->updateGeometry();
    item->update();
    return item;
}

QWidget* CollectionViewDataSource::provideSupplementary(CollectionView& view, const std::string& kindText,
                                                        const IndexPath& path) {
    auto kind = reusableviewkind::fromRawValue(kindText);
    if (!kind) return nullptr;
    // A cell is a known kind but comes through provideItem, so asking for one here is a
    // programming error, unlike an unknown kind, which gives null.
    if (*kind == ReusableViewKind::cell) fatalError("Tried to instantiate invalid supplementary view");
    const SnapshotSection* section = currentSnapshot_ ? currentSnapshot_->section(path.section) : nullptr;
    if (!section) return nullptr;
    if (*kind == ReusableViewKind::separator)
        return view.makeSupplementaryView(kindText, std::string(kSeparatorView), path);
    const auto& model = *kind == ReusableViewKind::header ? section->header : section->footer;
    if (!model) return nullptr;
    if (model->viewReuseRegistrator) model->viewReuseRegistrator(view);
    QWidget* widget = view.makeSupplementaryView(kindText, model->viewReuseIdentifier, path);
    if (widget && model->configurator) model->configurator(*widget, path.section);
    return widget;
}

LayoutSection CollectionViewDataSource::provideLayout(int section, const LayoutEnvironment& environment) const {
    if (!view_ || !view_->snapshot()) return LayoutSection::empty();
    // Reads the view's own snapshot, because show replaces currentSnapshot_ before the view has
    // received the new one.
    const Snapshot& shown = *view_->snapshot();
    const SnapshotSection* s = shown.section(section);
    if (!s) return LayoutSection::empty();
    if (!compositional_) return flowSection();
    if (!s->layout) return LayoutSection::empty();
    return s->layout->layout(environment, LayoutContext{shown, section, *s});
}

void CollectionViewDataSource::willDisplayItem(CollectionView& view, CollectionViewItem& item, const IndexPath& path) {
    if (auto model = cellModel(path); model && model->willDisplayHandler) model->willDisplayHandler(view, item, path);
}

void CollectionViewDataSource::didSelectItems(CollectionView& view, const std::vector<IndexPath>& paths) {
    for (const auto& path : paths)
        if (auto model = cellModel(path); model && model->selectionHandler) model->selectionHandler(view, path);
    // Comes after all the handlers, so a momentary selection acts like a button press and leaves
    // nothing selected.
    if (momentarySelection) view.deselectItems(paths);
}

void CollectionViewDataSource::didDeselectItems(CollectionView& view, const std::vector<IndexPath>& paths) {
    for (const auto& path : paths)
        if (auto model = cellModel(path); model && model->deselectionHandler) model->deselectionHandler(view, path);
}

std::vector<IndexPath> CollectionViewDataSource::shouldSelectItems(CollectionView&, const std::vector<IndexPath>& paths) {
    // The keyboard code also calls this, with one path at a time, to learn which items the keys
    // can reach, so it must stay free of side effects.
    std::vector<IndexPath> kept;
    for (const auto& path : paths)
        // A row refused the press highlight must not become selected by the release either.
        if (auto model = cellModel(path); model && model->itemIsSelectable && model->cellReuseIdentifier != kSpacerItem)
            kept.push_back(path);
    return kept;
}

std::vector<IndexPath> CollectionViewDataSource::shouldChangeItems(CollectionView&, const std::vector<IndexPath>& paths,
                                                                   CollectionViewItem::HighlightState state) {
    std::vector<IndexPath> kept;
    for (const auto& path : paths) {
        auto model = cellModel(path);
        // Just the highlight for selection is refused. Other states pass, and so does a path
        // without a model, which shouldSelectItems would drop.
        if (state == CollectionViewItem::HighlightState::forSelection && model && !model->itemIsSelectable) continue;
        kept.push_back(path);
    }
    return kept;
}

void CollectionViewDataSource::setDragDelegate(std::weak_ptr<CollectionViewDragDelegate> delegate) {
    dragDelegate_ = std::move(delegate);
    if (view_) view_->setDragDelegate(dragDelegate_);
}

}  // namespace korvel
