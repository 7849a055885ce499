/*
 * Checks what dropFromParents detaches from a tree of groups, folders and files once some nodes
 * are deleted, and what it reports for redrawing. Each test builds a tree, settles it so that
 * sizes and selection states are in place, drops some nodes and then checks both the tree and the
 * result. In addEntry the first number is the size and the second the selection state, 1 for
 * ticked and 0 for unticked. The result sorts its changes by group, so a view can update one group
 * at a time.
 */
#include <gtest/gtest.h>

#include "GroupedTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

using namespace korvel;
using namespace korvel::testing;

namespace {

// Takes the list from concatenatedItems instead of naming the nodes, so the test of the whole
// group covers the two functions together.
GroupedNodeList deleteSelection(const GroupedNodeList& groups) { return concatenatedItems(groups, true, false, false); }

// Looks only at the direct parent. A node whose container was removed still counts as attached,
// since it left along with it.
bool attached(const GroupedNodePtr& node) { return node->parent() != nullptr; }

}  // namespace

TEST(DropFromParents, GroupDeletedWholeIsRemovedAndKeepsItsNodes) {
    auto group = makeGroup("G");
    auto a = addEntry(group, "a", 1, 1);
    auto b = addEntry(group, "b", 2, 1);
    settle(group);

    auto dropped = dropFromParents(deleteSelection({group}));
    EXPECT_TRUE(dropped.removedGroups.contains(group));
    EXPECT_TRUE(dropped.removedChildren.empty());
    EXPECT_TRUE(attached(a) && attached(b));
}

TEST(DropFromParents, TickedGroupWithAFailedFileStaysAndLosesOnlyWhatWasDeleted) {
    auto group = makeGroup("G");
    auto a = addEntry(group, "a", 1, 1);
    auto failed = addEntry(group, "failed", 2, 1);
    settle(group);
    ASSERT_EQ(group->selectionState(), 1);

    // Only the file that went is passed in. Being ticked isn't enough to be dropped, so the failed
    // one stays and the size falls from 3 to 2.
    auto dropped = dropFromParents({a});
    EXPECT_FALSE(dropped.removedGroups.contains(group));
    EXPECT_TRUE(dropped.changedGroups.contains(group));
    EXPECT_FALSE(attached(a));
    EXPECT_TRUE(attached(failed));
    EXPECT_EQ(group->size(), 2u);
    // Asserted before the lookup, so that a missing entry can't pass for an empty one. The set is
    // empty because no folder or sub-group lies between the file and its group.
    ASSERT_TRUE(dropped.changedNodes.contains(group));
    EXPECT_TRUE(dropped.changedNodes[group].empty());
}

TEST(DropFromParents, TickedFolderWithAFailedFileKeepsTheFolderAndTheFailedFile) {
    auto group = makeGroup("G");
    auto folder = addEntry(group, "folder", 0);
    auto deleted = addEntry(folder, "gone", 4, 1);
    auto failed = addEntry(folder, "failed", 6, 1);
    addEntry(group, "other", 1, 0);
    settle(group);

    // The provider reports the files that went; the folder itself could not be removed.
    auto dropped = dropFromParents({deleted});
    EXPECT_TRUE(attached(folder));
    EXPECT_TRUE(attached(failed));
    EXPECT_FALSE(attached(deleted));
    // The folder adds no size of its own: 4 + 6 falls to 6, and the group, with the other file's
    // 1, falls from 11 to 7.
    EXPECT_EQ(folder->size(), 6u);
    EXPECT_EQ(group->size(), 7u);
    EXPECT_TRUE(dropped.changedNodes[group].contains(folder));
    EXPECT_TRUE(dropped.changedGroups.contains(group));
}

