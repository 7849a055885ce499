/*
 * Couples a group list and an entries pane to the state of one provider, and brings up a delete
 * sheet from the ticks. A new highlight is written to the state first, then both panes are brought
 * in line with it. Ticks and removals change the nodes, redraw the panes and then recompute
 * selectedTopItems_, which decides whether the sheet shows. The sheet work itself runs on later
 * turns of the event loop. Until configure has stored a provider there is no state to work on.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"

namespace korvel {

namespace {
constexpr int listMinimumWidth = 340;
constexpr int listMaximumWidth = 500;
constexpr double entriesShare = 1.2;  // the entries pane is at least this many times the list's width
}  // namespace

GroupedResultsViewController::GroupedResultsViewController(QWidget* parent)
    : QWidget(parent), split_(new QSplitter(Qt::Horizontal, this)), list_(new GroupedResultsListViewController),
      entries_(new GroupedResultsEntriesViewController) {
    setObjectName("GroupedResultsViewController");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split_);
    // Both panes are made without a parent; adding them to the splitter makes it their parent and
    // so their owner.
    split_->addWidget(list_);
    split_->addWidget(entries_);
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    list_->setMinimumWidth(listMinimumWidth);
    list_->setMaximumWidth(listMaximumWidth);
    // The divider does not move: the panes keep the proportions the browser gives them.
    split_->handle(1)->setEnabled(false);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);

    // The callbacks hold a guarded pointer, which turns null once the browser is destroyed.
    QPointer<GroupedResultsViewController> self(this);
    list_->callbacks.highlightDidChange = [self](std::optional<int> row) {
        if (self) self->highlightChanged(row);
    };
    // One handler serves both panes: setSelection tells a group from an entry by the node itself.
    auto select = [self](const GroupedNodePtr& node, bool on) {
        if (self) self->setSelection(node, on);
    };
    list_->callbacks.selectionDidChange = select;
    entries_->callbacks.selectionDidChange = select;
    // hideEvent makes the same call, so the provider may be told more than once that the page went
    // away.
    connect(list_, &GroupedResultsListViewController::disappeared, this, [this] {
        if (provider_) provider_->viewDidDisappear();
    });
}

GroupedResultsViewController::~GroupedResultsViewController() {
    // A page deleted while shown (the window's page column drops it on Back or on another route) hears no hide:
    // its provider stops listening here, or it would keep the tool's next scan from the page opened after it.
    if (provider_ && isVisible()) provider_->viewDidDisappear();
}

void GroupedResultsViewController::setResultsProvider(std::shared_ptr<GroupedResultsProvider> provider) {
    // configure dereferences the provider, so none is ignored here and the one already in place
    // stays.
    if (provider) configure(std::move(provider));
}

void GroupedResultsViewController::configure(std::shared_ptr<GroupedResultsProvider> provider) {
    // Stored before the panes are filled, because the handlers and updateSelectedTopItems reach
    // the state through provider_.
    provider_ = std::move(provider);
    provider_->resultsViewController = this;
    setWindowTitle(provider_->title.value_or(QString()));
    list_->setResultsProvider(provider_);
    entries_->resultsProvider = provider_;
    entries_->reloadGroup(true);
    list_->reloadData(true);
    updateSelectedTopItems();
}

void GroupedResultsViewController::highlightChanged(std::optional<int> row) {
    auto state = provider_ ? provider_->state() : nullptr;
    const auto current = state ? state->highlightedGroupIndex : std::nullopt;
    // Stops the round trip: if aligning the list reports the row just stored, the call ends here
    // instead of reloading the entries again.
    if (current == row) return;
    if (state) state->highlightedGroupIndex = row;
    list_->selectHighlightedGroup();
    entries_->reloadGroup(true);
}

void GroupedResultsViewController::setSelection(const GroupedNodePtr& node, bool on) {
    // A group with nothing in it takes no tick.
    if (!node || (isGroup(*node) && GroupedResultsListViewController::entryCount(*node) == 0)) return;
    auto [reached, redraw] = node->setTicked(on);
    // A group's tick redraws the whole entries pane; an entry's tick redraws only the nodes that
    // setTicked handed back.
    if (isGroup(*node)) entries_->reloadAll();
    else entries_->reloadItems(redraw);
    if (reached) list_->reloadData(false);
    updateSelectedTopItems();
}

void GroupedResultsViewController::updateSelectedTopItems() {
    auto state = provider_ ? provider_->state() : nullptr;
    // Only the shown groups are read, so ticks in groups outside state->groups do not count here.
    // Without a state the list becomes empty, which leads updateDeleteView to close the sheet.
    selectedTopItems_ = state ? concatenatedItems(state->groups, true, false, false) : GroupedNodeList{};
    updateDeleteView();
}

void GroupedResultsViewController::togglePreview() { entries_->togglePreview(); }

void GroupedResultsViewController::reloadItem(const GroupedNodePtr& node) { entries_->reloadItems({node}); }

bool GroupedResultsViewController::isSheetPresented() const { return sheet_ && sheet_->isPresented(); }

void GroupedResultsViewController::updateDeleteView() {
    // Each step reads the ticks and the sheet when it runs, not when it was asked for.
    QPointer<GroupedResultsViewController> self(this);
    // Several calls in one turn queue several runs. That does no harm to the sheet: each run
    // refreshes the view, and presentSheet does nothing when the sheet is already up.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (self->selectedTopItems_.empty()) {
            QTimer::singleShot(0, self, [self] {
                if (self) self->dismissSheet();
            });
            return;
        }
        auto model = self->provider_ ? self->provider_->deleteViewModel() : std::nullopt;
        // Without a model the sheet stays as it is, neither made nor closed.
        if (!model) return;
        if (!self->deleteView_) {
            self->sheet_ = StoryboardScene::instantiate<StoryboardScene::Sheet>();
            self->deleteView_ = new LoginItemDeleteView(self->sheet_.get());
            self->deleteView_->hide();
            // The provider is looked up at the click, so the sheet, which is kept, serves
            // whichever provider is configured by then.
            self->deleteView_->callbacks.deleteAction = [self] {
                if (self && self->provider_) self->provider_->deleteAction();
            };
            self->deleteView_->callbacks.cancelAction = [self] {
                if (self) self->cancelSelection();
            };
            // setDeleting has no view to update before this point; it only stores the flag, which
            // the new view takes over here.
            self->deleteView_->setBusy(self->deleting_);
        }
        // Filled before it is measured below, so that the size hints belong to the present
        // content.
        self->deleteView_->setup(*model);
        if (self->sheet_->isPresented()) return;  // the shown sheet shows the refreshed view
        // One width whatever the content, so a sheet refreshed in place never leaves its centre.
        self->deleteView_->resize(std::max(self->deleteView_->minimumSizeHint().width(), LoginItemDeleteView::sheetWidth),
                                  self->deleteView_->sizeHint().height());
        StoryboardScene::configureSheet(*self->sheet_, self->deleteView_.data());
        QTimer::singleShot(0, self, [self] {
            // The ticks may have been cleared since this step was queued, so they are checked once
            // more before the sheet comes up.
            if (self && !self->selectedTopItems_.empty()) self->presentSheet();
        });
    });
}

void GroupedResultsViewController::presentSheet() {
    if (!sheet_ || sheet_->isPresented()) return;
    sheet_->present(this);
    // The last rows of both panes stay reachable above the sheet.
    layout()->setContentsMargins(0, 0, 0, sheet_->height());
}

void GroupedResultsViewController::dismissSheet() {
    if (!sheet_ || !sheet_->isPresented()) return;
    sheet_->dismiss();
    layout()->setContentsMargins(0, 0, 0, 0);
}

void GroupedResultsViewController::cancelSelection() {
    auto state = provider_ ? provider_->state() : nullptr;
    if (state) {
        // Every group, not only the shown ones: ticks hidden by a search must not join a later deletion.
        for (const auto& group : state->allGroups) {
            // Group and entries are each reset directly, without going through setTicked, so
            // nothing is redrawn until the reloads below.
            group->setSelectionState(0);
            for (const auto& entry : group->items(false, true, true)) entry->setSelectionState(0);
        }
    }
    updateSelectedTopItems();
    entries_->reloadGroup(false);
    list_->reloadData(true);
}

void GroupedResultsViewController::setDeleting(bool deleting) {
    // Stored before the early return, so that a view made later during the deletion starts out
    // busy.
    deleting_ = deleting;
    if (!deleteView_) return;
    // Qt would hand the focus of a button going off to the window's next control, the sidebar, whose Space
    // leaves the page.
    QWidget* focus = window()->focusWidget();
    // The focus has to move before setBusy turns the buttons off; afterwards Qt would already have
    // passed it on.
    if (deleting && focus && deleteView_->isAncestorOf(focus)) entries_->listView()->setFocus(Qt::OtherFocusReason);
    deleteView_->setBusy(deleting);
}

void GroupedResultsViewController::returnFocus(QWidget* control) {
    // The delete view is asked separately because it lives in the sheet. `control` must be null or
    // a living widget, since it is dereferenced.
    const bool inPage = control && (isAncestorOf(control) || (deleteView_ && deleteView_->isAncestorOf(control)));
    if (inPage && control->isEnabled() && control->isVisibleTo(window())) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* focus = window()->focusWidget();
    // When the control cannot take the focus, an enabled control of the page that already has it
    // keeps it; the entries get it only otherwise.
    if (!focus || !isAncestorOf(focus) || !focus->isEnabled()) entries_->listView()->setFocus(Qt::OtherFocusReason);
}

std::optional<int> GroupedResultsViewController::highlightedIndexAfterRemoval(const GroupedResultsState& state,
                                                                               const NodeSet& removed) {
    // `removed` may also hold groups that are not shown, so only those found in state.groups are
    // counted.
    const auto removedShown = static_cast<std::size_t>(
        std::count_if(state.groups.begin(), state.groups.end(), [&](const auto& g) { return removed.contains(g); }));
    if (!state.highlightedGroupIndex) {
        // With nothing highlighted, row 0 is chosen if a shown group remains: three shown and two
        // removed give 0, three shown and three removed give none.
        if (state.groups.size() > removedShown) return 0;
        return std::nullopt;
    }
    // The clamp keeps an outdated row from making the loop read past the end of the groups.
    const int row = std::clamp(*state.highlightedGroupIndex, 0, static_cast<int>(state.groups.size()));
    int gone = 0;
    // Counts the removed groups at positions below the row. For row 3 with positions 0 and 4
    // removed, only position 0 counts, so the result is 2.
    for (int position = 0; position < row; ++position)
        if (removed.contains(state.groups[static_cast<std::size_t>(position)])) ++gone;
    return row - gone;
}

DroppedNodes removeFromState(GroupedResultsState& state, const GroupedNodeList& nodes) {
    auto dropped = dropFromParents(nodes);
    // Must be worked out before the lists are trimmed, because it counts positions in state.groups
    // with the removed groups still in place.
    const auto newRow = GroupedResultsViewController::highlightedIndexAfterRemoval(state, dropped.removedGroups);
    auto drop = [&](GroupedNodeList& list) {
        std::erase_if(list, [&](const auto& g) { return dropped.removedGroups.contains(g); });
    };
    drop(state.allGroups);
    drop(state.groups);
    state.highlightedGroupIndex = newRow;
    return dropped;
}

void GroupedResultsViewController::removeItems(const GroupedNodeList& nodes) {
    auto state = provider_ ? provider_->state() : nullptr;
    if (!state) {
        // Without a state there are no lists to trim or redraw, but the nodes are still taken off
        // their parents.
        dropFromParents(nodes);
        return;
    }
    // Fetched before the removal, since afterwards the index may stand for another group.
    auto highlighted = state->highlightedGroup();
    const auto dropped = removeFromState(*state, nodes);
    const bool highlightedRemoved = highlighted && dropped.removedGroups.contains(highlighted);
    // If the highlighted group itself went, the pane has to load another one; otherwise it only
    // takes out the dropped rows and updates the changed nodes.
    if (highlightedRemoved) entries_->reloadGroup(true);
    else entries_->applyRemoval(dropped.removedChildren, dropped.changedNodes);
    list_->reloadData(true);
    updateSelectedTopItems();
}

void GroupedResultsViewController::reload(bool fullReload) {
    // Redraws the panes only: after a change of ticks the caller also needs
    // updateSelectedTopItems, or the sheet keeps the old selection.
    entries_->reloadGroup(fullReload);
    list_->reloadData(true);
}

void GroupedResultsViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt also sends show and hide events when the window is restored or minimised, so the provider
    // can hear these calls many times in a page's life.
    if (provider_) provider_->viewWillAppear();
}

void GroupedResultsViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (provider_) provider_->viewDidDisappear();
}

void GroupedResultsViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    balancePanes();
}

void GroupedResultsViewController::balancePanes() {
    // The list takes what it may of its range while the entries keep at least 1.2 times its width.
    const int total = split_->width() - split_->handleWidth();
    // The limits win over the share. A total of 1000 gives 1000 / 2.2 = 454 for the list and 546
    // for the entries; 1400 would give 636 and is cut to 500; 700 would give 318 and is raised to
    // 340, leaving the entries 360.
    const int listWidth = std::clamp(static_cast<int>(total / (1.0 + entriesShare)), listMinimumWidth, listMaximumWidth);
    // A total below the list's minimum would make the second size negative, hence the floor of 0.
    split_->setSizes({listWidth, std::max(0, total - listWidth)});
}

}  // namespace korvel
