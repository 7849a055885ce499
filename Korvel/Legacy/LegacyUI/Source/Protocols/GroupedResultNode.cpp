/*
 * Maintains trees with owned children and weak parent links, and carries tick state and size
 * upwards when a node changes. setTicked() writes the state to a node and all below it, while
 * remove() detaches children and recomputes the node; both then use updateAncestors() to refresh
 * the nodes above from their direct children. They answer with the group reached and the rows to
 * redraw. The item walks read the stored states, so they rely on these operations having kept
 * containers in step.
 */
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace korvel {

void TreeNode::appendChild(const std::shared_ptr<TreeNode>& child) { insertChild(children_.size(), child); }

void TreeNode::insertChild(std::size_t index, const std::shared_ptr<TreeNode>& child) {
    if (!child || child.get() == this) return;
    if (auto old = child->parent_.lock()) old->removeChildren({child});
    // Clamped after the detach, which shortens this very list when the child moves within one
    // parent. Moving a to index 3 in a, b, c leaves two children, so the index becomes 2 and the
    // result is b, c, a.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = weak_from_this();
}

void TreeNode::removeChildren(const std::vector<std::shared_ptr<TreeNode>>& nodes) {
    std::unordered_set<const TreeNode*> doomed;
    for (const auto& node : nodes) doomed.insert(node.get());
    // A partition keeps the doomed nodes intact at the tail, where their parent links can still be
    // cleared; std::remove_if would leave unspecified values there. The stable form preserves the
    // order of the children that stay.
    auto kept = std::stable_partition(children_.begin(), children_.end(),
                                      [&](const auto& child) { return !doomed.contains(child.get()); });
    for (auto it = kept; it != children_.end(); ++it) (*it)->parent_.reset();
    children_.erase(kept, children_.end());
}

bool isGroup(const GroupedResultNode& node) { return dynamic_cast<const GroupedResultsGroup*>(&node) != nullptr; }
bool isItem(const GroupedResultNode& node) { return dynamic_cast<const GroupedResultsItem*>(&node) != nullptr; }
bool isSubGroup(const GroupedResultNode& node) { return dynamic_cast<const GroupedResultsSubGroup*>(&node) != nullptr; }

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    // Comparing with the maximum less b avoids the overflow itself: for a = max - 1 and b = 5, a
    // exceeds max - 5, so the answer is max.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

GroupedNodePtr GroupedResultNode::group() {
    for (GroupedNodePtr node = sharedNode(); node; node = node->parent())
        if (isGroup(*node)) return node;
    return nullptr;
}

GroupedNodePtr GroupedResultNode::parent() const {
    return std::dynamic_pointer_cast<GroupedResultNode>(parentNode());
}

GroupedNodeList GroupedResultNode::children() const {
    GroupedNodeList result;
    result.reserve(childNodes().size());
    for (const auto& child : childNodes()) {
        auto node = std::dynamic_pointer_cast<GroupedResultNode>(child);
        // One foreign child discards the nodes gathered so far, so callers see such a parent as
        // having no children.
        if (!node) return {};
        result.push_back(std::move(node));
    }
    return result;
}

GroupedNodeList GroupedResultNode::descendants() const {
    GroupedNodeList result;
    for (const auto& child : children()) {
        result.push_back(child);
        auto below = child->descendants();
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

GroupedNodeList walkItems(const GroupedNodeList& nodes, bool stopAtSelected, bool includeMixed, bool includeSubGroups) {
    GroupedNodeList result;
    for (const auto& child : nodes) {
        // A node that is not an item is passed over together with everything below it.
        if (!isItem(*child)) continue;
        const bool subGroup = isSubGroup(*child);
        const int state = child->selectionState();
        if ((state == 1 && (!subGroup || includeSubGroups)) || (state == -1 && includeMixed)) result.push_back(child);
        // With stopAtSelected, a ticked file entry stands for its contents and an unticked one is
        // not searched. Mixed entries and sub-groups are still entered: with the other flags
        // false, a mixed folder holding a ticked and an unticked file yields just the ticked one.
        if (!stopAtSelected || state == -1 || subGroup) {
            auto below = child->items(stopAtSelected, includeMixed, includeSubGroups);
            result.insert(result.end(), below.begin(), below.end());
        }
    }
    return result;
}

GroupedNodeList GroupedResultNode::items(bool stopAtSelected, bool includeMixed, bool includeSubGroups) const {
    return walkItems(children(), stopAtSelected, includeMixed, includeSubGroups);
}

GroupedNodeList concatenatedItems(const GroupedNodeList& nodes, bool stopAtSelected, bool includeMixed,
                                  bool includeSubGroups) {
    GroupedNodeList result;
    // Unlike walkItems(), this does not test the listed nodes themselves, only what lies below
    // them.
    for (const auto& node : nodes) {
        auto found = node->items(stopAtSelected, includeMixed, includeSubGroups);
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

std::uint64_t totalSize(const GroupedNodeList& nodes) {
    std::uint64_t sum = 0;
    for (const auto& node : nodes) sum = saturatingAdd(sum, node->size());
    return sum;
}

std::size_t totalDescendantCount(const GroupedNodeList& nodes) {
    std::size_t count = 0;
    for (const auto& node : nodes) count += node->descendants().size();
    return count;
}

bool GroupedResultNode::recomputeSelectionState() {
    const auto kids = children();
    // Without children there is nothing to derive from, so a leaf keeps the state its owner set.
    if (kids.empty()) return false;
    const int old = selectionState();
    const int first = kids.front()->selectionState();
    const bool agree = std::all_of(kids.begin(), kids.end(), [&](const auto& k) { return k->selectionState() == first; });
    // States 1 and 1 give 1, while 1 and 0 give -1. Children that are all mixed agree on -1, so
    // the parent is mixed as well.
    const int now = agree ? first : -1;
    setSelectionState(now);
    return now != old;
}

bool GroupedResultNode::recomputeSize() {
    const auto kids = children();
    if (kids.empty()) return false;
    const std::uint64_t old = size();
    const std::uint64_t now = totalSize(kids);
    setSize(now);
    return now != old;
}

std::pair<GroupedNodePtr, GroupedNodeList> GroupedResultNode::updateAncestors() {
    GroupedNodePtr current = sharedNode();
    GroupedNodeList changed;
    while (auto up = current->parent()) {
        // Both calls must run, hence the two variables; joining the calls with || would skip the
        // size whenever the state had changed.
        const bool stateChanged = up->recomputeSelectionState();
        const bool sizeChanged = up->recomputeSize();
        // A parent's values depend on its direct children alone, so once an ancestor comes out
        // unchanged, those above it need no update.
        if (!stateChanged && !sizeChanged) break;
        if (!isGroup(*up)) changed.push_back(up);
        current = up;
    }
    // After an early stop, current is the last node that changed, so a group whose own values
    // stayed the same is not answered.
    return {isGroup(*current) ? current : nullptr, changed};
}

std::pair<GroupedNodePtr, std::optional<GroupedNodeList>> GroupedResultNode::remove(const GroupedNodeList& nodes) {
    if (nodes.empty()) return {nullptr, std::nullopt};
    removeChildren(std::vector<std::shared_ptr<TreeNode>>(nodes.begin(), nodes.end()));
    bool changed = false;
    if (!childNodes().empty()) {
        const bool stateChanged = recomputeSelectionState();
        const bool sizeChanged = recomputeSize();
        changed = stateChanged || sizeChanged;
    }
    // A group answers itself whether or not its values changed, and gives no row list.
    if (isGroup(*this)) return {sharedNode(), std::nullopt};
    if (!changed) return {nullptr, std::nullopt};
    auto [reached, list] = updateAncestors();
    // This node comes last here, after its changed ancestors, whereas setTicked() puts it first.
    list.push_back(sharedNode());
    return {reached, std::move(list)};
}

std::pair<GroupedNodePtr, GroupedNodeList> GroupedResultNode::setTicked(bool ticked) {
    const int state = ticked ? 1 : 0;
    // Must precede updateAncestors(), which starts at the parent and reads this node's state. If a
    // sibling is already ticked and this node is the last unticked one, the parent goes from -1 to
    // 1.
    setSelectionState(state);
    const auto below = descendants();
    for (const auto& node : below) node->setSelectionState(state);
    auto [reached, changed] = updateAncestors();
    GroupedNodeList redraw{sharedNode()};
    redraw.insert(redraw.end(), changed.begin(), changed.end());
    redraw.insert(redraw.end(), below.begin(), below.end());
    return {reached, redraw};
}

}  // namespace korvel
