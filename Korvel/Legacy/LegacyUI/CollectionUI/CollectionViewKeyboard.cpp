// The engine's keys, focus ring and tab order: a current item and an anchor kept apart from the selection.

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionAccessibility.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {

namespace {

// The current item, the anchor and the selection all use this canonical form, so their keys can be
// compared with each other.
std::string keyOf(const std::string& identifier) { return detail::canonicalText(identifier); }

bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

void CollectionView::installKeyboardSupport() {
    installCollectionAccessibility();
    // updateFocusRing and isFocusRingVisible test for null, so they may be called before this has
    // run.
    focusRing_ = new platform::FocusRing(viewport());
}

// Positions are kept as identifiers and resolved against the present snapshot on demand. The
// current item therefore follows its row when a new snapshot moves it, and becomes empty when the
// row is gone.
std::optional<IndexPath> CollectionView::pathOf(const std::optional<std::string>& key) const {
    if (!key || !snapshot_) return std::nullopt;
    return snapshot_->indexPath(*key);
}

std::optional<IndexPath> CollectionView::currentIndexPath() const { return pathOf(current_); }

std::optional<IndexPath> CollectionView::anchorIndexPath() const { return pathOf(anchor_); }

bool CollectionView::isNavigable(const IndexPath& path) const {
    if (!selectable_ || !snapshot_ || !snapshot_->item(path)) return false;
    if (!delegate_) return true;
    // Asks the delegate about this one path, so the keys reach exactly what it would let be
    // selected. The cast is needed because the delegate takes a non-const view.
    return !delegate_->shouldSelectItems(const_cast<CollectionView&>(*this), {path}).empty();
}

std::optional<IndexPath> CollectionView::firstNavigable(bool fromEnd) const {
    if (!snapshot_) return std::nullopt;
    const int sections = snapshot_->numberOfSections();
    for (int k = 0; k < sections; ++k) {
        // Empty sections are passed over. From the end, with sections of 3 and 0 items, section 1
        // yields nothing and the first path tried is {0, 2}.
        const int s = fromEnd ? sections - 1 - k : k;
        const int count = snapshot_->numberOfItems(s);
        for (int j = 0; j < count; ++j) {
            const IndexPath path{s, fromEnd ? count - 1 - j : j};
            if (isNavigable(path)) return path;
        }
    }
    return std::nullopt;
}

// Searches the laid-out frames instead of the index order, so it works for grids as well as lists.
// Pressing Down, an item in the same column with a gap of 50 scores {0, 50, 0} and beats a
// diagonal one with a gap of 10, scored {1, 10, 110}.
std::optional<IndexPath> CollectionView::neighbour(const IndexPath& from, int key) const {
    const auto origin = frameForItem(from);
    if (!origin) return std::nullopt;
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    // Nearest that way: first an item that overlaps the current one across the direction (the same column or
    // row), then the smallest gap, then the smallest offset across.
    struct Score {
        // The defaulted comparison goes through the members in the order of declaration, so
        // reordering them changes which neighbour wins.
        int apart;
        double gap, across;
        auto operator<=>(const Score&) const = default;
    };
    std::optional<std::pair<Score, IndexPath>> best;
    for (int s = 0; s < static_cast<int>(geometry_.size()); ++s) {
        const auto& frames = geometry_[static_cast<std::size_t>(s)].resolved.itemFrames;
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            const IndexPath path{s, i};
            const QRectF& f = frames[static_cast<std::size_t>(i)];
            if (path == from || f.isEmpty()) continue;
            const double gap = vertical ? (forward ? f.top() - origin->bottom() : origin->top() - f.bottom())
                                        : (forward ? f.left() - origin->right() : origin->left() - f.right());
            // Half a point of overlap is tolerated for rounding: a gap of -0.3 still counts as
            // lying that way and is scored as 0.
            if (gap < -0.5) continue;
            const double overlap = vertical ? std::min(f.right(), origin->right()) - std::max(f.left(), origin->left())
                                            : std::min(f.bottom(), origin->bottom()) - std::max(f.top(), origin->top());
            const double across = vertical ? std::abs(f.center().x() - origin->center().x())
                                           : std::abs(f.center().y() - origin->center().y());
            const Score score{overlap > 0.5 ? 0 : 1, std::max(0.0, gap), across};
            // Equal scores keep the earlier item. This test stands before isNavigable so that the
            // delegate is asked just about items that would win.
            if (best && !(score < best->first)) continue;
            if (!isNavigable(path)) continue;
            best = std::make_pair(score, path);
        }
    }
    if (!best) return std::nullopt;
    return best->second;
}

std::optional<IndexPath> CollectionView::pageNeighbour(const IndexPath& from, bool down) const {
    const auto origin = frameForItem(from);
    if (!origin) return std::nullopt;
    const double page = std::max(1, viewport()->height());
    // With a viewport 400 high and the current top at 100, paging down has its limit at 500. Of
    // tops at 300, 480 and 520, the one at 480 is taken.
    const double limit = down ? origin->top() + page : origin->top() - page;
    // The farthest item that way still within a page; with none, the next one.
    std::optional<std::pair<double, IndexPath>> best;
    for (int s = 0; s < static_cast<int>(geometry_.size()); ++s) {
        const auto& frames = geometry_[static_cast<std::size_t>(s)].resolved.itemFrames;
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            const QRectF& f = frames[static_cast<std::size_t>(i)];
            if (f.isEmpty()) continue;
            const bool beyond = down ? f.top() > origin->top() + 0.5 : f.top() < origin->top() - 0.5;
            const bool within = down ? f.top() <= limit : f.top() >= limit;
            // Stays in the current column: an item must share more than half a point of width with
            // the current one.
            const bool overlaps = std::min(f.right(), origin->right()) - std::max(f.left(), origin->left()) > 0.5;
            if (!beyond || !within || !overlaps) continue;
            const double distance = std::abs(f.top() - origin->top());
            if (best && distance <= best->first) continue;
            if (!isNavigable({s, i})) continue;
            best = std::make_pair(distance, IndexPath{s, i});
        }
    }
    if (best) return best->second;
    // Reached when the next item starts more than a page away, as with very tall rows; without
    // this step the key would be stuck.
    return neighbour(from, down ? Qt::Key_Down : Qt::Key_Up);
}

