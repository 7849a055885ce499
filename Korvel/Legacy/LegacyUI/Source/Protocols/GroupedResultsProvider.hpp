#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QString>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"

class QKeyEvent;

namespace korvel {

class GroupedResultsViewController;

/// The groups a browser shows. Row 0 of the group list is the search row; row i >= 1 is groups[i - 1].
class GroupedResultsState {
public:
    explicit GroupedResultsState(GroupedNodeList groups = {});
    virtual ~GroupedResultsState() = default;

    GroupedNodeList groups;
    GroupedNodeList allGroups;
    std::optional<int> highlightedGroupIndex;
    std::optional<int> highlightedItemIndex;

    /// The group of the highlighted row; none for the search row, no row, or a row past the groups.
    virtual GroupedNodePtr highlightedGroup() const;
    /// Narrows `groups` to those whose title contains `filter` ignoring case (all of them for an empty filter),
    /// clearing the highlight when it would point past them.
    void applyTitleFilter(const QString& filter);
};

/// One row of a context menu a provider gives.
struct GroupedResultsMenuItem {
    QString title;
    QIcon icon;
    bool enabled = true;
    bool separator = false;
    std::function<void()> action;
};
using GroupedResultsMenu = std::vector<GroupedResultsMenuItem>;

/// What the delete sheet shows: a title and the icons of what goes.
struct LoginItemDeleteViewModel {
    QString title;
    std::vector<QIcon> icons;
    bool operator==(const LoginItemDeleteViewModel& other) const;
};

/// Everything a grouped-results browser needs of one feature. The base does nothing and answers none;
/// features subclass it. Owned by the browser, which it knows only weakly. GUI thread only.
class GroupedResultsProvider {
public:
    GroupedResultsProvider() = default;
    virtual ~GroupedResultsProvider() = default;

    QPointer<GroupedResultsViewController> resultsViewController;
    std::optional<QString> title;
    std::optional<QIcon> icon;
    std::optional<std::string> analyticsId;
    std::optional<std::string> identifier;
    QString filter;
    bool searchEnabled = false;
    /// The heading and help line when no group is highlighted; empty: "No group selected" and its help line.
    QString noSelectionTitle;
    QString noSelectionDescription;

    virtual std::shared_ptr<GroupedResultsState> state() { return nullptr; }
    virtual std::optional<LoginItemDeleteViewModel> deleteViewModel() { return std::nullopt; }
    virtual std::optional<GroupedResultsMenu> groupMenuItems(const GroupedNodePtr&) { return std::nullopt; }
    virtual std::optional<GroupedResultsMenu> entryMenuItems(const GroupedNodePtr&) { return std::nullopt; }
    virtual void keyDown(QKeyEvent*, const GroupedNodePtr&) {}
    virtual void filterDidChange() {}
    virtual void viewWillAppear() {}
    virtual void viewDidDisappear() {}
    virtual void deleteAction() {}
};

/// The keyboard shortcuts of an entry in a results list: Ctrl+Return chooses it, Ctrl+Shift+F shows it in the file
/// manager, Ctrl+Shift+O opens it. Matched by key code, so Shift (which changes the character) never hides one.
enum class GroupedResultShortcut { none, select, reveal, open };
GroupedResultShortcut groupedResultShortcut(const QKeyEvent* event);

struct NodeHash {
    std::size_t operator()(const GroupedNodePtr& node) const { return std::hash<const void*>()(node.get()); }
};
using NodeSet = std::unordered_set<GroupedNodePtr, NodeHash>;
template <class V>
using NodeMap = std::unordered_map<GroupedNodePtr, V, NodeHash>;

/// What removing deleted nodes changed.
struct DroppedNodes {
    /// Groups everything of which was deleted: they leave the lists whole, their nodes stay attached.
    NodeSet removedGroups;
    /// Groups whose content changed.
    NodeSet changedGroups;
    /// Per group, per parent, the nodes detached from that parent.
    NodeMap<NodeMap<NodeSet>> removedChildren;
    /// Per group of removedChildren, the nodes to redraw (possibly none).
    NodeMap<NodeSet> changedNodes;
};

/// Takes nodes that were deleted off their tree. A container goes as a unit only when everything below it was
/// deleted (a ticked folder one of whose files failed stays, holding the failed file); a group goes whole only
/// when all of its entries went. Given twice, a node is detached once.
DroppedNodes dropFromParents(const GroupedNodeList& deleted);

}  // namespace korvel
