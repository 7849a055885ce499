#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>
#include <QUrl>

namespace korvel {

/// A plain tree node: an optional represented value, a weak parent and owned children. Create with make_shared;
/// a node appended to another is detached from its old parent first.
class TreeNode : public std::enable_shared_from_this<TreeNode> {
public:
    TreeNode() = default;
    explicit TreeNode(std::any representedObject) : representedObject_(std::move(representedObject)) {}
    virtual ~TreeNode() = default;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const std::any& representedObject() const { return representedObject_; }
    std::shared_ptr<TreeNode> parentNode() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<TreeNode>>& childNodes() const { return children_; }

    void appendChild(const std::shared_ptr<TreeNode>& child);
    void insertChild(std::size_t index, const std::shared_ptr<TreeNode>& child);
    /// Detaches every given node that is a child of this one (others are ignored) in one step.
    void removeChildren(const std::vector<std::shared_ptr<TreeNode>>& nodes);

private:
    std::any representedObject_;
    std::weak_ptr<TreeNode> parent_;
    std::vector<std::shared_ptr<TreeNode>> children_;
};

class GroupedResultNode;
using GroupedNodePtr = std::shared_ptr<GroupedResultNode>;
using GroupedNodeList = std::vector<GroupedNodePtr>;

class SizeableResult {
public:
    virtual ~SizeableResult() = default;
    virtual std::uint64_t size() const = 0;
};

/// 1 ticked, 0 not ticked, -1 mixed.
class SelectableResult {
public:
    virtual ~SelectableResult() = default;
    virtual int selectionState() const = 0;
    virtual void setSelectionState(int state) = 0;
};

/// An entry shown as a row of the entries outline. `path` is the row's tooltip (empty for sub-groups).
class GroupedResultsItem {
public:
    virtual ~GroupedResultsItem() = default;
    virtual std::string name() const = 0;
    virtual std::string path() const = 0;
    virtual std::optional<QIcon> icon() const = 0;
    virtual bool isExpanded() const = 0;
    virtual void setExpanded(bool expanded) = 0;
};

/// An entry that stands for a set of entries (a category) rather than for a file.
class GroupedResultsSubGroup : public virtual GroupedResultsItem {};

/// A top-level group: the root of its tree.
class GroupedResultsGroup {
public:
    virtual ~GroupedResultsGroup() = default;
    virtual std::string title() const = 0;
    virtual std::string subtitle() const = 0;
    virtual std::string identifier() const = 0;
    virtual std::optional<QIcon> image() const = 0;
};

/// The file a preview shows for an entry.
class Previewable {
public:
    virtual ~Previewable() = default;
    virtual std::optional<QUrl> previewURL() const = 0;
};

/// A node of a grouped result tree. Containers keep the state and size of their children consistent through
/// the operations below; leaves keep what their owner gives them. GUI thread only; nothing is locked.
class GroupedResultNode : public TreeNode, public SelectableResult, public SizeableResult {
public:
    GroupedResultNode() = default;
    explicit GroupedResultNode(std::any representedObject) : TreeNode(std::move(representedObject)) {}

    std::uint64_t size() const override { return size_; }
    virtual void setSize(std::uint64_t size) { size_ = size; }
    int selectionState() const override { return selectionState_; }
    void setSelectionState(int state) override { selectionState_ = state; }

    std::shared_ptr<GroupedResultNode> sharedNode() { return std::static_pointer_cast<GroupedResultNode>(shared_from_this()); }

    /// The nearest node, this one first, that is a group; none when the walk leaves result nodes first.
    virtual GroupedNodePtr group();
    /// The parent when it is a result node.
    virtual GroupedNodePtr parent() const;
    /// Every child, or none at all when any child is not a result node.
    virtual GroupedNodeList children() const;
    /// Every node below, in pre-order.
    virtual GroupedNodeList descendants() const;
    /// The entries below, as the delete sheet (true, false, false) and clearing (false, true, true) need them.
    virtual GroupedNodeList items(bool stopAtSelected, bool includeMixed, bool includeSubGroups) const;
    /// Detaches the given children; answers the group reached and the rows to redraw (see the design note).
    virtual std::pair<GroupedNodePtr, std::optional<GroupedNodeList>> remove(const GroupedNodeList& nodes);
    /// Brings every ancestor up to date while values change; answers the group reached (or none) and the
    /// changed ancestors that are not groups, nearest first.
    virtual std::pair<GroupedNodePtr, GroupedNodeList> updateAncestors();
    virtual bool recomputeSelectionState();
    virtual bool recomputeSize();

    /// Ticks (1) or unticks (0) this node and everything below it, then its ancestors; answers the group reached
    /// and the rows to redraw (this node, the changed ancestors and the descendants).
    std::pair<GroupedNodePtr, GroupedNodeList> setTicked(bool ticked);

private:
    std::uint64_t size_ = 0;
    int selectionState_ = 0;
};

bool isGroup(const GroupedResultNode& node);
bool isItem(const GroupedResultNode& node);
bool isSubGroup(const GroupedResultNode& node);

/// The `items` walk over a list of nodes, each tested as a child would be.
GroupedNodeList walkItems(const GroupedNodeList& nodes, bool stopAtSelected, bool includeMixed, bool includeSubGroups);
/// Every node's own `items`, one after another (the browser's selection over its groups).
GroupedNodeList concatenatedItems(const GroupedNodeList& nodes, bool stopAtSelected, bool includeMixed,
                                  bool includeSubGroups);
/// Sizes add up saturating at the largest value rather than wrapping.
std::uint64_t totalSize(const GroupedNodeList& nodes);
std::size_t totalDescendantCount(const GroupedNodeList& nodes);
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);

}  // namespace korvel
