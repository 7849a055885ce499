#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionKeyboardSearch.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionSelection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/ReusableView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

class QMimeData;
class QDropEvent;
class QKeyEvent;

namespace platform {
class FocusRing;
}

namespace korvel {

class CollectionView;

/// Where a drop lands relative to the item at the proposed path.
enum class DropOperation { on, before };

/// What the engine asks and tells about its items. Every method has a neutral default.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void willDisplayItem(CollectionView&, CollectionViewItem&, const IndexPath&) {}
    virtual void didEndDisplayingItem(CollectionView&, CollectionViewItem&, const IndexPath&) {}
    /// User selection only; programmatic selection tells nothing.
    virtual void didSelectItems(CollectionView&, const std::vector<IndexPath>&) {}
    virtual void didDeselectItems(CollectionView&, const std::vector<IndexPath>&) {}
    /// The paths that may become selected.
    virtual std::vector<IndexPath> shouldSelectItems(CollectionView&, const std::vector<IndexPath>& paths) { return paths; }
    /// The paths that may change to `state` (the press highlight).
    virtual std::vector<IndexPath> shouldChangeItems(CollectionView&, const std::vector<IndexPath>& paths,
                                                     CollectionViewItem::HighlightState) {
        return paths;
    }
};

/// Answers every drag-and-drop question of a collection. Without one nothing drags and every drop is refused.
class CollectionViewDragDelegate {
public:
    virtual ~CollectionViewDragDelegate() = default;
    virtual bool canDragItems(CollectionView& view, const std::vector<IndexPath>& paths) = 0;
    /// Adds the item's data to the drag; false: the item contributes nothing.
    virtual bool writeItem(CollectionView& view, const IndexPath& path, QMimeData& data) = 0;
    virtual bool acceptDrop(CollectionView& view, const QDropEvent& event, const IndexPath& path, DropOperation op) = 0;
    /// The allowed actions for a drop; may change the proposed path and operation.
    virtual Qt::DropActions validateDrop(CollectionView& view, const QDropEvent& event, IndexPath& path,
                                         DropOperation& op) = 0;
    virtual void draggingSessionWillBegin(CollectionView& view, const QPoint& point, const std::vector<IndexPath>& paths) = 0;
    virtual void draggingSessionEnded(CollectionView& view, const QPoint& point, Qt::DropAction action) = 0;
};

/// The list engine of the pages: a scrolling widget that places item widgets from an immutable snapshot.
///
/// - Only the items and supplementary views inside the visible rectangle are realised; an item leaving it goes
///   to a small free pool per reuse identifier and is rebound to the next item of that class that appears.
/// - Geometry comes from each section's layout description, resolved once per width and snapshot; scrolling
///   only looks up the visible range.
/// - A new snapshot is diffed by identifier: kept items keep their widgets (and are set up again when their
///   model object was replaced), vanished ones go back to the pool, new ones are made when visible. With
///   `animated`, a small change moves the kept items to their new places; large changes jump.
/// - Selection is kept by identifier and survives reordering; a vanished item leaves the selection.
/// - It is the pages' scroll view (`AnimatingScrollView`): the items are its content, program scrolls may
///   animate on the one clock, and it can refuse the wheel (`setScrollEnabled`).
/// GUI thread only.
class CollectionView : public AnimatingScrollView {
public:
    using ItemProvider = std::function<CollectionViewItem*(CollectionView&, const IndexPath&, const CellModelPtr&)>;
    using SupplementaryProvider = std::function<QWidget*(CollectionView&, const std::string& kind, const IndexPath&)>;
    using SectionLayoutProvider = std::function<LayoutSection(int section, const LayoutEnvironment&)>;
    using ContextMenuHandler = std::function<void(std::optional<IndexPath>, const QPoint& globalPosition)>;
    enum class ScrollPosition { top, centeredVertically, bottom, nearest };

    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    // Reuse registry: the factory stands for the interface file named after the class. Registering again
    // replaces the factory and keeps what is pooled.
    void registerItem(const std::string& reuseIdentifier, ViewFactory factory);
    void registerSupplementary(ReusableViewKind kind, const std::string& reuseIdentifier, ViewFactory factory);
    bool isItemRegistered(const std::string& reuseIdentifier) const { return itemFactories_.count(reuseIdentifier) > 0; }
    /// A pooled or new item for the identifier (the engine owns it); null when the identifier is not registered.
    CollectionViewItem* makeItem(const std::string& reuseIdentifier, const IndexPath& path);
    QWidget* makeSupplementaryView(const std::string& kind, const std::string& reuseIdentifier, const IndexPath& path);