// Reads snapshot_ without a test; keyPressEvent calls it after finding a navigable item, which
// requires a snapshot.
std::optional<IndexPath> CollectionView::typeAheadMatch(const QKeyEvent& event) {
    const auto query = keyboardSearch_.type(event.text(), event.modifiers(), event.timestamp(),
                                            static_cast<std::uint64_t>(QApplication::keyboardInputInterval()));
    if (!query) return std::nullopt;
    // Flattens the sections into one list, because the search works with plain indexes; the found
    // index is turned back into a path at the end.
    std::vector<IndexPath> order;
    for (int s = 0; s < snapshot_->numberOfSections(); ++s)
        for (int i = 0; i < snapshot_->numberOfItems(s); ++i) order.push_back({s, i});
    if (order.empty()) return std::nullopt;
    std::size_t start = 0;
    if (const auto current = currentIndexPath()) {
        start = static_cast<std::size_t>(std::find(order.begin(), order.end(), *current) - order.begin());
        // Starts after the current item when the query asks for a later match. For a last current
        // item, start then equals order.size().
        if (query->pastCurrent) ++start;
    }
    const auto found = CollectionKeyboardSearch::find(
        *query, order.size(), start,
        [&](std::size_t index) -> const QString* {
            const CellModelPtr* model = snapshot_->item(order[index]);
            return model ? &(*model)->title : nullptr;
        },
        [&](std::size_t index) { return isNavigable(order[index]); });
    if (!found) return std::nullopt;
    return order[*found];
}

