/*
 * Checks the node tree and its state without any widgets: how ticks and sizes travel from an entry
 * up to its group, how the tree is walked downwards, and how the highlight follows a filter. Most
 * tests build a small tree, call settle so that the parents' values agree with their children,
 * then make one change and look at what it returned and what it left behind. Selection states are
 * 1 for on, 0 for off and -1 for mixed. Changes often answer a pair: the group, if the upward walk
 * got that far, and the nodes to draw again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "GroupedTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/GroupedResultsProvider.hpp"

using namespace korvel;
using namespace korvel::testing;

namespace {

std::vector<std::string> names(const GroupedNodeList& nodes) {
    std::vector<std::string> result;
    for (const auto& node : nodes) {
        // A node that is neither an item nor a group is left out, so the result can be shorter
        // than the list passed in.
        if (auto* item = dynamic_cast<const GroupedResultsItem*>(node.get())) result.push_back(item->name());
        else if (auto* group = dynamic_cast<const GroupedResultsGroup*>(node.get())) result.push_back(group->title());
    }
    return result;
}

}  // namespace

TEST(GroupedResultNode, TickingChildrenOfASubGroupSetsItsStateFromThem) {
    auto group = makeGroup("Caches");
    auto sub = addSubGroup(group, "Logs");
    auto a = addEntry(sub, "a", 10);
    settle(group);

    // "a" is the only entry, so ticking it turns "Logs" and then the group fully on; the walk gets
    // to the top because each level changed.
    EXPECT_EQ(a->setTicked(true).first, group);
    EXPECT_EQ(sub->selectionState(), 1);
    EXPECT_EQ(group->selectionState(), 1);

    // The new entry is off while "a" is on, so settling turns both parents from on to mixed and
    // their size from 10 to 10 + 5.
    auto b = addEntry(sub, "b", 5);
    settle(group);
    EXPECT_EQ(sub->selectionState(), -1);
    EXPECT_EQ(sub->size(), 15u);
    EXPECT_EQ(group->size(), 15u);

    auto [reached, redraw] = a->setTicked(false);
    EXPECT_EQ(reached, group);
    EXPECT_EQ(sub->selectionState(), 0);
    EXPECT_EQ(group->selectionState(), 0);
    EXPECT_EQ(names(redraw), (std::vector<std::string>{"a", "Logs"}));  // never the group itself
}

// The tree is G > outer > inner > a and b, with c beside inner. Only "a" is on, which makes inner,
// and through it outer, mixed.
TEST(GroupedResultNode, UpdateAncestorsStopsAtTheFirstUnchangedParent) {
    auto group = makeGroup("G");
    auto outer = addEntry(group, "outer", 0);
    auto inner = addEntry(outer, "inner", 0);
    auto leafA = addEntry(inner, "a", 1, 1);
    addEntry(inner, "b", 1, 0);
    addEntry(outer, "c", 1, 0);
    settle(group);
    ASSERT_EQ(inner->selectionState(), -1);
    ASSERT_EQ(outer->selectionState(), -1);

    // inner stays mixed with the same size: the walk ends there, no group reached.
    leafA->setSelectionState(0);
    // The leaf is back to the state inner was settled with, so working inner out again gives the
    // same -1 and the same size of 2.
    leafA->setSelectionState(1);
    auto [reached, changed] = leafA->updateAncestors();
    EXPECT_EQ(reached, nullptr);
    EXPECT_TRUE(changed.empty());

    // Starting at the group itself answers the group.
    EXPECT_EQ(group->updateAncestors().first, group);
}

TEST(GroupedResultNode, SizesAddUpAndSaturateInsteadOfWrapping) {
    auto group = makeGroup("G");
    // One below the maximum plus 5 would wrap round to 3, a tiny size for a huge group.
    addEntry(group, "a", std::numeric_limits<std::uint64_t>::max() - 1);
    addEntry(group, "b", 5);
    EXPECT_TRUE(group->recomputeSize());
    EXPECT_EQ(group->size(), std::numeric_limits<std::uint64_t>::max());
    // The return value tells whether the size changed, so a second run over the same children
    // answers false.
    EXPECT_FALSE(group->recomputeSize());
    // The same group is passed twice and counted twice, which makes the sum overflow again across
    // groups.
    EXPECT_EQ(totalSize({group, group}), std::numeric_limits<std::uint64_t>::max());
}

TEST(GroupedResultNode, ForeignChildEmptiesTheChildListAndEndsTheWalk) {
    auto group = makeGroup("G");
    auto a = addEntry(group, "a", 3, 1);
    auto foreign = std::make_shared<ForeignNode>();
    // One foreign child is enough to make children() answer an empty list, even though "a" was
    // added before it. The calls below that go through the children then find nothing and report
    // no change.
    group->appendChild(foreign);
    EXPECT_TRUE(group->children().empty());
    EXPECT_TRUE(group->descendants().empty());
    EXPECT_FALSE(group->recomputeSelectionState());
    EXPECT_FALSE(group->recomputeSize());
    EXPECT_TRUE(group->items(true, false, false).empty());
    // The upward link of "a" does not depend on its parent's child list, so it still finds its
    // group.
    EXPECT_EQ(a->group(), group);

    auto orphan = std::make_shared<TestEntry>("x");
    foreign->appendChild(orphan);
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(orphan->group(), nullptr);
}

TEST(GroupedResultNode, DescendantsArePreOrder) {
    auto group = makeGroup("G");
    auto f = addEntry(group, "f", 0);
    addEntry(f, "f1", 1);
    addEntry(f, "f2", 1);
    addEntry(group, "g", 1);
    EXPECT_EQ(names(group->descendants()), (std::vector<std::string>{"f", "f1", "f2", "g"}));
    // Nested nodes are counted once for each list member above them: 4 under the group plus 2
    // under f, so f1 and f2 count twice.
    EXPECT_EQ(totalDescendantCount({group, f}), 6u);
}

struct ItemsCase {
    const char* name;
    // The flags are passed to items() in this order, so the three bools in the cases below are
    // read by position.
    bool stopAtSelected, includeMixed, includeSubGroups;
    std::vector<std::string> expected;
};

class GroupedResultItemsWalk : public ::testing::TestWithParam<ItemsCase> {};

// G: folder (ticked: f1 f2), mixed (x ticked, y not), sub (mixed: s1 ticked, s2 not), tsub (ticked: t1), off
TEST_P(GroupedResultItemsWalk, TakesWhatTheFlagsAskFor) {
    auto group = makeGroup("G");
    auto folder = addEntry(group, "folder", 0);
    addEntry(folder, "f1", 1, 1);
    addEntry(folder, "f2", 1, 1);
    auto mixed = addEntry(group, "mixed", 0);
    addEntry(mixed, "x", 1, 1);
    addEntry(mixed, "y", 1, 0);
    auto sub = addSubGroup(group, "sub");
    addEntry(sub, "s1", 1, 1);
    addEntry(sub, "s2", 1, 0);
    auto tsub = addSubGroup(group, "tsub");
    addEntry(tsub, "t1", 1, 1);
    addEntry(group, "off", 1, 0);
    // This child group shows up in none of the expected lists: the walk passes over it whatever
    // the flags are.
    group->appendChild(std::make_shared<TestGroup>("not an item"));
    settle(group);

    const auto& c = GetParam();
    EXPECT_EQ(names(group->items(c.stopAtSelected, c.includeMixed, c.includeSubGroups)), c.expected);
    // The group is given twice and its items come twice, so joining the lists removes no
    // duplicates.
    EXPECT_EQ(names(concatenatedItems({group, group}, c.stopAtSelected, c.includeMixed, c.includeSubGroups)).size(),
              2 * c.expected.size());
}

// The walk always goes into a mixed node, which is how x and s1 are found when their parents are
// not taken. stopAtSelected keeps it out of a ticked folder, so f1 and f2 are dropped, but not out
// of a ticked sub-group: tsub and t1 both appear in the last case. There sub is missing because it
// is mixed and includeMixed is off.
INSTANTIATE_TEST_SUITE_P(
    Flags, GroupedResultItemsWalk,
    ::testing::Values(
        ItemsCase{"DeleteTakesTopmostTicked", true, false, false, {"folder", "x", "s1", "t1"}},
        ItemsCase{"ClearTakesEveryTickedOrMixed", false, true, true,
                  {"folder", "f1", "f2", "mixed", "x", "sub", "s1", "tsub", "t1"}},
        ItemsCase{"EveryTickedEntry", false, false, false, {"folder", "f1", "f2", "x", "s1", "t1"}},
        ItemsCase{"TickedSubGroupsWithFlag", true, false, true, {"folder", "x", "s1", "tsub", "t1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupedResultNode, RemoveFromAnEntryUpdatesUpwardAndFromAGroupAnswersTheGroup) {
    auto group = makeGroup("G");
    auto folder = addEntry(group, "folder", 0);
    auto a = addEntry(folder, "a", 4, 1);
    addEntry(folder, "b", 6, 0);
    addEntry(group, "c", 1, 0);
    settle(group);

    // Removing nothing changes nothing, so no group is reached.
    EXPECT_EQ(folder->remove({}).first, nullptr);
    // Taking out "a", the only ticked file, turns the folder from mixed to off and its size from
    // 10 to 6, and the group's from 11 to 7. Both levels change, so the walk reaches the group,
    // which is answered separately and is not in the redraw list.
    auto [reached, redraw] = folder->remove({a});
    EXPECT_EQ(reached, group);
    ASSERT_TRUE(redraw);
    EXPECT_EQ(names(*redraw), (std::vector<std::string>{"folder"}));
    EXPECT_EQ(folder->size(), 6u);
    EXPECT_EQ(folder->selectionState(), 0);
    EXPECT_EQ(group->size(), 7u);
    EXPECT_EQ(a->parent(), nullptr);

    // Removing every child keeps the old values; from a group the answer is the group and no list.
    auto onlyChildren = folder->children();
    EXPECT_EQ(folder->remove(onlyChildren).first, nullptr);
    EXPECT_EQ(folder->size(), 6u);
    auto fromGroup = group->remove({folder});
    EXPECT_EQ(fromGroup.first, group);
    EXPECT_FALSE(fromGroup.second);
}

TEST(GroupedResultsState, FreshStateHighlightsTheSearchRowAndFilterClampsTheHighlight) {
    // Without groups there is no highlight at all, which is different from index 0, the search
    // row.
    GroupedResultsState empty;
    EXPECT_FALSE(empty.highlightedGroupIndex);

    GroupedResultsState state({makeGroup("Alpha"), makeGroup("beta"), makeGroup("Gamma")});
    EXPECT_EQ(state.highlightedGroupIndex, 0);
    EXPECT_EQ(state.highlightedGroup(), nullptr);
    state.highlightedGroupIndex = 3;
    EXPECT_EQ(state.highlightedGroup(), state.groups[2]);
    // An index past the last row gives no group instead of reading beyond the list.
    state.highlightedGroupIndex = 7;
    EXPECT_EQ(state.highlightedGroup(), nullptr);

    state.highlightedGroupIndex = 3;
    // "BET" finds "beta" whatever the case. One group leaves rows 0 and 1, so the highlight on row
    // 3 is cleared.
    state.applyTitleFilter("BET");
    EXPECT_EQ(names(state.groups), (std::vector<std::string>{"beta"}));
    EXPECT_FALSE(state.highlightedGroupIndex);
    // An empty filter brings back all the groups, as narrowing does not lose the full list.
    state.applyTitleFilter("");
    EXPECT_EQ(state.groups.size(), 3u);
}

// Row 0 is the search row and row i shows groups[i - 1]: a search keeps a highlight that is still a row of the
// narrowed list, its last row included, and clears one past it.
TEST(GroupedResultsState, AFilterKeepsAHighlightThatIsStillARowOfTheNarrowedList) {
    const struct {
        int highlighted;
        const char* filter;
        std::optional<int> expected;
    } cases[] = {
        {1, "L", 1},             // Alpha and Delta: row 1 is the one before the last
        {2, "L", 2},             // the last row of the narrowed list
        {3, "L", std::nullopt},  // past it
        {0, "zzz", 0},           // the search row stays with nothing found
        {1, "zzz", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case starts from a new state, so neither the narrowed list nor the highlight of the
        // case before carries over.
        GroupedResultsState state({makeGroup("Alpha"), makeGroup("beta"), makeGroup("Gamma"), makeGroup("Delta")});
        state.highlightedGroupIndex = c.highlighted;
        state.applyTitleFilter(c.filter);
        EXPECT_EQ(state.highlightedGroupIndex, c.expected) << "row " << c.highlighted << ", filter " << c.filter;
    }
}