    void setItemProvider(ItemProvider provider) { itemProvider_ = std::move(provider); }
    void setSupplementaryProvider(SupplementaryProvider provider) { supplementaryProvider_ = std::move(provider); }
    void setSectionLayoutProvider(SectionLayoutProvider provider);
    void setDelegate(CollectionViewDelegate* delegate) { delegate_ = delegate; }
    CollectionViewDelegate* delegate() const { return delegate_; }
    /// Held weakly; none: nothing drags and drops are refused.
    void setDragDelegate(std::weak_ptr<CollectionViewDragDelegate> delegate) { dragDelegate_ = std::move(delegate); }
    std::shared_ptr<CollectionViewDragDelegate> dragDelegate() const { return dragDelegate_.lock(); }

    /// Shows `snapshot` (GUI thread). `completion` runs once the new geometry is in place (after the animation).
    void applySnapshot(SnapshotPtr snapshot, bool animated, std::function<void()> completion = {});
    const SnapshotPtr& snapshot() const { return snapshot_; }
    /// Recomputes the geometry on the next layout pass (for example after the sizes that models estimate changed).
    void invalidateLayout();

    // Lookups.
    CollectionViewItem* item(const IndexPath& path) const;
    std::optional<IndexPath> indexPath(const CollectionViewItem* item) const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::vector<CollectionViewItem*> visibleItems() const;
    QWidget* supplementaryView(const std::string& kind, int section) const;
    std::optional<IndexPath> indexPathForItem(const QPoint& viewportPoint) const;
    /// The frame of an item in content coordinates (none: no such item).
    std::optional<QRectF> frameForItem(const IndexPath& path) const;
    std::optional<QRectF> frameForSupplementary(const std::string& kind, int section) const;
    double contentHeight() const;
    /// Widgets the engine has made so far (realised and pooled): what scrolling costs in memory.
    int createdWidgetCount() const { return createdWidgets_; }

    // Selection.
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool allowsMultipleSelection() const { return selection_.multiple; }
    void setAllowsMultipleSelection(bool multiple) { selection_.multiple = multiple; }
    bool allowsEmptySelection() const { return selection_.allowsEmpty; }
    void setAllowsEmptySelection(bool allows) { selection_.allowsEmpty = allows; }
    /// With a multiple selection, clicks choose as in the desktop's file lists: a plain click chooses only the
    /// item clicked, Ctrl (or Meta) adds or removes it, Shift chooses the range from the anchor. Off: every click
    /// adds or removes its item.
    bool usesExtendedSelection() const { return extendedSelection_; }
    void setUsesExtendedSelection(bool extended) { extendedSelection_ = extended; }
    std::vector<IndexPath> selectionIndexPaths() const;
    /// Programmatic: no delegate calls.
    void selectItems(const std::vector<IndexPath>& paths);
    void deselectItems(const std::vector<IndexPath>& paths);
    void deselectAll();
    /// What a click on `path` does (also used by the mouse handling): highlight filter, select or deselect
    /// under the selection rules, and the delegate calls. `extend`: the modifier that adds to the selection.
    /// A plain click on the one chosen item changes nothing and goes to the reselection handler.
    void clickItem(const IndexPath& path, bool extend = false);
    /// Hears a plain click (or Return) on an item that is already the single choice: a sidebar goes back to
    /// the top of its page.
    void setReselectionHandler(std::function<void(const IndexPath&)> handler) { reselectionHandler_ = std::move(handler); }

