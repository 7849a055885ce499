#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <QImage>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QLineEdit;

namespace korvel {

namespace items {
class GroupResultViewItem;
}

/// The left pane of the browser: a search field (shown only when the provider offers search), then one row
/// per group of the provider's state (title, item count, size, icon, three-state check box) on the list
/// engine, each known by its group's identifier. Row r of the list is row r + 1 of the browser's numbering,
/// whose row 0 is the search row. The list keeps no results of its own and changes no state: highlights and
/// ticks are reported through the callbacks. GUI thread only.
class GroupedResultsListViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;
    struct Callbacks {
        std::function<void(const GroupedNodePtr&, bool)> selectionDidChange;
        /// A row in the browser's numbering (1 is the first group).
        std::function<void(std::optional<int>)> highlightDidChange;
    };

    explicit GroupedResultsListViewController(QWidget* parent = nullptr);
    ~GroupedResultsListViewController() override;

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
    CollectionView* collectionView() const { return list_; }
    /// The group rows shown.
    int rowCount() const;
    /// The row of group `row` (0 is the first group) once the list has realised it; none otherwise.
    items::GroupResultViewItem* groupRow(int row) const;
    /// The group shown at a row of the list (0 is the first group); none outside them.
    GroupedNodePtr groupAt(int row) const;

    /// What the row of a group says under its title: how many entries it holds, or that there is nothing.
    static QString countText(const GroupedResultNode& group);
    /// The entries a group holds, looking through sub-groups (the uninstaller's categories, the cleaner's bundles),
    /// which stand for entries rather than being one. A group without any takes no tick.
    static std::size_t entryCount(const GroupedResultNode& group);

signals:
    void disappeared();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchTextChanged(const QString& text);
    void showContextMenu(const QPoint& globalPosition);
    void tick(const GroupedNodePtr& group);

    std::shared_ptr<GroupedResultsProvider> provider_;
    QLineEdit* searchField_;
    CollectionView* list_;
    CollectionViewDataSource dataSource_;
    GroupedNodeList shown_;  // the groups of the rows, in order
    std::unordered_map<std::string, std::optional<QImage>> images_;  // group identifier -> its drawn picture
    bool aligning_ = false;
};

}  // namespace korvel
