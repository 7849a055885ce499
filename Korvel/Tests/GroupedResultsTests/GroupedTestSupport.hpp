/*
 * Builds small result trees in memory, so that grouped-result code can be tested without scanning
 * a disk. A test starts with a root group, hangs subgroups and leaves under it through the add
 * helpers, and keeps the returned pointers to inspect or change single nodes. Adding a leaf leaves
 * the containers above it stale, so the whole tree has to be settled from its root before
 * container sizes or selection states are checked.
 */
#pragma once

#include <memory>
#include <string>

#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultNode.hpp"

namespace korvel::testing {

class TestGroup : public GroupedResultNode, public GroupedResultsGroup {
public:
    explicit TestGroup(std::string title, std::string subtitle = {}) : title_(std::move(title)), subtitle_(std::move(subtitle)) {}
    std::string title() const override { return title_; }
    std::string subtitle() const override { return subtitle_; }
    // Derived from the title alone, so "Cache" gives "group.Cache" and two groups with the same
    // title share an identifier.
    std::string identifier() const override { return "group." + title_; }
    std::optional<QIcon> image() const override { return std::nullopt; }

private:
    std::string title_, subtitle_;
};

class TestEntry : public GroupedResultNode, public virtual GroupedResultsItem, public Previewable {
public:
    explicit TestEntry(std::string name, std::string path = {}) : name_(std::move(name)), path_(std::move(path)) {}
    std::string name() const override { return name_; }
    std::string path() const override { return path_; }
    std::optional<QIcon> icon() const override { return std::nullopt; }
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }
    std::optional<QUrl> previewURL() const override {
        if (path_.empty()) return std::nullopt;
        return QUrl::fromLocalFile(QString::fromStdString(path_));
    }

private:
    std::string name_, path_;
    bool expanded_ = false;
};

class TestSubGroup : public GroupedResultNode, public GroupedResultsSubGroup {
public:
    explicit TestSubGroup(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    std::string path() const override { return {}; }
    std::optional<QIcon> icon() const override { return std::nullopt; }
    bool isExpanded() const override { return expanded_; }
    void setExpanded(bool expanded) override { expanded_ = expanded; }

private:
    std::string name_;
    bool expanded_ = false;
};

/// A node of another class in a result tree.
class ForeignNode : public TreeNode {};

inline std::shared_ptr<TestGroup> makeGroup(const std::string& title) { return std::make_shared<TestGroup>(title); }
inline std::shared_ptr<TestSubGroup> addSubGroup(const GroupedNodePtr& parent, const std::string& name) {
    auto node = std::make_shared<TestSubGroup>(name);
    parent->appendChild(node);
    return node;
}
/// A leaf with the given size and state; its parents are not updated.
inline std::shared_ptr<TestEntry> addEntry(const GroupedNodePtr& parent, const std::string& name, std::uint64_t size,
                                           int state = 0) {
    // The path is made up from the name and no file is created. It is never empty, so these leaves
    // always offer a preview URL.
    auto node = std::make_shared<TestEntry>(name, "/tmp/" + name);
    node->setSize(size);
    node->setSelectionState(state);
    parent->appendChild(node);
    return node;
}
/// Brings every container of the tree up to date, bottom up.
inline void settle(const GroupedNodePtr& node) {
    // Children go first because a container's totals depend on theirs. Leaves have no children,
    // which ends the recursion, but both recompute calls run on them too.
    for (const auto& child : node->children()) settle(child);
    node->recomputeSelectionState();
    node->recomputeSize();
}

}  // namespace korvel::testing