    // Keyboard. The current item is where the keys act; the anchor is where a Shift-extended selection starts.
    // Both follow their item's identifier across applies and are dropped when it vanishes; while the list has the
    // focus there is always a current item where the keys can reach one (the first chosen, else the first), so the
    // first key acts on the row the ring marks. Only items that could
    // become selected (the delegate's should-select) are reached by the keys; a list without any takes no focus,
    // and Tab goes through the controls of its items in reading order instead.
    //
    // Up/Down (and Left/Right in a grid) move to the nearest item that way, Home/End to the first and last,
    // Page Up/Down by a page; typing letters moves to the next item whose title starts with them. Shift extends
    // the selection from the anchor where the list allows more than one; Ctrl moves without selecting. Return,
    // Enter and Space activate the current item as a click does (Space toggles it in a multiple selection). A
    // focus ring in the accent colour marks the current item while the list has the focus from the keyboard.
    std::optional<IndexPath> currentIndexPath() const;
    std::optional<IndexPath> anchorIndexPath() const;
    /// Makes `path` the current item and the anchor and scrolls it into view; the selection stays as it is.
    void setCurrentItem(const IndexPath& path);
    /// True: moving with the keys selects the item moved to, as a click would (a sidebar); false: the keys move
    /// the current item and Return or Space acts on it.
    void setSelectionFollowsCurrentItem(bool follows) { selectionFollowsCurrent_ = follows; }
    bool selectionFollowsCurrentItem() const { return selectionFollowsCurrent_; }
    /// A key that the list's owner handled for the current item (a filter that ticks it): the ring shows, as for
    /// the list's own keys.
    void keyboardUsed();
    /// Whether the keys can reach `path`.
    bool isNavigable(const IndexPath& path) const;
    /// The focus ring is drawn (the list has the focus, it came from the keyboard, the current item is shown).
    bool isFocusRingVisible() const;
    platform::FocusRing* focusRing() const { return focusRing_; }

    // Scrolling.
    /// Programmatic scrolls may animate (0.3 s, ease in-out); each step lays out at once. A user's scroll or a new
    /// programmatic one takes over from a running animation. A list that has never had a size of its own (made,
    /// not yet laid out or shown) scrolls to the item once it has one: a scroll made against its provisional
    /// height would stay when the real one comes and leave the first rows under the top edge.
    void scrollToItem(const IndexPath& path, ScrollPosition position = ScrollPosition::nearest, bool animated = false);
    double scrollOffset() const;
    void setScrollOffset(double y, bool animated = false);
    /// Extra space after the content (a sheet over the bottom of the page).
    void setBottomContentInset(double inset);
    double bottomContentInset() const { return bottomInset_; }

    void setContextMenuHandler(ContextMenuHandler handler) { contextMenuHandler_ = std::move(handler); }

    /// True: the rows lie on the palette's text base (a list of found files beside the page), drawn at paint
    /// time so it follows the appearance; false (the default): on the page itself.
    void setDrawsContentBase(bool draws);
    bool drawsContentBase() const { return drawsContentBase_; }

    /// False: items leaving the visible range are only hidden, never handed to another cell (their owner keeps
    /// one item per cell model).
    void setRecyclesItems(bool recycles) { recycles_ = recycles; }
    bool recyclesItems() const { return recycles_; }

    /// Lays out and realises now what a layout pass would (tests and benchmarks).
    void layoutNow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct SectionGeometry {
        double top = 0;
        ResolvedSection resolved;
        std::vector<int> byTop;          // item indexes sorted by frame top
        std::vector<double> maxBottom;   // running maximum of bottoms along byTop
    };
    struct Realised {
        QPointer<CollectionViewItem> item;
        std::string reuseIdentifier;
        IndexPath path;
        CellModelPtr model;
        platform::Appearance appearance;  // the one the item was set up in
    };
    struct RealisedSupplementary {
        QPointer<QWidget> view;
        std::string reuseIdentifier;
        int section = 0;
        std::string kind;
    };

