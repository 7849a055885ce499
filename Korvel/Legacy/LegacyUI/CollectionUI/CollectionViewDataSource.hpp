#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

/// Items of outline rows that show their depth.
class IndentableViewItem {
public:
    virtual ~IndentableViewItem() = default;
    virtual double indentationInset() const = 0;
    virtual void setIndentationLevel(int level) = 0;
};

/// Items of outline rows that can be expanded.
class ExpandableOutlineItem {
public:
    virtual ~ExpandableOutlineItem() = default;
    virtual bool hasChildren() const = 0;
    virtual void setHasChildren(bool hasChildren) = 0;
    std::function<void(bool)> expansionChanged;
};

/// The one object through which a page puts its sections on screen: it builds a snapshot of the sections on its
/// serial "Collection Update Queue", publishes it to the engine on the GUI thread (so that every GUI-thread
/// reader sees one complete snapshot), makes and configures the items and supplementary views the engine asks
/// for, hands each section's layout the section it lays out, and routes display, selection and highlight
/// events to the cell models. Applies take effect in the order they were made.
class CollectionViewDataSource : public CollectionViewDelegate {
public:
    CollectionViewDataSource();
    ~CollectionViewDataSource() override;
    CollectionViewDataSource(const CollectionViewDataSource&) = delete;
    CollectionViewDataSource& operator=(const CollectionViewDataSource&) = delete;

    /// Once, on the GUI thread, before the first apply. Without the sectioned layout every section is a flow of
    /// 200 by 500 items.
    void setup(CollectionView& view, bool useCompositionalLayout = true);
    bool isSetUp() const { return view_ != nullptr; }
    CollectionView* collectionView() const { return view_; }

    /// From any thread; returns at once. The completion runs on the GUI thread once the snapshot is shown. A
    /// data source destroyed meanwhile does nothing more (no completion). Before setup: a programming error.
    void apply(std::vector<SectionPtr> sections, bool animated = false, std::function<void()> completion = {});
    /// On the GUI thread: builds the snapshot here and shows it before returning, for a list whose owner reads
    /// what it shows in the same turn (a browser that acts on its chosen row). An apply still under way from
    /// before is dropped when it arrives (its completion still runs): the later request wins.
    void applyNow(std::vector<SectionPtr> sections, bool animated = false);
    void setExpanded(const OutlineModelPtr& row, bool expanded, bool animated);
    /// Marks an outline row as selected; shows the next time its item is made.
    void setSelected(const OutlineModelPtr& row, bool selected);
    std::vector<CellModelPtr> selectedItems() const;

    /// The snapshot shown now (GUI thread).
    const SnapshotPtr& currentSnapshot() const { return currentSnapshot_; }
    /// The sections of the last apply that was shown.
    const std::vector<SectionPtr>& sections() const { return sections_; }
    /// The cell model shown at a path, from the shown snapshot (outline children included); null when none.
    CellModelPtr cellModel(const IndexPath& path) const;

    bool flushStaticCache = false;
    bool momentarySelection = true;
    /// False: each cell model keeps one item of its own (no reuse).
    bool reuseEnabled() const { return reuseEnabled_; }
    void setReuseEnabled(bool enabled);
    /// The engine asks the drag delegate itself; one given before setup is handed over at setup.
    void setDragDelegate(std::weak_ptr<CollectionViewDragDelegate> delegate);

    // CollectionViewDelegate
    void willDisplayItem(CollectionView& view, CollectionViewItem& item, const IndexPath& path) override;
    void didSelectItems(CollectionView& view, const std::vector<IndexPath>& paths) override;
    void didDeselectItems(CollectionView& view, const std::vector<IndexPath>& paths) override;
    std::vector<IndexPath> shouldSelectItems(CollectionView& view, const std::vector<IndexPath>& paths) override;
    std::vector<IndexPath> shouldChangeItems(CollectionView& view, const std::vector<IndexPath>& paths,
                                             CollectionViewItem::HighlightState state) override;

    /// The supplementary view the engine would get for a kind at a path (exposed for tests).
    QWidget* provideSupplementaryForTesting(CollectionView& view, const std::string& kind, const IndexPath& path) {
        return provideSupplementary(view, kind, path);
    }

private:
    struct Token {
        CollectionViewDataSource* owner;
    };

    CollectionViewItem* provideItem(CollectionView& view, const IndexPath& path, const CellModelPtr& model);
    QWidget* provideSupplementary(CollectionView& view, const std::string& kind, const IndexPath& path);
    LayoutSection provideLayout(int section, const LayoutEnvironment& environment) const;
    void show(std::uint64_t request, const SnapshotPtr& snapshot, std::vector<SectionPtr> sections, bool animated,
              std::function<void()> completion);
    void emptyStaticCache();

    platform::DispatchQueue updateQueue_{"Collection Update Queue"};
    QPointer<CollectionView> view_;
    bool compositional_ = true;
    SnapshotPtr currentSnapshot_;
    std::vector<SectionPtr> sections_;
    std::map<std::string, OutlineModelPtr> selectedOutlineItems_;  // canonical identifier -> row
    std::map<std::string, QPointer<CollectionViewItem>> staticCellCache_;
    bool reuseEnabled_ = true;
    std::weak_ptr<CollectionViewDragDelegate> dragDelegate_;
    std::atomic<std::uint64_t> requests_{0};  // applies asked for, numbered in order
    std::uint64_t shownRequest_ = 0;          // the number of the apply shown (GUI thread)
    std::shared_ptr<Token> token_;  // last: gone before the queue drains in destruction
};

}  // namespace korvel
