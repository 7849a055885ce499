#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"

class QLabel;

namespace korvel {

class GroupedResultEntryItem;

/// The right pane of the browser: a header with the highlighted group's title and description above an
/// outline of its entries on the list engine. Each row is an outline row of the engine, known by its entry's
/// path (an entry without one by its name under its parent's identity); the children of an expanded entry
/// follow it, indented. Expansion lives in the entries, so it survives every reload and change of group.
/// Space previews the chosen entry; Right and Left expand and collapse it; other keys of a chosen entry go to
/// the provider. GUI thread only.
class GroupedResultsEntriesViewController : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const GroupedNodePtr&, bool)> selectionDidChange;
        std::function<void(std::optional<int>)> highlightDidChange;
    };

    explicit GroupedResultsEntriesViewController(QWidget* parent = nullptr);
    ~GroupedResultsEntriesViewController() override;

    std::shared_ptr<GroupedResultsProvider> resultsProvider;
    Callbacks callbacks;

    /// Shows the highlighted group; a full reload rebuilds the rows and restores the remembered expansion.
    void reloadGroup(bool fullReload);
    void reloadAll();
    void reloadItems(const GroupedNodeList& nodes);
    void applyRemoval(const NodeMap<NodeMap<NodeSet>>& removedChildren, const NodeMap<NodeSet>& changedNodes);
    void expand(const GroupedNodePtr& item);
    /// Expands or collapses the entry shown at `row` (nothing for a row without children).
    void setRowExpanded(int row, bool expanded);
    /// Previews the clicked (context-menu) row, or the selected one.
    void togglePreview();
    /// Opens or closes the preview of the selected row.
    void togglePreviewPanel();

    CollectionView* listView() const { return list_; }
    /// The rows shown (the children of expanded entries included).
    int rowCount() const;
    /// The row shown at `row` once the list has realised it; none otherwise.
    GroupedResultEntryItem* entryRow(int row) const;
    /// The entry shown at `row`; none outside the rows.
    GroupedNodePtr nodeAt(int row) const;
    /// The row that shows `node`, if it is shown.
    std::optional<int> rowOf(const GroupedResultNode* node) const;
    bool isRowExpanded(int row) const;
    /// The chosen row (the preview's and the provider's keys' entry).
    std::optional<int> selectedRow() const;
    /// Chooses the row as a click does.
    void selectRow(int row);

    GroupResultHeaderView* headerView() const { return header_; }
    QLabel* headerTitle() const { return header_->titleLabel(); }
    QLabel* headerSubtitle() const { return header_->descriptionLabel(); }
    /// Shown in place of the outline for a group with nothing in it.
    QLabel* emptyLabel() const { return empty_; }
    EntryPreviewWindow* previewWindow() const { return preview_; }
    /// The entry the preview shows: the override row when set, else the selected one.
    GroupedNodePtr previewItem() const;
    /// The context menu's items for a row, rebuilt from nothing each time (sub-groups, no row: none).
    GroupedResultsMenu menuItemsFor(std::optional<int> row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(bool keepScroll = true);
    void showContextMenu(std::optional<IndexPath> path, const QPoint& globalPosition);
    void selectionChanged();
    void moveSelection(int step);
    void updatePreview();
    void toggleExpansion(const GroupedNodePtr& node);
    void tick(const GroupedNodePtr& node);
    /// The entry's icon as first asked for its row.
    const QIcon& iconFor(const std::string& key, const GroupedResultsItem& entry);

    GroupResultHeaderView* header_;
    CollectionView* list_;
    QLabel* empty_;
    CollectionViewDataSource dataSource_;
    GroupedNodePtr group_;  // the group whose entries are shown
    // Each row's icon as first asked of its entry, once the row is shown: an entry may look it up from disk
    // (a file's type) and hand out a new icon object on every call.
    std::unordered_map<std::string, QIcon> icons_;
    std::weak_ptr<GroupedResultNode> previewItemOverride_;
    QPointer<EntryPreviewWindow> preview_;
};

}  // namespace korvel