    void ensureLayout() const;
    void updateScrollRange();
    void updateRealisation();
    void recycle(Realised& realised);
    void recycleSupplementary(RealisedSupplementary& realised);
    void placeWidget(QWidget* widget, const QRectF& contentFrame) const;
    void refreshSelectionMarks();
    /// Marks the items anew and tells the delegate what the user's change removed, then what it added.
    void tell(const CollectionSelection::Change& change);
    bool passesDropTest(const QDropEvent& event, IndexPath& path, DropOperation& operation);
    void startDrag();

    // Keyboard (CollectionViewKeyboard.cpp).
    void installKeyboardSupport();
    std::optional<IndexPath> pathOf(const std::optional<std::string>& key) const;
    std::optional<IndexPath> firstNavigable(bool fromEnd) const;
    std::optional<IndexPath> neighbour(const IndexPath& from, int key) const;
    std::optional<IndexPath> pageNeighbour(const IndexPath& from, bool down) const;
    std::optional<IndexPath> typeAheadMatch(const QKeyEvent& event);
    void moveCurrent(const IndexPath& to, Qt::KeyboardModifiers modifiers);
    void selectRange(const IndexPath& from, const IndexPath& to);
    void selectOnly(const IndexPath& path);
    void activateCurrent(bool toggle);
    void setCurrentKey(const std::optional<IndexPath>& path, bool moveAnchor);
    void updateFocusPolicy();
    void updateFocusRing();
    void scrollToPendingItem();
    std::optional<IndexPath> startingItem() const;
    void updateTabOrder();

    std::unordered_map<std::string, ViewFactory> itemFactories_;
    std::map<std::pair<std::string, std::string>, ViewFactory> supplementaryFactories_;  // (kind, identifier)
    std::unordered_map<std::string, std::vector<QPointer<CollectionViewItem>>> itemPool_;
    std::map<std::pair<std::string, std::string>, std::vector<QPointer<QWidget>>> supplementaryPool_;
    CollectionViewItem* pendingReuse_ = nullptr;  // an item kept across an apply, handed back by makeItem
    std::string pendingReuseIdentifier_;
    int createdWidgets_ = 0;

    ItemProvider itemProvider_;
    SupplementaryProvider supplementaryProvider_;
    SectionLayoutProvider sectionLayoutProvider_;
    CollectionViewDelegate* delegate_ = nullptr;
    std::weak_ptr<CollectionViewDragDelegate> dragDelegate_;
    ContextMenuHandler contextMenuHandler_;
    std::function<void(const IndexPath&)> reselectionHandler_;

    SnapshotPtr snapshot_;
    mutable std::vector<SectionGeometry> geometry_;
    mutable bool layoutValid_ = false;
    mutable double layoutWidth_ = -1;
    mutable double contentHeight_ = 0;

    std::unordered_map<std::string, Realised> realised_;  // canonical identifier -> item
    std::map<std::pair<std::string, std::string>, RealisedSupplementary> realisedSupplementaries_;  // (kind, section id)
    CollectionSelection selection_;  // canonical identifiers and the rules of choosing

    // The animation of a small change: kept items move from where they were shown.
    platform::AnimatedValue<double> transition_{1.0};
    std::unordered_map<std::string, QRectF> transitionFrom_;  // content frames at the start
    bool inTransition_ = false;

    bool selectable_ = true;
    bool extendedSelection_ = false;
    Qt::KeyboardModifiers pressModifiers_;
    double bottomInset_ = 0;
    // The item a scroll was asked for before the list had a size (canonical identifier), and where it goes.
    std::optional<std::pair<std::string, ScrollPosition>> pendingScroll_;
    bool inRealisation_ = false;
    bool placingScrollBar_ = false;  // giving the as-needed scroll bar its place in this turn
    bool recycles_ = true;
    bool drawsContentBase_ = false;

    std::optional<std::string> current_;  // canonical identifiers
    std::optional<std::string> anchor_;
    bool selectionFollowsCurrent_ = false;
    bool focusFromKeyboard_ = false;
    platform::FocusRing* focusRing_ = nullptr;
    CollectionKeyboardSearch keyboardSearch_;
    bool tabOrderDirty_ = true;

    std::optional<IndexPath> pressedPath_;
    QPoint pressPosition_;
    bool pressExtends_ = false;
};

}  // namespace korvel
