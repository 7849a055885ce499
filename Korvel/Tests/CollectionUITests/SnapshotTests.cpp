/*
 * Checks how a snapshot flattens sections of cells and how diff() tells two snapshots apart. Cells
 * and sections are matched by identifier, so a rebuilt cell object is not an insert. Inserted
 * positions are those of the new snapshot, deleted ones those of the old, and a move pairs the old
 * place with the new. The parameterised cases stay within one section; the tests after them take
 * up replacements, several sections, outline rows and repeated identifiers.
 */
#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"

namespace korvel {
namespace {

using testing::PrintTo;

using testing::section;
using testing::textCell;

// Each character becomes one text cell with that character as its identifier, so "abc" stands for
// three cells in that order.
std::vector<CellModelPtr> cells(const std::string& ids) {
    std::vector<CellModelPtr> out;
    for (char c : ids) out.push_back(textCell(std::string(1, c)));
    return out;
}

struct DiffCase {
    const char* name;
    std::string before, after;
    std::vector<IndexPath> inserted, deleted;
    std::vector<std::pair<IndexPath, IndexPath>> moved;
};

class SnapshotDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(SnapshotDiffTest, FindsInsertsDeletesAndMovesByIdentifier) {
    const auto& c = GetParam();
    auto before = Snapshot::build({section("s", cells(c.before))});
    auto after = Snapshot::build({section("s", cells(c.after))});
    auto d = diff(*before, *after);
    EXPECT_EQ(d.insertedItems, c.inserted);
    EXPECT_EQ(d.deletedItems, c.deleted);
    EXPECT_EQ(d.movedItems, c.moved);
}

// A cell counts as moved only when its order among the surviving cells changes. From "abcd" to
// "dabc" just d moves, though a, b and c each shift by one. From "abc" to "cxab", c moves from 2
// to 0 and x is inserted at 1, while a and b keep their order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotDiffTest,
    ::testing::Values(DiffCase{"Unchanged", "abc", "abc", {}, {}, {}},
                      DiffCase{"InsertInTheMiddle", "ac", "abc", {{0, 1}}, {}, {}},
                      DiffCase{"DeleteAtTheEnd", "abc", "ab", {}, {{0, 2}}, {}},
                      DiffCase{"MoveOneToTheFront", "abcd", "dabc", {}, {}, {{{0, 3}, {0, 0}}}},
                      DiffCase{"SwapAndInsert", "abc", "cxab", {{0, 1}}, {}, {{{0, 2}, {0, 0}}}},
                      DiffCase{"EverythingNew", "ab", "cd", {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotTest, RebuiltModelsWithTheSameIdentifiersAreReplacementsNotInserts) {
    auto before = Snapshot::build({section("s", cells("abc"))});
    // All three cells are new objects, but only a and c differ in content, so b is not reported.
    auto after = Snapshot::build({section("s", {textCell("a", "changed"), textCell("b"), textCell("c", "too")})});
    auto d = diff(*before, *after);
    EXPECT_TRUE(d.insertedItems.empty());
    EXPECT_TRUE(d.deletedItems.empty());
    EXPECT_EQ(d.replacedItems, (std::vector<IndexPath>{{0, 0}, {0, 2}}));
}

TEST(SnapshotTest, AnUnchangedRebuildIsAnEmptyDiff) {
    auto before = Snapshot::build({section("one", cells("ab")), section("two", cells("c"))});
    auto after = Snapshot::build({section("one", cells("ab")), section("two", cells("c"))});
    EXPECT_TRUE(diff(*before, *after).isEmpty());
    // The same identifier drawn by another item class is a replacement.
    auto other = Snapshot::build({section("one", {textCell("a"), CollectionViewCellModel::make<testing::TallItem>(
                                                                     {.identifier = "b", .data = {1}})}),
                                  section("two", cells("c"))});
    EXPECT_EQ(diff(*before, *other).replacedItems, (std::vector<IndexPath>{{0, 1}}));
}

TEST(SnapshotTest, SectionsAreDiffedByIdentifierAndMovesAcrossSectionsCount) {
    auto before = Snapshot::build({section("one", cells("ab")), section("two", cells("c"))});
    auto after = Snapshot::build({section("two", cells("ca")), section("three", cells("b"))});
    auto d = diff(*before, *after);
    // "three" stands at 1 in the new snapshot and "one" stood at 0 in the old. "two" is in both,
    // so its shift from 1 to 0 is neither an insert nor a delete.
    EXPECT_EQ(d.insertedSections, std::vector<int>{1});
    EXPECT_EQ(d.deletedSections, std::vector<int>{0});
    EXPECT_EQ(d.movedItems.size(), 3u);  // c out of order; a and b changed section
}

TEST(SnapshotTest, ExpandedOutlineRowsShowTheirChildrenDepthFirst) {
    auto leaf = OutlineViewCellModel::make<testing::TextItem>({.identifier = "leaf"});
    auto inner = OutlineViewCellModel::make<testing::TextItem>({.identifier = "inner", .children = {leaf}, .isExpanded = true});
    auto hidden = OutlineViewCellModel::make<testing::TextItem>({.identifier = "hidden"});
    // isExpanded is left at its default, so "hidden" gets no row.
    auto closed = OutlineViewCellModel::make<testing::TextItem>({.identifier = "closed", .children = {hidden}});
    auto root = OutlineViewCellModel::make<testing::TextItem>({.identifier = "root", .children = {inner, closed}, .isExpanded = true});
    auto snapshot = Snapshot::build({section("tree", {root, textCell("after")})});
    std::vector<std::string> shown;
    for (const auto& m : snapshot->section(0)->items) shown.push_back(m->identifier);
    EXPECT_EQ(shown, (std::vector<std::string>{"root", "inner", "leaf", "closed", "after"}));
    // Positions count the flattened rows: four rows of the tree come first, which puts "after" at
    // 4.
    EXPECT_EQ(snapshot->indexPath("after"), (IndexPath{0, 4}));
}

TEST(SnapshotTest, ARepeatedIdentifierKeepsItsFirstPlaceOnly) {
    // The second "a" is dropped, leaving a and b. The second section "s" is dropped whole, and its
    // c with it.
    auto snapshot = Snapshot::build({section("s", cells("aba")), section("s", cells("c"))});
    EXPECT_EQ(snapshot->numberOfSections(), 1);
    EXPECT_EQ(snapshot->numberOfItems(0), 2);
    // A position outside the items or the sections gives null.
    EXPECT_EQ(snapshot->item({0, 5}), nullptr);
    EXPECT_EQ(snapshot->item({3, 0}), nullptr);
}

}  // namespace
}  // namespace korvel
