/*
 * Shows a sectioned snapshot of models as a scrolling list, with widgets only for items in view or
 * moving in a transition. applySnapshot() swaps the data, ensureLayout() works out frames in
 * content coordinates when they are needed, and updateRealisation() makes the widgets agree with
 * both and with the scroll offset. Scrolling, resizing and transition steps all lead to that last
 * method. Released widgets go to pools from which makeItem() and makeSupplementaryView() serve the
 * providers. Selection, current item and anchor are kept by canonical identifier, because index
 * paths change meaning with each snapshot.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionAccessibility.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace korvel {

namespace {

constexpr std::size_t kPoolLimit = 100;        // spare widgets kept per reuse identifier
constexpr std::size_t kAnimatedChangeLimit = 64;  // larger changes jump instead of moving
constexpr double kMoveDuration = 0.2;
constexpr double kScrollDuration = 0.3;

// Tables keyed by item hold this canonical form, so a look-up with the raw identifier could miss
// its entry.
std::string keyOf(const std::string& identifier) { return detail::canonicalText(identifier); }

// A rebuilt model that shows what an item showing only its model shows (the same class, payload and title), in the
// appearance the item was set up in, needs no set-up: the item stays as it is and draws nothing, as the diff
// counts it no change.
bool showsTheSame(const CollectionViewItem& item, const CollectionViewCellModel& shown,
                  const CollectionViewCellModel& rebuilt) {
    // An item that does not claim showsOnlyItsModel() is set up again even for equal models, since
    // it may show state that this comparison cannot see.
    return item.showsOnlyItsModel() && shown.cellType == rebuilt.cellType && shown.title == rebuilt.title &&
           anyEquatableEqual(shown.data, rebuilt.data);
}

}  // namespace

CollectionView::CollectionView(QWidget* parent) : AnimatingScrollView(parent) {
    // The items are the content: no document widget, the engine places them in the viewport itself.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Items lie on the page, not on a text base: with the scroll area's base role their labels would draw in
    // the text role and ignore the label colours the items give them.
    viewport()->setBackgroundRole(QPalette::Window);
    setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(20);
    // updateRealisation() reads the transition's value as its progress, so each step places the
    // moving items again. Changes of the value outside a transition have nothing to move.
    transition_.setOnChange([this] {
        if (!inTransition_) return;
        updateRealisation();
    });
    installKeyboardSupport();
    updateFocusPolicy();
}

CollectionView::~CollectionView() {
    // Items are children of the viewport and go with it; the realisation tables only hold guarded pointers.
    delegate_ = nullptr;
}

void CollectionView::registerItem(const std::string& reuseIdentifier, ViewFactory factory) {
    itemFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementary(ReusableViewKind kind, const std::string& reuseIdentifier,
                                           ViewFactory factory) {
    supplementaryFactories_[{std::string(reusableviewkind::rawValue(kind)), reuseIdentifier}] = std::move(factory);
}

CollectionViewItem* CollectionView::makeItem(const std::string& reuseIdentifier, const IndexPath&) {
    // While updateRealisation() sets up an item again, pendingReuse_ holds the widget that shows
    // it now. Handing that one back lets the provider bind the new model in place, without a trip
    // through the pool. The exchange gives it out once, so a second request in the same provider
    // call gets another widget.
    if (pendingReuse_ && pendingReuseIdentifier_ == reuseIdentifier) return std::exchange(pendingReuse_, nullptr);
    auto& pool = itemPool_[reuseIdentifier];
    while (!pool.empty()) {
        // The pools hold guarded pointers: a spare deleted in the meantime reads as null and is
        // dropped, and the search goes on to the next.
        QPointer<CollectionViewItem> spare = pool.back();
        pool.pop_back();
        if (spare) return spare;
    }
    auto factory = itemFactories_.find(reuseIdentifier);
    if (factory == itemFactories_.end() || !factory->second) return nullptr;
    QWidget* made = factory->second();
    // Factories return a plain QWidget, but the list needs the item interface. Another kind of
    // widget is deleted here, because the caller gets only null and could not free it.
    auto* item = dynamic_cast<CollectionViewItem*>(made);
    if (!item) {
        delete made;
        return nullptr;
    }
    item->setParent(viewport());
    // Counts widgets really made; those served from the pool or rebound in place do not add to it.
    ++createdWidgets_;
    return item;
}

QWidget* CollectionView::makeSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                               const IndexPath&) {
    auto& pool = supplementaryPool_[{kind, reuseIdentifier}];
    while (!pool.empty()) {
        QPointer<QWidget> spare = pool.back();
        pool.pop_back();
        if (spare) return spare;
    }
    auto factory = supplementaryFactories_.find({kind, reuseIdentifier});
    if (factory == supplementaryFactories_.end() || !factory->second) return nullptr;
    QWidget* view = factory->second();
    if (!view) return nullptr;
    view->setParent(viewport());
    view->setProperty("korvelReuseIdentifier", QString::fromStdString(reuseIdentifier));
    ++createdWidgets_;
    return view;
}

void CollectionView::setSectionLayoutProvider(SectionLayoutProvider provider) {
    sectionLayoutProvider_ = std::move(provider);
    invalidateLayout();
}

void CollectionView::invalidateLayout() {
    layoutValid_ = false;
    viewport()->update();
    // Queued, so that several invalidations in one turn share a layout: the first layoutNow()
    // computes it and the others find it valid. With `this` as the context, Qt drops the call if
    // the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] { layoutNow(); }, Qt::QueuedConnection);
}

// Fills the cached geometry on demand, which is why it can be called from const queries. Only the
// width is compared: a change of height alone keeps the frames and does not ask the provider
// again, although the environment carries the height too.
void CollectionView::ensureLayout() const {
    const double width = viewport()->width();
    if (layoutValid_ && width == layoutWidth_) return;
    // Set before the provider runs, so that a call from there back into ensureLayout() returns at
    // once instead of recursing. Such a call sees only the sections laid out so far.
    layoutValid_ = true;
    layoutWidth_ = width;
    geometry_.clear();
    double top = 0;
    const int sections = snapshot_ ? snapshot_->numberOfSections() : 0;
    const LayoutEnvironment environment{QSizeF(viewport()->width(), viewport()->height()),
                                        QSizeF(viewport()->width(), viewport()->height())};
    for (int s = 0; s < sections; ++s) {
        LayoutSection description = sectionLayoutProvider_ ? sectionLayoutProvider_(s, environment) : LayoutSection::empty();
        SectionGeometry g;
        g.top = top;
        // The section's top goes in, so the frames come back in content coordinates and can be
        // compared with the scroll offset directly.
        g.resolved = resolveSection(description, width, snapshot_->numberOfItems(s), top);
        // An item the description leaves unplaced gets an empty frame under the section, never a wrong place.
        while (static_cast<int>(g.resolved.itemFrames.size()) < snapshot_->numberOfItems(s))
            g.resolved.itemFrames.emplace_back(0, top + g.resolved.height, 0, 0);
        const auto& frames = g.resolved.itemFrames;
        g.byTop.resize(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) g.byTop[i] = static_cast<int>(i);
        // byTop lists the item indices by their top edge; the stable sort leaves items of one row
        // in model order.
        std::stable_sort(g.byTop.begin(), g.byTop.end(), [&](int a, int b) {
            return frames[static_cast<std::size_t>(a)].top() < frames[static_cast<std::size_t>(b)].top();
        });
        // maxBottom[i] is the lowest bottom edge among the first i + 1 items of byTop. It never
        // decreases, so it can be searched by halves even where heights differ. Bottoms of 50, 200
        // and 120 give 50, 200, 200; for a visible top of 150 the search starts at position 1, and
        // the item ending at 120 is passed over later.
        g.maxBottom.resize(frames.size());
        double running = -1e300;
        for (std::size_t i = 0; i < g.byTop.size(); ++i) {
            running = std::max(running, frames[static_cast<std::size_t>(g.byTop[i])].bottom());
            g.maxBottom[i] = running;
        }
        top += g.resolved.height;
        geometry_.push_back(std::move(g));
    }
    contentHeight_ = top;
}

double CollectionView::contentHeight() const {
    ensureLayout();
    return contentHeight_;
}

void CollectionView::updateScrollRange() {
    ensureLayout();
    const int page = viewport()->height();
    // Rounded up, so that a last fraction of a pixel can still be scrolled into view: a height of
    // 1000.2 on a page of 600 gives a maximum of 401.
    const int maximum = std::max(0, static_cast<int>(std::ceil(contentHeight_ + bottomInset_)) - page);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(page);
    if (bar->maximum() != maximum) bar->setRange(0, maximum);
    // Qt shows or hides an as-needed bar on a later turn, and every item laid out before that is laid out again at
    // the width it leaves. A list on screen gives the bar its place now, so items are laid out once; not while the
    // window is being made (its first layouts run at a size it does not keep) and not from inside that placing.
    if (isVisible() && !placingScrollBar_ && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
        (maximum > 0) != bar->isVisible()) {
        placingScrollBar_ = true;
        QEvent request(QEvent::LayoutRequest);
        // sendEvent() is synchronous: before it returns, the viewport may have changed its width
        // and resizeEvent() may have run layoutNow(), which comes back to this method. The flag
        // stops that inner call from sending another request.
        QCoreApplication::sendEvent(this, &request);
        placingScrollBar_ = false;
    }
}

void CollectionView::layoutNow() {
    if (inRealisation_) return;
    // The range comes first because it can show or hide the scroll bar and so change the width;
    // updateRealisation() then works with frames for the final width.
    updateScrollRange();
    updateRealisation();
}

void CollectionView::placeWidget(QWidget* widget, const QRectF& frame) const {
    // Frames are in content coordinates and widgets in those of the viewport: a top of 530 at a
    // scroll offset of 500 is placed at 30.
    const double y = frame.top() - verticalScrollBar()->value();
    const QRect target(static_cast<int>(std::lround(frame.left())), static_cast<int>(std::lround(y)),
                       static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height())));
    if (widget->geometry() != target) widget->setGeometry(target);
}

// Takes a widget out of use; the caller still has to erase the table entry. The delegate hears of
// it before the item is reset, so it can still read the item's state. The path it gets is the one
// of the last placement, which after a new snapshot may belong to the old one.
void CollectionView::recycle(Realised& r) {
    if (!r.item) return;
    tabOrderDirty_ = true;
    if (delegate_) delegate_->didEndDisplayingItem(*this, *r.item, r.path);
    r.item->prepareForReuse();
    r.item->setSelected(false);
    r.item->setHighlightState(CollectionViewItem::HighlightState::none);
    r.item->hide();
    if (!recycles_) return;
    auto& pool = itemPool_[r.reuseIdentifier];
    if (pool.size() < kPoolLimit) pool.push_back(r.item);
    else r.item->deleteLater();
}

// Works in passes: collect the items in view, release the others, then set up and place what is
// wanted, and do the same for the supplementary views. Releasing comes first so that widgets
// leaving at one edge can serve the items entering at the other. Providers and delegates run
// inside it, and a nested call that they cause returns at once through the flag.
void CollectionView::updateRealisation() {
    if (inRealisation_) return;
    inRealisation_ = true;
    ensureLayout();
    const double progress = inTransition_ ? transition_.value() : 1.0;
    const double visibleTop = verticalScrollBar()->value();
    const double visibleBottom = visibleTop + viewport()->height();

    // Which items are visible now.
    struct Wanted {
        IndexPath path;
        // Points at the model held by the snapshot, so snapshot_ must stay in place until this
        // pass is over.
        const CellModelPtr* model;
        QRectF frame;
    };
    std::unordered_map<std::string, Wanted> wanted;
    const int sections = snapshot_ ? snapshot_->numberOfSections() : 0;
    for (int s = 0; s < sections && s < static_cast<int>(geometry_.size()); ++s) {
        const SectionGeometry& g = geometry_[static_cast<std::size_t>(s)];
        if (g.top > visibleBottom || g.top + g.resolved.height < visibleTop) {
            if (!inTransition_) continue;
        }
        const auto& frames = g.resolved.itemFrames;
        // Everything before this position ends above the visible top, by the running maximum built
        // in ensureLayout().
        auto first = std::lower_bound(g.maxBottom.begin(), g.maxBottom.end(), visibleTop);
        for (auto i = static_cast<std::size_t>(first - g.maxBottom.begin()); i < g.byTop.size(); ++i) {
            const int index = g.byTop[i];
            const QRectF& frame = frames[static_cast<std::size_t>(index)];
            // The items come in the order of their tops, so all that follow start lower still.
            if (frame.top() > visibleBottom) break;
            // A short item beside a tall one can lie above the view and is passed over, not the
            // end of the search. An item without a place has an empty frame and so gets no widget
            // here.
            if (frame.bottom() < visibleTop || frame.isEmpty()) continue;
            const IndexPath path{s, index};
            const CellModelPtr* model = snapshot_->item(path);
            if (!model) continue;
            // emplace() keeps the first entry of a key: of two visible items with the same
            // canonical identifier, only the first gets a widget.
            wanted.emplace(keyOf((*model)->identifier), Wanted{path, model, frame});
        }
    }
    // Items moving in a transition stay realised until they arrive, even when their target is out of view.
    if (inTransition_) {
        for (const auto& [key, from] : transitionFrom_) {
            if (wanted.count(key)) continue;
            auto path = snapshot_ ? snapshot_->indexPath(key) : std::nullopt;
            // An item that the new snapshot no longer has is released in the next pass rather than
            // moved.
            if (!path) continue;
            auto frame = frameForItem(*path);
            if (!frame) continue;
            wanted.emplace(key, Wanted{*path, snapshot_->item(*path), *frame});
        }
    }

    // Release what left the visible range.
    for (auto it = realised_.begin(); it != realised_.end();) {
        // A null item means that the widget was deleted elsewhere. Dropping the entry lets the
        // item be made anew below.
        if (!wanted.count(it->first) || !it->second.item) {
            recycle(it->second);
            it = realised_.erase(it);
        } else {
            ++it;
        }
    }

    // Realise, rebind and place.
    for (auto& [key, w] : wanted) {
        auto found = realised_.find(key);
        const CellModelPtr& model = *w.model;
        bool fresh = false;
        bool rebound = false;
        // Swapping the pointer makes the next test take the item as bound already, so neither the
        // provider nor the delegate is called. A new model for an item set up in another
        // appearance fails this test and goes through the full set-up.
        if (found != realised_.end() && found->second.model != model && found->second.model && found->second.item &&
            found->second.appearance == platform::Appearance::current() &&
            showsTheSame(*found->second.item, *found->second.model, *model))
            found->second.model = model;
        if (found == realised_.end() || found->second.model != model) {
            rebound = true;
            CollectionViewItem* reuse = nullptr;
            if (found != realised_.end()) {
                reuse = found->second.item;
                pendingReuse_ = reuse;
                pendingReuseIdentifier_ = found->second.reuseIdentifier;
            }
            CollectionViewItem* made = itemProvider_ ? itemProvider_(*this, w.path, model) : nullptr;
            pendingReuse_ = nullptr;
            // The provider may answer with a different widget or with none. The old one then goes
            // back to its pool, and the new one is entered like that of an item just come into
            // view.
            if (found != realised_.end() && made != reuse) {
                recycle(found->second);
                realised_.erase(found);
                found = realised_.end();
            }
            // No entry is kept, so the provider is asked again on the next pass.
            if (!made) continue;
            if (found == realised_.end()) {
                fresh = true;
                tabOrderDirty_ = true;
                // The model's reuse identifier is stored with the widget, since it names the pool
                // to which recycle() returns it.
                found = realised_.emplace(key, Realised{made, model->cellReuseIdentifier, w.path, model}).first;
            } else {
                found->second.model = model;
            }
            found->second.appearance = platform::Appearance::current();
        }
        Realised& r = found->second;
        r.path = w.path;
        if (rebound) r.item->setProperty(kItemTitleProperty, model->title);
        // Only sets the mark. Taking it off is left to recycle() and refreshSelectionMarks(), so
        // code that removes a key from the selection has to call the latter.
        if (selection_.contains(key)) r.item->setSelected(true);
        QRectF frame = w.frame;
        if (inTransition_) {
            auto from = transitionFrom_.find(key);
            // w.frame is the destination. An item that had no widget before the change has no
            // start frame and stands at its destination from the first step.
            if (from != transitionFrom_.end()) frame = platform::interpolate(from->second, w.frame, progress);
        }
        placeWidget(r.item, frame);
        // Shown only after it is placed, so that a pooled widget does not flash at its former
        // position.
        if (fresh || !r.item->isVisible()) r.item->show();
        // An item set up again from a new model is displayed anew: the page's display-time state (a switch, a
        // chosen option) that the set-up cleared is given back.
        if (rebound && delegate_) delegate_->willDisplayItem(*this, *r.item, w.path);
    }

    // Supplementary views.
    std::map<std::pair<std::string, std::string>, std::pair<int, QRectF>> wantedSupplementaries;
    for (int s = 0; s < sections && s < static_cast<int>(geometry_.size()); ++s) {
        for (const auto& sup : geometry_[static_cast<std::size_t>(s)].resolved.supplementaries) {
            if (sup.frame.bottom() < visibleTop || sup.frame.top() > visibleBottom || sup.frame.isEmpty()) continue;
            wantedSupplementaries[{sup.elementKind, snapshot_->section(s)->identifier}] = {s, sup.frame};
        }
    }
    for (auto it = realisedSupplementaries_.begin(); it != realisedSupplementaries_.end();) {
        auto keep = wantedSupplementaries.find(it->first);
        // The provider sets a view up for a section index. When the same section stands at another
        // index, its view is released and asked for again.
        if (keep == wantedSupplementaries.end() || !it->second.view || keep->second.first != it->second.section) {
            recycleSupplementary(it->second);
            it = realisedSupplementaries_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [key, placement] : wantedSupplementaries) {
        auto found = realisedSupplementaries_.find(key);
        if (found == realisedSupplementaries_.end()) {
            if (!supplementaryProvider_) continue;
            QWidget* view = supplementaryProvider_(*this, key.first, IndexPath{placement.first, 0});
            if (!view) continue;
            // makeSupplementaryView marks the view with its identifier, which names its pool on the way back.
            const std::string reuseIdentifier = view->property("korvelReuseIdentifier").toString().toStdString();
            found = realisedSupplementaries_.emplace(key, RealisedSupplementary{view, reuseIdentifier, placement.first, key.first}).first;
            view->show();
        }
        placeWidget(found->second.view, placement.second);
    }
    inRealisation_ = false;
    updateTabOrder();
    updateFocusRing();
}

void CollectionView::recycleSupplementary(RealisedSupplementary& r) {
    if (!r.view) return;
    // A supplementary may be any QWidget; only those derived from the reusable class have
    // something to reset.
    if (auto* reusable = dynamic_cast<CollectionReusableView*>(r.view.data())) reusable->prepareForReuse();
    r.view->hide();
    auto& pool = supplementaryPool_[{r.kind, r.reuseIdentifier}];
    if (pool.size() < kPoolLimit) pool.push_back(r.view);
    else r.view->deleteLater();
}

// Replaces the data and carries over what is tied to identity. The start frames have to be read
// before snapshot_ changes, as they come from the widgets of the old state. A null snapshot stands
// for an empty list. The delegate is not told about chosen items that vanish here.
void CollectionView::applySnapshot(SnapshotPtr snapshot, bool animated, std::function<void()> completion) {
    if (!snapshot) snapshot = Snapshot::build({});
    // Headers and footers are few: each new snapshot sets the visible ones up again from its own models.
    for (auto& [key, r] : realisedSupplementaries_) recycleSupplementary(r);
    realisedSupplementaries_.clear();
    SnapshotPtr previous = snapshot_;
    const bool canAnimate = animated && previous && isVisible();
    std::unordered_map<std::string, QRectF> from;
    if (canAnimate) {
        SnapshotDiff change = diff(*previous, *snapshot);
        if (!change.isEmpty() && change.changeCount() <= kAnimatedChangeLimit) {
            // Adding the scroll offset turns widget positions into content coordinates, so the
            // start frames stay right if the list scrolls during the move: y 30 at offset 500
            // becomes 530. Reading the widgets and not the layout lets a change that arrives in
            // the middle of a move start from where the items stand.
            for (const auto& [key, r] : realised_)
                if (r.item) from[key] = QRectF(r.item->geometry()).translated(0, verticalScrollBar()->value());
        }
    }
    // Selection follows identity: what vanished leaves it.
    selection_.retain([&snapshot](const std::string& key) { return snapshot->indexPath(key).has_value(); });

    snapshot_ = std::move(snapshot);
    layoutValid_ = false;
    // The pressed item is remembered by index path, which may now name a different item; without
    // it the coming release does nothing.
    pressedPath_.reset();
    // The current item and the anchor follow their identity too.
    if (current_ && !snapshot_->indexPath(*current_)) current_.reset();
    if (anchor_ && !snapshot_->indexPath(*anchor_)) anchor_.reset();
    tabOrderDirty_ = true;
    updateFocusPolicy();
    if (!from.empty()) {
        transitionFrom_ = std::move(from);
        inTransition_ = true;
        // Progress goes to 0 before the range is updated, because that can already run a placing
        // pass, which must find the items at their start and not at their destinations.
        transition_.set(0.0, std::nullopt);
        updateScrollRange();
        transition_.set(1.0, platform::ViewAnimation::easeInOut(kMoveDuration), [this, completion] {
            // The flag and the start frames go before the last pass, which then puts the items at
            // their exact frames and releases those that have moved out of view.
            inTransition_ = false;
            transitionFrom_.clear();
            layoutNow();
            if (completion) completion();
        });
        updateRealisation();
        return;
    }
    // Without a move, the completion runs before applySnapshot() returns; with one, it runs after
    // the last step.
    layoutNow();
    if (completion) completion();
}

// Null does not mean that the path is wrong: an item out of view has no widget. Callers have to
// expect that.
CollectionViewItem* CollectionView::item(const IndexPath& path) const {
    if (!snapshot_) return nullptr;
    const CellModelPtr* model = snapshot_->item(path);
    if (!model) return nullptr;
    auto it = realised_.find(keyOf((*model)->identifier));
    if (it == realised_.end() || !it->second.item) return nullptr;
    return it->second.item;
}

std::optional<IndexPath> CollectionView::indexPath(const CollectionViewItem* item) const {
    for (const auto& [key, r] : realised_)
        if (r.item == item) return r.path;
    return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (const auto& [key, r] : realised_)
        if (r.item) paths.push_back(r.path);
    // The table is keyed by identifier, so its order says nothing about position; sorting gives
    // list order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<CollectionViewItem*> CollectionView::visibleItems() const {
    std::vector<CollectionViewItem*> items;
    for (const IndexPath& path : indexPathsForVisibleItems()) items.push_back(item(path));
    return items;
}

QWidget* CollectionView::supplementaryView(const std::string& kind, int section) const {
    if (!snapshot_ || !snapshot_->section(section)) return nullptr;
    auto it = realisedSupplementaries_.find({kind, snapshot_->section(section)->identifier});
    return it == realisedSupplementaries_.end() ? nullptr : it->second.view.data();
}

// Only items with a widget are tried, which is enough for a point in the viewport. The test uses
// the layout's frame and not the widget's position, so during a transition an item is hit at its
// destination.
std::optional<IndexPath> CollectionView::indexPathForItem(const QPoint& point) const {
    const QPointF content(point.x(), point.y() + verticalScrollBar()->value());
    for (const auto& [key, r] : realised_) {
        if (!r.item) continue;
        auto frame = frameForItem(r.path);
        if (frame && frame->contains(content)) return r.path;
    }
    return std::nullopt;
}

// Gives the frame in content coordinates whether or not the item has a widget. None means a path
// out of range; an item the layout left unplaced gives an empty frame.
std::optional<QRectF> CollectionView::frameForItem(const IndexPath& path) const {
    ensureLayout();
    if (path.section < 0 || path.section >= static_cast<int>(geometry_.size())) return std::nullopt;
    const auto& frames = geometry_[static_cast<std::size_t>(path.section)].resolved.itemFrames;
    if (path.item < 0 || path.item >= static_cast<int>(frames.size())) return std::nullopt;
    return frames[static_cast<std::size_t>(path.item)];
}

std::optional<QRectF> CollectionView::frameForSupplementary(const std::string& kind, int section) const {
    ensureLayout();
    if (section < 0 || section >= static_cast<int>(geometry_.size())) return std::nullopt;
    for (const auto& sup : geometry_[static_cast<std::size_t>(section)].resolved.supplementaries)
        if (sup.elementKind == kind) return sup.frame;
    return std::nullopt;
}

void CollectionView::setSelectable(bool selectable) {
    selectable_ = selectable;
    // Turning selection off empties it without telling the delegate.
    if (!selectable_) deselectAll();
    updateFocusPolicy();
}

std::vector<IndexPath> CollectionView::selectionIndexPaths() const {
    std::vector<IndexPath> paths;
    if (!snapshot_) return paths;
    for (const auto& key : selection_.keys())
        if (auto path = snapshot_->indexPath(key)) paths.push_back(*path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Adds to what is chosen. The delegate is neither asked nor told, and a single choice is not
// enforced, so the caller must keep to one item there.
void CollectionView::selectItems(const std::vector<IndexPath>& paths) {
    if (!snapshot_) return;
    for (const auto& path : paths)
        if (const CellModelPtr* model = snapshot_->item(path)) selection_.add(keyOf((*model)->identifier));
    refreshSelectionMarks();
}

void CollectionView::deselectItems(const std::vector<IndexPath>& paths) {
    if (!snapshot_) return;
    for (const auto& path : paths)
        if (const CellModelPtr* model = snapshot_->item(path)) selection_.remove(keyOf((*model)->identifier));
    refreshSelectionMarks();
}

void CollectionView::deselectAll() {
    selection_.clear();
    refreshSelectionMarks();
}

void CollectionView::refreshSelectionMarks() {
    for (auto& [key, r] : realised_)
        if (r.item) r.item->setSelected(selection_.contains(key));
}

// The marks are updated before the delegate is called, so it finds the items in their new state.
// Where one item replaces another, the removal is reported before the addition. The paths are
// looked up in the current snapshot, which must exist.
void CollectionView::tell(const CollectionSelection::Change& change) {
    if (change.isEmpty()) return;
    refreshSelectionMarks();
    if (!delegate_) return;
    auto paths = [this](const std::vector<std::string>& keys) {
        std::vector<IndexPath> out;
        for (const auto& key : keys)
            if (auto path = snapshot_->indexPath(key)) out.push_back(*path);
        std::sort(out.begin(), out.end());
        return out;
    };
    if (!change.removed.empty()) delegate_->didDeselectItems(*this, paths(change.removed));
    if (!change.added.empty()) delegate_->didSelectItems(*this, paths(change.added));
}

void CollectionView::clickItem(const IndexPath& path, bool extend) {
    if (!selectable_ || !snapshot_) return;
    const CellModelPtr* model = snapshot_->item(path);
    if (!model) return;
    const std::string key = keyOf((*model)->identifier);
    // A plain click on the only chosen item of a single choice goes to the reselection handler and
    // leaves the selection alone. With `extend` it goes on to click(), which may give the item up.
    if (!extend && !selection_.multiple && selection_.size() == 1 && selection_.contains(key)) {
        if (reselectionHandler_) reselectionHandler_(path);
        return;
    }
    // click() calls this only for an item that is not chosen yet, so shouldSelectItems() is not
    // asked when a click removes one.
    tell(selection_.click(key, extend, [&] {
        return delegate_ == nullptr || !delegate_->shouldSelectItems(*this, {path}).empty();
    }));
}

void CollectionView::scrollToItem(const IndexPath& path, ScrollPosition position, bool animated) {
    auto frame = frameForItem(path);
    if (!frame) return;
    // Neither laid out nor resized yet: the height is a default one, not the list's.
    if (!isVisible() && !testAttribute(Qt::WA_Resized)) {
        const CellModelPtr* model = snapshot_ ? snapshot_->item(path) : nullptr;
        // Kept by key and not by path, so that a snapshot applied before the list gets its size
        // cannot redirect it to another item. A later request replaces an earlier one.
        if (model) pendingScroll_.emplace(keyOf((*model)->identifier), position);
        return;
    }
    pendingScroll_.reset();
    const double page = viewport()->height();
    const double current = verticalScrollBar()->value();
    double target = current;
    // With a page of 600 at offset 500, `nearest` moves to 600 for an item from 1150 to 1200 and
    // to 300 for one from 300 to 350; an item wholly in view leaves the offset as it is.
    switch (position) {
        case ScrollPosition::top: target = frame->top(); break;
        case ScrollPosition::bottom: target = frame->bottom() - page; break;
        case ScrollPosition::centeredVertically: target = frame->center().y() - page / 2; break;
        case ScrollPosition::nearest:
            if (frame->top() < current) target = frame->top();
            else if (frame->bottom() > current + page) target = frame->bottom() - page;
            break;
    }
    updateScrollRange();
    setScrollOffset(target, animated);
}

double CollectionView::scrollOffset() const { return verticalScrollBar()->value(); }

void CollectionView::setScrollOffset(double y, bool animated) {
    // An explicit offset overrides a scroll that is still waiting for the list to get its size.
    pendingScroll_.reset();
    updateScrollRange();
    const QScrollBar* bar = verticalScrollBar();
    // Takes care of targets beyond either end: centring an item whose middle is at 20 on a page of
    // 600 asks for -280 and gets 0.
    const double target = std::clamp(y, 0.0, static_cast<double>(bar->maximum()));
    const QPoint point(0, static_cast<int>(std::lround(target)));
    if (animated && isVisible()) {
        animateScroll(point, kScrollDuration);
        return;
    }
    scrollTo(point);
    // Items are placed even when the offset stays the same and no scroll follows from it.
    updateRealisation();
}

void CollectionView::setBottomContentInset(double inset) {
    // The inset adds room to scroll below the last item and moves no frames; a negative one counts
    // as 0.
    bottomInset_ = std::max(0.0, inset);
    updateScrollRange();
}

void CollectionView::resizeEvent(QResizeEvent* event) {
    AnimatingScrollView::resizeEvent(event);
    // Needed for a change of height too: the frames stay, but more or fewer of them are in view.
    // The waiting scroll comes after it, so that it works with the new size.
    layoutNow();
    scrollToPendingItem();
}

void CollectionView::showEvent(QShowEvent* event) {
    AnimatingScrollView::showEvent(event);
    scrollToPendingItem();
}

void CollectionView::scrollToPendingItem() {
    if (!pendingScroll_ || !(isVisible() || testAttribute(Qt::WA_Resized))) return;
    // Taken out before the scroll, which can resize the viewport and come back here. If the item
    // has left the snapshot, the request is dropped.
    const auto [key, position] = *std::exchange(pendingScroll_, std::nullopt);
    if (const auto path = snapshot_ ? snapshot_->indexPath(key) : std::nullopt) scrollToItem(*path, position);
}

// There is no document widget to move, so scrolling means placing the items against the new
// offset.
void CollectionView::scrollContentsBy(int, int) { updateRealisation(); }

void CollectionView::setDrawsContentBase(bool draws) {
    drawsContentBase_ = draws;
    viewport()->update();
}

void CollectionView::paintEvent(QPaintEvent* event) {
    if (!drawsContentBase_) return;
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
}

// A press on an item only remembers and highlights it; the choice changes on release, so that the
// press can still become a drag. A press on empty space clears the choice at once, where it may be
// empty.
void CollectionView::mousePressEvent(QMouseEvent* event) {
    pressedPath_.reset();
    if (event->button() != Qt::LeftButton) return;
    pressPosition_ = event->position().toPoint();
    pressExtends_ = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
    pressModifiers_ = event->modifiers();
    auto path = indexPathForItem(pressPosition_);
    if (!path) {
        if (selectable_ && selection_.allowsEmpty && !selection_.empty()) {
            // Read before the selection is cleared, since the delegate is told these paths
            // afterwards.
            auto previous = selectionIndexPaths();
            deselectAll();
            if (delegate_) delegate_->didDeselectItems(*this, previous);
        }
        return;
    }
    pressedPath_ = path;
    if (!selectable_) return;
    // The keys go on from the item pressed; the ring stays away while the mouse is used.
    focusFromKeyboard_ = false;
    // The second argument is false only for a Shift press in a multiple choice, where the release
    // can select a range from the anchor.
    if (isNavigable(*path)) setCurrentKey(path, !(pressExtends_ && selection_.multiple && (event->modifiers() & Qt::ShiftModifier)));
    updateFocusRing();
    CollectionViewItem* target = item(*path);
    const bool selected = target && target->isSelected();
    const auto state = selected ? CollectionViewItem::HighlightState::forDeselection
                                : CollectionViewItem::HighlightState::forSelection;
    // An empty answer only withholds the highlight; the release still goes ahead and asks its own
    // question.
    std::vector<IndexPath> allowed = delegate_ ? delegate_->shouldChangeItems(*this, {*path}, state)
                                               : std::vector<IndexPath>{*path};
    if (!allowed.empty() && target) target->setHighlightState(state);
}

void CollectionView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedPath_ || !(event->buttons() & Qt::LeftButton)) return;
    // Below the platform's drag distance a small slip of the hand still counts as a click.
    if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) return;
    startDrag();
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedPath_) return;
    const IndexPath path = *pressedPath_;
    pressedPath_.reset();
    if (CollectionViewItem* target = item(path)) target->setHighlightState(CollectionViewItem::HighlightState::none);
    auto under = indexPathForItem(event->position().toPoint());
    // Letting go over another item or over empty space cancels the click.
    if (!under || *under != path) return;
    // Without extended selection, a modifier makes the click a toggle and clickItem() applies the
    // rules. With it, Ctrl or Meta toggles, Shift selects from the anchor, and a plain click
    // leaves this item alone chosen. The modifiers are those of the press, so releasing a key
    // early changes nothing.
    if (!(extendedSelection_ && selection_.multiple && selectable_ && snapshot_)) return clickItem(path, pressExtends_);
    if (pressModifiers_ & (Qt::ControlModifier | Qt::MetaModifier)) return clickItem(path, true);
    if (!snapshot_->item(path)) return;
    const auto anchor = anchorIndexPath();
    if ((pressModifiers_ & Qt::ShiftModifier) && anchor) return selectRange(*anchor, path);
    std::vector<IndexPath> allowed = delegate_ ? delegate_->shouldSelectItems(*this, {path}) : std::vector<IndexPath>{path};
    if (!allowed.empty()) selectOnly(path);
}

void CollectionView::contextMenuEvent(QContextMenuEvent* event) {
    if (!contextMenuHandler_) {
        event->ignore();
        return;
    }
    // The handler also runs for empty space, with no path.
    contextMenuHandler_(indexPathForItem(event->pos()), event->globalPos());
}

void CollectionView::startDrag() {
    auto drags = dragDelegate_.lock();
    if (!drags || !pressedPath_) return;
    std::vector<IndexPath> paths = selectionIndexPaths();
    // Dragging an item outside the choice takes that item alone and leaves the choice as it is.
    if (std::find(paths.begin(), paths.end(), *pressedPath_) == paths.end()) paths = {*pressedPath_};
    const IndexPath pressed = *pressedPath_;
    // Cleared before the delegate is asked, so that the release after a drag, even a refused one,
    // is not taken as a click. Without a drag delegate the method has returned already and the
    // click remains possible.
    pressedPath_.reset();
    if (CollectionViewItem* target = item(pressed)) target->setHighlightState(CollectionViewItem::HighlightState::none);
    if (!drags->canDragItems(*this, paths)) return;
    auto* data = new QMimeData;
    bool any = false;
    // writeItem() stands before the `||`, so that it runs for each path; the other way round, the
    // first success would skip the rest.
    for (const auto& path : paths) any = drags->writeItem(*this, path, *data) || any;
    if (!any) {
        // The drag object takes over the data only in setMimeData() below, so until then it has to
        // be freed here.
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (CollectionViewItem* target = item(pressed)) drag->setPixmap(target->grab());
    drags->draggingSessionWillBegin(*this, QCursor::pos(), paths);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // exec() runs an event loop of its own, in which the drag delegate may be replaced or taken
    // away, so the weak pointer is read again.
    if (auto still = dragDelegate_.lock()) still->draggingSessionEnded(*this, QCursor::pos(), result);
}

// Proposes a target from the pointer's position and lets the drag delegate judge it. No allowed
// action means refusal, as does a missing delegate.
bool CollectionView::passesDropTest(const QDropEvent& event, IndexPath& path, DropOperation& operation) {
    auto drags = dragDelegate_.lock();
    if (!drags) return false;
    auto under = indexPathForItem(event.position().toPoint());
    if (under) {
        path = *under;
        operation = DropOperation::on;
    } else {
        const int sections = snapshot_ ? snapshot_->numberOfSections() : 0;
        // Off the items, the proposal is the place behind the last one: with three sections and
        // five items in the last, it is section 2, item 5. That path names no existing item.
        path = sections ? IndexPath{sections - 1, snapshot_->numberOfItems(sections - 1)} : IndexPath{0, 0};
        operation = DropOperation::before;
    }
    return drags->validateDrop(*this, event, path, operation) != Qt::DropActions{};
}

void CollectionView::dragEnterEvent(QDragEnterEvent* event) {
    IndexPath path;
    DropOperation operation = DropOperation::on;
    if (passesDropTest(*event, path, operation)) event->acceptProposedAction();
    else event->ignore();
}

void CollectionView::dragMoveEvent(QDragMoveEvent* event) {
    IndexPath path;
    DropOperation operation = DropOperation::on;
    if (passesDropTest(*event, path, operation)) event->acceptProposedAction();
    else event->ignore();
}

void CollectionView::dropEvent(QDropEvent* event) {
    IndexPath path;
    DropOperation operation = DropOperation::on;
    auto drags = dragDelegate_.lock();
    // The target is worked out and validated again for the drop itself, because the paths from the
    // move events are not kept.
    if (drags && passesDropTest(*event, path, operation) && drags->acceptDrop(*this, *event, path, operation))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool CollectionView::viewportEvent(QEvent* event) {
    // Qt sends this when a child's size needs change. The pass places the items again, but frames
    // are computed anew only if the layout was invalidated or the width differs.
    if (event->type() == QEvent::LayoutRequest) layoutNow();
    return AnimatingScrollView::viewportEvent(event);
}

}  // namespace korvel