TEST(DropFromParents, ContainersLeftEmptyGoWithTheirContents) {
    auto group = makeGroup("G");
    auto sub = addSubGroup(group, "sub");
    auto s1 = addEntry(sub, "s1", 1, 1);
    auto s2 = addEntry(sub, "s2", 1, 1);
    auto kept = addEntry(group, "kept", 5, 0);
    settle(group);

    auto dropped = dropFromParents({s1, s2});
    EXPECT_FALSE(attached(sub));
    EXPECT_TRUE(attached(s1) && attached(s2));  // they leave with their container
    // The outer key is the group and the inner key the parent that loses the child. The emptied
    // sub-group is recorded here in place of its two files.
    EXPECT_EQ(dropped.removedChildren[group][group], NodeSet{sub});
    EXPECT_EQ(group->children(), GroupedNodeList{kept});
    EXPECT_EQ(group->size(), 5u);
    EXPECT_EQ(group->selectionState(), 0);
}

TEST(DropFromParents, EntryOfAMixedSubGroupInAMixedGroupRedrawsTheChangedPath) {
    auto group = makeGroup("G");
    auto sub = addSubGroup(group, "sub");
    auto a = addEntry(sub, "a", 3, 1);
    addEntry(sub, "b", 4, 0);
    addEntry(group, "c", 5, 0);
    settle(group);

    // The same node is given twice but counted once: the group falls from 12 to 9, not to 6.
    auto dropped = dropFromParents({a, a});
    EXPECT_EQ(dropped.removedChildren[group][sub], NodeSet{a});
    EXPECT_EQ(dropped.changedNodes[group], NodeSet{sub});
    EXPECT_TRUE(dropped.changedGroups.contains(group));
    // Only the unticked file is left, so the sub-group is no longer mixed.
    EXPECT_EQ(sub->selectionState(), 0);
    EXPECT_EQ(group->size(), 9u);
}

TEST(DropFromParents, TickedFileInAMixedPlainFolderIsDetached) {
    auto group = makeGroup("G");
    auto folder = addEntry(group, "folder", 0);
    auto a = addEntry(folder, "a", 3, 1);
    addEntry(folder, "b", 4, 0);
    settle(group);

    auto dropped = dropFromParents({a});
    EXPECT_FALSE(attached(a));
    EXPECT_EQ(folder->selectionState(), 0);
    // The plain folder is worked out anew like a sub-group: 7 less the 3 that went.
    EXPECT_EQ(folder->size(), 4u);
    EXPECT_TRUE(dropped.changedNodes[group].contains(folder));
}

TEST(DropFromParents, NodeInsideADeletedFolderGoesWithTheFolderOnce) {
    auto group = makeGroup("G");
    auto folder = addEntry(group, "folder", 0);
    auto inner = addEntry(folder, "inner", 0);
    auto deep = addEntry(inner, "deep", 1, 1);
    addEntry(inner, "deep2", 1, 1);
    addEntry(group, "other", 1, 0);
    settle(group);

    // The inner file comes before the folder that holds it, so the result must not depend on
    // parents being listed first.
    auto dropped = dropFromParents({deep, folder});
    EXPECT_EQ(dropped.removedChildren[group].size(), 1u);
    EXPECT_EQ(dropped.removedChildren[group][group], NodeSet{folder});
    EXPECT_TRUE(attached(deep));
}

TEST(DropFromParents, NodeWithoutAGroupIsSkippedAndOthersProceed) {
    // This parent belongs to no group, and the rootless entry below has no parent at all. Both are
    // passed over without stopping the work on the rest.
    auto looseParent = std::make_shared<TestEntry>("loose");
    auto orphaned = addEntry(looseParent, "orphaned", 1, 1);
    auto rootless = std::make_shared<TestEntry>("rootless");
    auto group = makeGroup("G");
    auto a = addEntry(group, "a", 1, 1);
    addEntry(group, "b", 1, 0);
    settle(group);

    auto dropped = dropFromParents({orphaned, rootless, a});
    EXPECT_TRUE(attached(orphaned));
    EXPECT_FALSE(attached(a));
    // The one entry is for the real group; the skipped nodes leave no trace in the result.
    EXPECT_EQ(dropped.removedChildren.size(), 1u);
}