// A missing path, or one the snapshot lacks, clears the current item. With moveAnchor false the
// anchor stays put, which a growing Shift range depends on.
void CollectionView::setCurrentKey(const std::optional<IndexPath>& path, bool moveAnchor) {
    const CellModelPtr* model = path && snapshot_ ? snapshot_->item(*path) : nullptr;
    std::optional<std::string> key;
    if (model) key = keyOf((*model)->identifier);
    const bool changed = key != current_;
    current_ = key;
    if (moveAnchor) anchor_ = key;
    // Assistive tools are told just on a real change, while the list has the focus and the item
    // has a widget to report.
    if (changed && hasFocus() && QAccessible::isActive() && path) {
        if (CollectionViewItem* shown = item(*path)) {
            QAccessibleEvent focus(shown, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void CollectionView::setCurrentItem(const IndexPath& path) {
    if (!snapshot_ || !snapshot_->item(path)) return;
    // Moves the anchor too, so a later Shift range starts here. The keyboard flag is left as it
    // is, so this call alone does not bring up the ring.
    setCurrentKey(path, true);
    scrollToItem(path, ScrollPosition::nearest);
    updateFocusRing();
}

void CollectionView::selectRange(const IndexPath& from, const IndexPath& to) {
    // The anchor may lie after the target, so the ends are sorted first. From {0, 3} to {2, 1}
    // this covers section 0 from item 3, all of section 1, and items 0 and 1 of section 2.
    const IndexPath low = std::min(from, to);
    const IndexPath high = std::max(from, to);
    std::set<std::string> range;
    for (int s = low.section; s <= high.section; ++s) {
        const int first = s == low.section ? low.item : 0;
        const int last = s == high.section ? high.item : snapshot_->numberOfItems(s) - 1;
        for (int i = first; i <= last; ++i) {
            const IndexPath path{s, i};
            if (isNavigable(path)) range.insert(keyOf((*snapshot_->item(path))->identifier));
        }
    }
    // Replaces the whole selection instead of adding to it, so a range that shrinks drops the
    // items it no longer covers.
    tell(selection_.replace(std::move(range)));
}

// The path must exist in the snapshot, since the model is read without a test.
void CollectionView::selectOnly(const IndexPath& to) {
    tell(selection_.only(keyOf((*snapshot_->item(to))->identifier)));
}

void CollectionView::moveCurrent(const IndexPath& to, Qt::KeyboardModifiers modifiers) {
    // Shift extends just in a list with multiple selection. It is tested before Control below, so
    // with both held the range still grows.
    const bool extend = (modifiers & Qt::ShiftModifier) && selection_.multiple;
    const bool moveOnly = modifiers & Qt::ControlModifier;
    const auto anchor = anchorIndexPath();
    // While a range grows the anchor stays. With the anchor on item 2, Shift+Down from 4 to 5
    // selects 2 to 5, and Shift+Up then gives 2 to 4.
    setCurrentKey(to, !(extend && anchor));
    if (extend && anchor) {
        selectRange(*anchor, to);
    } else if (extend) {
        // Shift without an anchor: the target has just become the anchor, so the range is that
        // single item.
        selectRange(to, to);
    } else if (selectionFollowsCurrent_ && !moveOnly) {
        // In a single-selection list an arrow key acts like a click on the item; with multiple
        // selection it replaces the selection.
        if (!selection_.multiple) clickItem(to);
        else selectOnly(to);
    }
    focusFromKeyboard_ = true;
    // The selection's handlers may have replaced the snapshot; find the item again by its identity.
    if (const auto current = currentIndexPath()) scrollToItem(*current, ScrollPosition::nearest);
    updateFocusRing();
}

void CollectionView::activateCurrent(bool toggle) {
    const auto current = currentIndexPath();
    if (!current || !isNavigable(*current)) return;
    // Set before the click, and the ring is updated after it, because the click's handlers may
    // change what is shown.
    focusFromKeyboard_ = true;
    clickItem(*current, toggle);
    updateFocusRing();
}

void CollectionView::keyPressEvent(QKeyEvent* event) {
    const auto first = firstNavigable(false);
    // With nothing for the keys to reach, even the arrows go to the scroll view, so the list can
    // still be scrolled.
    if (!first) {
        AnimatingScrollView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const auto current = currentIndexPath();
    if (isNavigationKey(key)) {
        // Moving away ends the title being typed, so the next letter starts a new search.
        keyboardSearch_.clear();
        std::optional<IndexPath> to;
        if (key == Qt::Key_Home) to = first;
        else if (key == Qt::Key_End) to = firstNavigable(true);
        else if (!current) to = first;
        else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) to = pageNeighbour(*current, key == Qt::Key_PageDown);
        else to = neighbour(*current, key);
        if (!to) {
            // At an edge, such as Down on the last row, the event is left unaccepted so that Qt
            // offers it to the parent widget.
            event->ignore();
            return;
        }
        moveCurrent(*to, event->modifiers());
        event->accept();
        return;
    }
    // While a title is being typed, Space belongs to the text, as in "New York"; otherwise it
    // activates the item.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Space && !keyboardSearch_.isTyping())) {
        // Space toggles in a multiple-selection list or with Control held. Return and Enter do not
        // toggle.
        activateCurrent(key == Qt::Key_Space && (selection_.multiple || (event->modifiers() & Qt::ControlModifier)));
        event->accept();
        return;
    }
    if (auto match = typeAheadMatch(*event)) {
        // The modifiers are dropped, since the Shift held for a capital letter must not extend the
        // selection.
        moveCurrent(*match, Qt::NoModifier);
        event->accept();
        return;
    }
    if (keyboardSearch_.isTyping() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();  // part of a title being typed that matches nothing (yet)
        return;
    }
    AnimatingScrollView::keyPressEvent(event);
}

void CollectionView::focusInEvent(QFocusEvent* event) {
    AnimatingScrollView::focusInEvent(event);
    switch (event->reason()) {
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
            focusFromKeyboard_ = false;
            break;
        case Qt::ActiveWindowFocusReason:
            // Returning to the window keeps the flag, so the ring comes back if it was there
            // before.
            break;
        default:
            focusFromKeyboard_ = platform::focusCameFromKeyboard(*event);
            break;
    }
    updateFocusRing();
}

std::optional<IndexPath> CollectionView::startingItem() const {
    // The keys start from the selection, else from the first item they can reach.
    for (const IndexPath& path : selectionIndexPaths())
        if (isNavigable(path)) return path;
    return firstNavigable(false);
}

void CollectionView::keyboardUsed() {
    // Without the focus the flag must stay untouched, or the ring could appear for keys used
    // elsewhere.
    if (!hasFocus()) return;
    focusFromKeyboard_ = true;
    updateFocusRing();
}

void CollectionView::focusOutEvent(QFocusEvent* event) {
    AnimatingScrollView::focusOutEvent(event);
    // A popup such as a menu takes the focus for a while, so it does not count as leaving the
    // list.
    if (event->reason() != Qt::PopupFocusReason) platform::focusLeaves(this, focusFromKeyboard_);
    keyboardSearch_.clear();
    updateFocusRing();
}

bool CollectionView::isFocusRingVisible() const { return focusRing_ && !focusRing_->isHidden(); }

void CollectionView::updateFocusRing() {
    if (!focusRing_) return;
    // The pointer used anywhere (a page beside the list, the toolbar) ends the keyboard's ring here too: the press
    // is watched for only while the ring is the keyboard's.
    if (focusFromKeyboard_) {
        platform::onNextPointerPress(this, [this] {
            // The flag may have been cleared since the watch was set. The call below then takes
            // the other branch, which ends the watch.
            if (!focusFromKeyboard_) return;
            focusFromKeyboard_ = false;
            updateFocusRing();
        });
    } else {
        platform::forgetPointerPress(this);
    }
    auto path = currentIndexPath();
    // A list with the focus always has a place for the keys: the one given when the focus came, or, where that
    // vanished or the rows came after the focus, the start again.
    if (!path && hasFocus() && (path = startingItem())) setCurrentKey(path, true);
    CollectionViewItem* shown = path ? item(*path) : nullptr;
    // The ring needs a visible widget, the focus and the keyboard as last input; if one is missing
    // it is hidden.
    if (!shown || !shown->isVisible() || !hasFocus() || !focusFromKeyboard_) {
        focusRing_->hide();
        return;
    }
    focusRing_->showAround(shown->geometry());
}

void CollectionView::updateFocusPolicy() {
    // A list whose items the keys cannot reach leaves the focus to the controls inside its items.
    setFocusPolicy(firstNavigable(false) ? Qt::StrongFocus : Qt::NoFocus);
}

void CollectionView::updateTabOrder() {
    if (!tabOrderDirty_) return;
    // Cleared before the work, so repeated calls cost nothing until something marks the order
    // dirty again.
    tabOrderDirty_ = false;
    std::vector<QWidget*> chain;
    for (const IndexPath& path : indexPathsForVisibleItems()) {
        CollectionViewItem* shown = item(path);
        if (!shown) continue;
        struct Control {
            int row, x;
            QWidget* widget;
        };
        std::vector<Control> controls;
        for (QWidget* w : shown->findChildren<QWidget*>()) {
            // Skips controls that Tab does not stop at, those that pass their focus to a proxy,
            // and those in another window, which Qt cannot chain with these.
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || w->window() != shown->window()) continue;
            // Uses the left edge at half height, so controls of different heights on one line
            // still compare as neighbours.
            const QPoint at = w->mapTo(shown, QPoint(0, w->height() / 2));
            // Integer division makes the rows: middles at 14 and 22 both give row 1 and are
            // ordered by x, while 25 gives row 2.
            controls.push_back({at.y() / 12, at.x(), w});  // reading order: rows of 12 points, then left to right
        }
        std::stable_sort(controls.begin(), controls.end(),
                         [](const Control& a, const Control& b) { return std::pair(a.row, a.x) < std::pair(b.row, b.x); });
        for (const auto& control : controls) chain.push_back(control.widget);
    }
    // Links each control to the one before it, across item borders; a chain of none or one needs
    // no link.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace korvel
