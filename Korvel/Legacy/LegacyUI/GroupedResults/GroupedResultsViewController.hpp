#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

class QSplitter;

namespace korvel {

class GroupedResultsEntriesViewController;
class GroupedResultsListViewController;
class SheetViewController;

/// The browser of one feature's grouped results: the group list on the left, the highlighted group's entries
/// on the right, and a delete sheet while anything is ticked. Everything feature-specific comes from the
/// provider, which the browser owns and which knows the browser weakly. GUI thread only.
class GroupedResultsViewController : public QWidget {
    Q_OBJECT
public:
    explicit GroupedResultsViewController(QWidget* parent = nullptr);
    ~GroupedResultsViewController() override;

    const std::shared_ptr<GroupedResultsProvider>& resultsProvider() const { return provider_; }
    /// Storing a provider (not none) configures the browser with it.
    void setResultsProvider(std::shared_ptr<GroupedResultsProvider> provider);
    void configure(std::shared_ptr<GroupedResultsProvider> provider);

    /// The topmost ticked entries of the shown groups, in group order: what a deletion deletes.
    const GroupedNodeList& selectedTopItems() const { return selectedTopItems_; }
    void updateSelectedTopItems();
    void togglePreview();
    void reloadItem(const GroupedNodePtr& node);
    /// Shows, refreshes or hides the delete sheet on the next turn of the event loop.
    void updateDeleteView();
    /// Ticks or unticks the node and everything below it.
    void setSelection(const GroupedNodePtr& node, bool on);
    /// Takes deleted nodes off the trees and the lists; the provider calls it with what it deleted.
    void removeItems(const GroupedNodeList& nodes);
    void reload(bool fullReload);
    /// Clears every tick, in every group (also those a search hides), and closes the sheet.
    void cancelSelection();
    /// While a deletion runs the delete sheet's buttons are off (its Delete reads "Deleting…"); the focus on one
    /// of them goes to the entries, so that it stays in the page.
    void setDeleting(bool deleting);
    bool isDeleting() const { return deleting_; }
    /// Gives the focus back to `control` (the page's control that had it as the page asked a question) once the
    /// question has closed; to the entries while that control is off or gone.
    void returnFocus(QWidget* control);

    /// The highlighted row once `removed` groups leave the state's groups.
    static std::optional<int> highlightedIndexAfterRemoval(const GroupedResultsState& state, const NodeSet& removed);

    GroupedResultsListViewController* groupListViewController() const { return list_; }
    GroupedResultsEntriesViewController* entriesListViewController() const { return entries_; }
    LoginItemDeleteView* deleteView() const { return deleteView_; }
    /// The sheet that shows the delete view, made on first use and kept (none before).
    SheetViewController* sheetViewController() const { return sheet_.get(); }
    bool isSheetPresented() const;
    QSplitter* splitView() const { return split_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void highlightChanged(std::optional<int> row);
    void presentSheet();
    void dismissSheet();
    void balancePanes();

    std::shared_ptr<GroupedResultsProvider> provider_;
    QSplitter* split_;
    GroupedResultsListViewController* list_;
    GroupedResultsEntriesViewController* entries_;
    GroupedNodeList selectedTopItems_;
    // The sheet owns the delete view from its making on, shown or not.
    std::unique_ptr<SheetViewController> sheet_;
    QPointer<LoginItemDeleteView> deleteView_;
    bool deleting_ = false;
};

/// Takes deleted nodes off the trees of `state` and the groups they emptied off its lists, keeping the highlighted
/// row on its group (or on the row that takes its place); what was dropped, for the lists that show them.
DroppedNodes removeFromState(GroupedResultsState& state, const GroupedNodeList& nodes);

}  // namespace korvel
