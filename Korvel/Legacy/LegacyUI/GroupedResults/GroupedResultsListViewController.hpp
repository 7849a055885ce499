#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractListModel>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QLineEdit;
class QListView;

namespace korvel {

/// The groups of a state as list rows (title, item count, size, icon, three-state check box). Row r of this
/// model is row r + 1 of the browser's numbering, whose row 0 is the search row.
class GroupedResultsGroupsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int sizeTextRole = Qt::UserRole + 1;
    static constexpr int rowHeight = 64;
    using CheckHandler = std::function<void(const GroupedNodePtr&, bool)>;

    explicit GroupedResultsGroupsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setGroups(GroupedNodeList groups);
    const GroupedNodeList& groups() const { return groups_; }
    void setCheckHandler(CheckHandler handler) { checkHandler_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    GroupedNodeList groups_;
    CheckHandler checkHandler_;
};

/// The left pane of the browser: a search field (shown only when the provider offers search), then one row
/// per group of the provider's state. The list keeps no results of its own and changes no state: highlights
/// and ticks are reported through the callbacks. GUI thread only.
class GroupedResultsListViewController : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const GroupedNodePtr&, bool)> selectionDidChange;
        /// A row in the browser's numbering (1 is the first group).
        std::function<void(std::optional<int>)> highlightDidChange;
    };

    explicit GroupedResultsListViewController(QWidget* parent = nullptr);

    Callbacks callbacks;
    const std::shared_ptr<GroupedResultsProvider>& resultsProvider() const { return provider_; }
    /// Shows and enables the search field exactly when the provider offers search.
    void setResultsProvider(std::shared_ptr<GroupedResultsProvider> provider);

    /// Rebuilds the rows from the provider's state, then aligns the selection with its highlighted row.
    void reloadData(bool animated = false, std::function<void()> completion = {});
    void selectHighlightedGroup();
    /// The context menu's items for the selected row, rebuilt from nothing each time.
    GroupedResultsMenu menuItems() const;

    QLineEdit* searchField() const { return searchField_; }
    QListView* collectionView() const { return list_; }
    GroupedResultsGroupsModel* groupsModel() const { return model_; }

signals:
    void disappeared();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void searchTextChanged(const QString& text);
    void showContextMenu(const QPoint& position);

    std::shared_ptr<GroupedResultsProvider> provider_;
    QLineEdit* searchField_;
    QListView* list_;
    GroupedResultsGroupsModel* model_;
    bool aligning_ = false;
};

}  // namespace korvel
