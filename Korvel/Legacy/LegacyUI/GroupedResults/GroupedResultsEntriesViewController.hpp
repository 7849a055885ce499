#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include <QAbstractItemModel>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"

class QLabel;

namespace korvel {

/// The entries of one group as an item model: the root stands for the group, every other index for a node
/// (column 0 name, check box, icon and path; column 1 size). Nodes the view has seen are kept alive until the
/// next reset, so a tree changed under a view never leaves it with a dangling index.
class GroupedResultsEntriesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using CheckHandler = std::function<void(const GroupedNodePtr&, bool)>;
    explicit GroupedResultsEntriesModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    void setGroup(GroupedNodePtr group);
    const GroupedNodePtr& group() const { return group_; }
    void setCheckHandler(CheckHandler handler) { checkHandler_ = std::move(handler); }
    /// The index of a node shown under the group (invalid for the group and nodes outside it).
    QModelIndex indexOf(const GroupedResultNode* node, int column = 0) const;
    GroupedNodePtr nodeAt(const QModelIndex& index) const;
    void refresh(const GroupedNodeList& nodes);
    void refreshAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    GroupedResultNode* nodeOf(const QModelIndex& index) const;
    const GroupedResultNode* containerOf(const QModelIndex& parent) const;
    void refreshBelow(const QModelIndex& parent);

    GroupedNodePtr group_;
    CheckHandler checkHandler_;
    mutable std::unordered_map<const GroupedResultNode*, GroupedNodePtr> seen_;
};

/// The right pane of the browser: a header with the highlighted group's title and description above an
/// outline of its entries. Expansion lives in the entries, so it survives every reload and change of group.
/// Space previews the selected entry; other keys of a selected entry go to the provider. GUI thread only.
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
    /// Previews the clicked (context-menu) row, or the selected one.
    void togglePreview();
    /// Opens or closes the preview of the selected row.
    void togglePreviewPanel();

    QTreeView* outlineView() const { return outline_; }
    GroupedResultsEntriesModel* entriesModel() const { return model_; }
    GroupResultHeaderView* headerView() const { return header_; }
    QLabel* headerTitle() const { return header_->titleLabel(); }
    QLabel* headerSubtitle() const { return header_->descriptionLabel(); }
    /// Shown in place of the outline for a group with nothing in it.
    QLabel* emptyLabel() const { return empty_; }
    EntryPreviewWindow* previewWindow() const { return preview_; }
    /// The entry the preview shows: the override row when set, else the selected one.
    GroupedNodePtr previewItem() const;
    /// The context menu's items for a row, rebuilt from nothing each time (sub-groups and other rows: none).
    GroupedResultsMenu menuItemsFor(const QModelIndex& index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreExpansion(const QModelIndex& parent);
    void showContextMenu(const QPoint& position);
    void selectionChanged();
    void moveSelection(int step);
    void updatePreview();

    GroupResultHeaderView* header_;
    QTreeView* outline_;
    QLabel* empty_;
    GroupedResultsEntriesModel* model_;
    QPersistentModelIndex previewItemOverride_;
    QPointer<EntryPreviewWindow> preview_;
};

}  // namespace korvel
