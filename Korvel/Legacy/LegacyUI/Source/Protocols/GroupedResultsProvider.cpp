/*
 * Keeps a grouped result list in step with a title filter, deletions and the keyboard. Filtering
 * rebuilds the visible groups from the full list each time, so filters replace one another instead
 * of adding up. Deletion works in two passes: the first reads the intact tree to choose which node
 * leaves which parent, the second detaches them and recomputes selection state and size upwards.
 * The result tells the caller what to remove and redraw; the state's group lists are not touched
 * by it.
 */
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

#include <QKeyEvent>

#include <sstream>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace korvel {

// `groups` copies `initial` before `allGroups` takes it over. This relies on `groups` being
// declared first, because members are initialised in declaration order.
GroupedResultsState::GroupedResultsState(GroupedNodeList initial) : groups(initial), allGroups(std::move(initial)) {
    // Row 0 is the search row, so highlightedGroup() still gives null at this point.
    if (!groups.empty()) highlightedGroupIndex = 0;
}

GroupedNodePtr GroupedResultsState::highlightedGroup() const {
    if (!highlightedGroupIndex || *highlightedGroupIndex < 1) return nullptr;
    // Row 3 reads groups[2]; the check above keeps the subtraction from going below zero.
    const auto index = static_cast<std::size_t>(*highlightedGroupIndex - 1);
    return index < groups.size() ? groups[index] : nullptr;
}

void GroupedResultsState::applyTitleFilter(const QString& filter) {
    groups.clear();
    for (const auto& node : allGroups) {
        auto* group = dynamic_cast<const GroupedResultsGroup*>(node.get());
        // An empty filter keeps every entry, even one that is not a group; any other filter drops
        // such entries, as they have no title to match.
        if (filter.isEmpty() || (group && QString::fromStdString(group->title()).contains(filter, Qt::CaseInsensitive)))
            groups.push_back(node);
    }
    // The highlight is kept by row, not by group: with two groups left, row 2 stays and row 3 is
    // cleared.
    if (highlightedGroupIndex && *highlightedGroupIndex > static_cast<int>(groups.size())) highlightedGroupIndex.reset();
}

bool LoginItemDeleteViewModel::operator==(const LoginItemDeleteViewModel& other) const {
    if (title != other.title || icons.size() != other.icons.size()) return false;
    // Icons are compared in order by cache key, which copies of one QIcon share. Icons built
    // separately from the same image count as different.
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (icons[i].cacheKey() != other.icons[i].cacheKey()) return false;
    return true;
}

namespace {

std::string describe(const GroupedNodePtr& node) {
    if (!node) return "nil";
    std::ostringstream text;
    text << "Optional(GroupedResultNode(";
    if (auto* group = dynamic_cast<const GroupedResultsGroup*>(node.get())) text << "group: " << group->title();
    else if (auto* item = dynamic_cast<const GroupedResultsItem*>(node.get())) text << "item: " << item->name();
    else text << "node";
    text << ", state: " << node->selectionState() << ", size: " << node->size() << "))";
    return text.str();
}

// Everything below the node was deleted: it is in the input, or it is a container all of whose children were.
class DeletedClosure {
public:
    explicit DeletedClosure(const GroupedNodeList& deleted) {
        for (const auto& node : deleted) known_[node.get()] = true;
    }
    // Works depth first and remembers each answer. A folder holding A and B is wholly deleted if
    // both were given, but not if only A was. Answers describe the tree as it was when asked, so
    // ask before detaching anything.
    bool wholly(const GroupedResultNode& node) {
        if (auto it = known_.find(&node); it != known_.end()) return it->second;
        const auto kids = node.children();
        // A node without children that was not given must count as kept, so the empty case starts
        // as false.
        bool all = !kids.empty();
        for (const auto& kid : kids)
            if (!wholly(*kid)) { all = false; break; }
        known_[&node] = all;
        return all;
    }

private:
    std::unordered_map<const GroupedResultNode*, bool> known_;
};

}  // namespace

DroppedNodes dropFromParents(const GroupedNodeList& deleted) {
    DroppedNodes result;
    DeletedClosure closure(deleted);
    std::unordered_set<const GroupedResultNode*> given;
    for (const auto& node : deleted) given.insert(node.get());

    for (const auto& input : deleted) {
        if (!input) continue;
        // A node inside another deleted one goes with it.
        GroupedNodePtr unit = input;
        // The walk goes on after a match, so the topmost given container below the group wins.
        for (auto up = input->parent(); up && !isGroup(*up); up = up->parent())
            if (given.contains(up.get())) unit = up;
        GroupedNodePtr parent = unit->parent();
        // Climbs through containers that are completely gone. If a group holds folder F and other
        // kept entries, deleting F's only files A and B detaches F; deleting just A detaches A
        // from F.
        while (parent && !isGroup(*parent) && closure.wholly(*parent)) {
            unit = parent;
            parent = parent->parent();
        }
        GroupedNodePtr group = parent ? parent->group() : nullptr;
        if (!parent || !group) {
            brenlow::AppLogger::warning("Every selectable item should have a parent group and parent. Parent was " +
                                            describe(parent) + ", group was " + describe(group),
                                        brenlow::AppLogger::Location("Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider",
                                                                     "dropFromParents()", 60));
            continue;
        }
        // Nothing is detached from a group that goes whole, and its state and size are not
        // recomputed.
        if (isGroup(*parent) && closure.wholly(*parent)) {
            result.removedGroups.insert(parent);
            continue;
        }
        // The sets absorb repeats: A and B both climbing to F leave a single entry for F.
        result.removedChildren[group][parent].insert(unit);
    }

    // Starts only after all input is sorted, because detaching changes the children that the
    // closure reads.
    for (auto& [group, parents] : result.removedChildren) {
        auto& redraw = result.changedNodes[group];
        for (auto& [parent, children] : parents) {
            parent->removeChildren(std::vector<std::shared_ptr<TreeNode>>(children.begin(), children.end()));
            bool changed = false;
            if (!parent->childNodes().empty()) {
                // Both results are stored first; joining the calls with || would skip the size
                // whenever the state had changed.
                const bool stateChanged = parent->recomputeSelectionState();
                const bool sizeChanged = parent->recomputeSize();
                changed = stateChanged || sizeChanged;
            }
            if (isGroup(*parent)) {
                // A group is reported even if its state and size stayed the same, since its
                // children changed.
                result.changedGroups.insert(parent);
                continue;
            }
            if (!changed) continue;
            auto [reached, ancestors] = parent->updateAncestors();
            if (reached) result.changedGroups.insert(reached);
            redraw.insert(parent);
            redraw.insert(ancestors.begin(), ancestors.end());
        }
    }
    return result;
}

GroupedResultShortcut groupedResultShortcut(const QKeyEvent* event) {
    if (!event || event->type() != QEvent::KeyPress) return GroupedResultShortcut::none;
    // The mask drops KeypadModifier, which Qt sets for the keypad's Enter and which would defeat
    // the exact comparisons below. Being exact, they also reject extra modifiers such as
    // Ctrl+Alt+Return.
    const auto modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
        return GroupedResultShortcut::select;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F) return GroupedResultShortcut::reveal;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_O) return GroupedResultShortcut::open;
    return GroupedResultShortcut::none;
}

}  // namespace korvel
