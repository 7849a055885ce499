/*
 * Checks the geometry of the section layouts as plain numbers, without showing a view. The `lay`
 * helper builds a snapshot from a list of cell heights and asks one layout for its section
 * description. Tests then read that description directly, or pass it with a width and item count
 * to `resolveSection` and compare the resulting frames. Column counts and the dashboard's card
 * distribution run as parameterized tables. The layouts share `MenuMetrics::rowHeight`, so a test
 * that changes it must put it back before it ends.
 */
#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/DashboardLayout.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"

namespace korvel {
namespace {

using testing::PrintTo;

using testing::textCell;

// Both sizes are the same, so these tests give one result whichever of the two a layout reads.
LayoutEnvironment environment(double width, double height = 800) {
    return {QSizeF(width, height), QSizeF(width, height)};
}

// Lays one section out alone, as the data source would.
struct Laid {
    // Held beside the description because the layout context refers into the snapshot, which must
    // outlive the `layout` call. Callers that copy out only `.description` let it go afterwards.
    SnapshotPtr snapshot;
    LayoutSection description;
};
// The section under test sits at index 0 and anything in `others` follows it. A layout that
// depends on the section before it needs its own snapshot, as in the menu bottom test.
Laid lay(const CollectionViewSectionLayout& layout, std::vector<double> heights, double width, double height = 800,
         std::vector<SectionPtr> others = {}) {
    std::vector<CellModelPtr> items;
    int n = 0;
    // The running number gives each cell its own identifier, so equal heights still make separate
    // items: {1, 1} becomes item0 and item1.
    for (double h : heights) items.push_back(textCell("item" + std::to_string(n++), "", h));
    std::vector<SectionPtr> sections = {testing::section("s", items)};
    for (auto& o : others) sections.push_back(o);
    Laid out{Snapshot::build(sections), {}};
    // Runs after the snapshot is stored in `out`, since the context dereferences it.
    out.description = layout.layout(environment(width, height), LayoutContext{*out.snapshot, 0, *out.snapshot->section(0)});
    return out;
}

struct ColumnCase {
    // Becomes part of the test's name, so within a suite it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    double width;
    int columns;
};

class GridThreeColumnsTest : public ::testing::TestWithParam<ColumnCase> {};
TEST_P(GridThreeColumnsTest, CountsCellsPerRowByWidth) {
    // Five cells are more than the widest case's four columns, so the expected count comes from
    // the width and not from running out of items.
    auto laid = lay(GridThreeLayout{}, {1, 1, 1, 1, 1}, GetParam().width);
    // Stops here when no count is set, because the next line dereferences it.
    ASSERT_TRUE(laid.description.group.count);
    EXPECT_EQ(*laid.description.group.count, GetParam().columns);
}
INSTANTIATE_TEST_SUITE_P(Widths, GridThreeColumnsTest,
                         ::testing::Values(ColumnCase{"W699", 699, 2}, ColumnCase{"W700", 700, 3}, ColumnCase{"W999", 999, 3},
                                           ColumnCase{"W1000", 1000, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectionLayoutTest, SettingCardsAndThumbnailsGoToThreeColumnsAboveAUsableWidthOf850) {
    // Usable width = W - 80 below the maximum width.
    EXPECT_EQ(*lay(SettingCardLayout{}, {1}, 930).description.group.count, 2);
    // One point decides: 930 - 80 = 850 still gives two columns, 931 - 80 = 851 gives three.
    EXPECT_EQ(*lay(SettingCardLayout{}, {1}, 931).description.group.count, 3);
    auto two = lay(ThumbnailLayout{}, {1}, 930).description;
    auto three = lay(ThumbnailLayout{}, {1}, 931).description;
    EXPECT_EQ(*two.group.count, 2);
    // The height value is 0.6 divided by the columns, 0.3 for two and 0.2 for three, so it shrinks
    // as the thumbnails get narrower.
    EXPECT_DOUBLE_EQ(two.group.size.height.value, 0.3);
    EXPECT_EQ(*three.group.count, 3);
    EXPECT_DOUBLE_EQ(three.group.size.height.value, 0.6 / 3);
}

// Above the maximum, half the excess is added to each inset: (1400 - 1200) / 2 + 40 = 140, leaving
// 1400 - 280 = 1120. Below it the insets stay as given, leaving 1000 - 80 = 920.
TEST(SectionLayoutTest, CentringOnTheMaximumWidth) {
    auto wide = sectionlayout::centre(1400, 1200, {0, 40, 0, 40});
    EXPECT_DOUBLE_EQ(wide.insets.leading, 140);
    EXPECT_DOUBLE_EQ(wide.insets.trailing, 140);
    EXPECT_DOUBLE_EQ(wide.usableWidth, 1120);
    auto narrow = sectionlayout::centre(1000, 1200, {0, 40, 0, 40});
    EXPECT_DOUBLE_EQ(narrow.insets.leading, 40);
    EXPECT_DOUBLE_EQ(narrow.usableWidth, 920);
}

TEST(SectionLayoutTest, CardLayoutKeepsItsGroupSpacingAndAlwaysAsksForAHeader) {
    CardLayout card;
    // Differs from the 20 expected between rows below, so a mix-up of the two spacings would show.
    card.interItemspacing = 5;
    auto d = lay(card, {1, 1, 1}, 1000).description;
    EXPECT_EQ(d.interGroupSpacing, 20);
    ASSERT_EQ(d.boundaryItems.size(), 1u);
    EXPECT_EQ(d.boundaryItems[0].elementKind, "header");
    // 1000 - 80 = 920 wide: three 280-point cards with 5 between fit on a row, the fourth wraps.
    auto r = resolveSection(lay(card, {1, 1, 1, 1}, 1000).description, 1000, 4);
    // Three cards take 3 * 280 + 2 * 5 = 850 of the 920. A fourth would need 1135, so it starts
    // the next row, 220 for the card plus 20 between rows further down.
    EXPECT_DOUBLE_EQ(r.itemFrames[2].left(), 40 + 2 * 285);
    EXPECT_DOUBLE_EQ(r.itemFrames[3].left(), 40);
    EXPECT_DOUBLE_EQ(r.itemFrames[3].top(), r.itemFrames[0].top() + 220 + 20);
}

// Cards of 270 with 16 between in a section at most 1,200 wide (20 each side): four columns at most, the
// block of columns in the middle of the container; a narrow container keeps its insets and wraps.
TEST(SectionLayoutTest, CardLayoutWithAMaximumWidthCentresAtMostTheColumnsThatFit) {
    CardLayout card;
    card.minItemWidth = 270;
    card.minItemHeight = 96;
    card.interItemspacing = 16;
    card.contentInsets = {0, 20, 24, 20};
    card.maxWidth = 1200;
    // With 20 on each side, the 1200 maximum leaves 1160. Four columns need 4 * 270 + 3 * 16 =
    // 1128 and fit, five need 1414 and do not, so even 2360 stops at four. The last case is
    // narrower than one card and must still give one column.
    const struct {
        const char* name;
        double width;
        int columns;
    } cases[] = {{"wide_screen", 2360, 4}, {"just_four", 1200, 4}, {"three", 1000, 3}, {"one", 320, 1}, {"narrower_than_a_card", 200, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nine items are more than two full rows of four, so the first row is never short for lack
        // of cards.
        const auto r = resolveSection(lay(card, std::vector<double>(9, 1), c.width).description, c.width, 9);
        int onFirstRow = 0;
        // Cards on the first row share the first card's top, so counting equal tops gives the
        // columns.
        for (const auto& frame : r.itemFrames) onFirstRow += frame.top() == r.itemFrames[0].top() ? 1 : 0;
        EXPECT_EQ(onFirstRow, c.columns);
        const double block = c.columns * 270 + (c.columns - 1) * 16;
        const double left = r.itemFrames[0].left();
        // The 40 is both side insets. At 1000 the block is 842 wide and starts at 79. At 200 one
        // card and its insets need 310, so the block starts at the inset instead.
        if (c.width >= block + 40) {
            EXPECT_NEAR(left, (c.width - block) / 2, 0.5) << "the columns sit in the middle";
        } else {
            EXPECT_DOUBLE_EQ(left, 20);
        }
    }
}

// The full width layout puts its 10 between rows: 180 + 2 * 10 = 200. The table comes to 182 for
// the same rows, so its own last argument of 10 is not added between them.
TEST(SectionLayoutTest, MeasuredRowsSumTheirHeights) {
    FullWidthLayout full(std::nullopt, false, std::nullopt, {}, 10);
    EXPECT_DOUBLE_EQ(lay(full, {50, 60, 70}, 800).description.group.size.height.value, 200);
    SettingsTableLayout table(1200, false, {}, 10);
    EXPECT_DOUBLE_EQ(lay(table, {50, 60, 70}, 800).description.group.size.height.value, 182);
    // An empty section takes no room instead of a negative height.
    EXPECT_DOUBLE_EQ(lay(full, {}, 800).description.group.size.height.value, 0);
    EXPECT_DOUBLE_EQ(lay(table, {}, 800).description.group.size.height.value, 0);
}

// A page's header: as high as its content asks where that is more than the page's height, else the page's height.
TEST(SectionLayoutTest, RowsAtLeastAHeightGrowOnlyForTallerContent) {
    // The content heights below lie under, at, just over and well over the 166 minimum. The width
    // is 800 less 20 on each side, 760.
    const FullWidthLayout header = FullWidthLayout::atLeast(166, {0, 20, 20, 20}, 20);
    struct Case {
        double content, laid;
    } cases[] = {{100, 166}, {166, 166}, {176, 176}, {240, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto r = resolveSection(lay(header, {c.content}, 800).description, 800, 1);
        ASSERT_EQ(r.itemFrames.size(), 1u);
        EXPECT_EQ(r.itemFrames[0], QRectF(20, 0, 760, c.laid));
    }
}

TEST(SectionLayoutTest, FullWidthRowsOfFixedHeightRepeatPerItem) {
    // The items ask for a height of 1 and get the fixed 30. Rows repeat every 30 + 4 = 34 below
    // the 49-point header, so the third starts at 49 + 68 = 117.
    FullWidthLayout full(30, true, 4.0, {0, 20, 0, 20}, 0);
    auto r = resolveSection(lay(full, {1, 1, 1}, 600).description, 600, 3);
    ASSERT_EQ(r.itemFrames.size(), 3u);
    EXPECT_EQ(r.itemFrames[0], QRectF(20, 49, 560, 30));
    EXPECT_EQ(r.itemFrames[2], QRectF(20, 49 + 2 * 34, 560, 30));
    ASSERT_EQ(r.supplementaries.size(), 1u);
    EXPECT_EQ(r.supplementaries[0].frame, QRectF(20, 0, 560, 49));
}

TEST(SectionLayoutTest, SettingsTableFooterSitsInTheGrownBottomInset) {
    SettingsTableLayout table(1200, true, {0, 40, 10, 40}, 0);
    auto d = lay(table, {40}, 800).description;
    // The given bottom inset of 10 grows by 56. The footer starts where the row ends, at 42 + 40 =
    // 82, inside that inset, so the total height counts the inset once and adds nothing more for
    // the footer.
    EXPECT_DOUBLE_EQ(d.contentInsets.bottom, 66);
    auto r = resolveSection(d, 800, 1);
    ASSERT_EQ(r.supplementaries.size(), 2u);
    EXPECT_EQ(r.supplementaries[1].elementKind, "footer");
    EXPECT_DOUBLE_EQ(r.supplementaries[1].frame.top(), 42 + 40);
    EXPECT_DOUBLE_EQ(r.height, 42 + 40 + 66);
}

TEST(SectionLayoutTest, MenuBottomSectionMovesItsRowsTowardsTheBottom) {
    auto withHeader = testing::section("menu", {textCell("a"), textCell("b"), textCell("c")});
    withHeader->header = CollectionHeaderFooterViewModel::make(
        CollectionHeaderFooterViewModel::Style::smallHeader, "menu", "Menu", false);
    auto snapshot = Snapshot::build({withHeader, testing::section("bottom", {textCell("d")})});
    // Lays out section 1 with the menu section before it in the same snapshot, which `lay` cannot
    // do as it always lays out section 0.
    auto d = MenuSectionBottomLayout{}.layout(environment(300, 600), LayoutContext{*snapshot, 1, *snapshot->section(1)});
    EXPECT_DOUBLE_EQ(d.group.edgeSpacing.top.value(), 348);
    // Overflow keeps the rows at the top instead of a negative spacing.
    auto tall = MenuSectionBottomLayout{}.layout(environment(300, 100), LayoutContext{*snapshot, 1, *snapshot->section(1)});
    EXPECT_DOUBLE_EQ(tall.group.edgeSpacing.top.value(), 0);
}

TEST(SectionLayoutTest, BadgeCardsSitTwoToARowOf160) {
    auto with = lay(BadgeCardLayout({0, 40, 0, 40}, true), {1, 1, 1}, 1400).description;
    EXPECT_EQ(*with.group.count, 2);
    EXPECT_DOUBLE_EQ(with.group.size.height.value, 160);
    EXPECT_DOUBLE_EQ(with.contentInsets.leading, 140);
    ASSERT_EQ(with.boundaryItems.size(), 1u);
    auto r = resolveSection(with, 1400, 3);
    // The 1120 left between the insets is shared by two cards with 20 between them: 550 each, so
    // the second starts at 710.
    EXPECT_DOUBLE_EQ(r.itemFrames[1].left(), 140 + (1120 - 20) / 2.0 + 20);
    EXPECT_DOUBLE_EQ(r.itemFrames[2].top(), 49 + 160 + 20);
    EXPECT_TRUE(lay(BadgeCardLayout({}, false), {1}, 800).description.boundaryItems.empty());
}

TEST(SectionLayoutTest, MenuSectionsUseTheSharedRowAndHeaderHeights) {
    auto r = resolveSection(lay(MenuSectionLayout{}, {1, 1}, 240).description, 240, 2);
    ASSERT_EQ(r.supplementaries.size(), 1u);
    EXPECT_DOUBLE_EQ(r.supplementaries[0].frame.height(), 30);
    EXPECT_TRUE(r.itemFrames[1] == QRectF(0, 30 + 46, 240, 46));
    // This value is shared by the whole process. Only an `EXPECT` may stand between here and the
    // reset, as a failing `ASSERT` would return early and leave 50 for later tests.
    MenuMetrics::rowHeight = 50;
    EXPECT_DOUBLE_EQ(lay(MenuSectionLayout{}, {1}, 240).description.group.items[0].size.height.value, 50);
    MenuMetrics::rowHeight = 46;
}

TEST(SectionLayoutTest, PanelPreviewIsCentredInBothDirections) {
    auto d = lay(PanelPreviewLayout{}, {200}, 1000, 800).description;
    // The insets run top, leading, bottom, trailing. The 200-point item in a height of 800 leaves
    // (800 - 200) / 2 = 300 above and below, and 320 on each side leaves a width of 360.
    EXPECT_EQ(d.contentInsets, (DirectionalInsets{300, 320, 300, 320}));
    EXPECT_DOUBLE_EQ(lay(PanelPreviewLayout{}, {}, 1000, 800).description.group.size.height.value, 0);
}

struct DashboardColumnCase {
    const char* name;
    double width;
    int columns;
};
class DashboardColumnsTest : public ::testing::TestWithParam<DashboardColumnCase> {};
TEST_P(DashboardColumnsTest, ColumnCountFollowsTheWidth) {
    EXPECT_EQ(DashboardLayout{}.columnCount(GetParam().width), GetParam().columns);
}
// The pairs around 800 fix the step to three columns, and 1100 still has three. A width of 0 gives
// two columns where 200 gives one, so zero is not handled as merely very narrow.
INSTANTIATE_TEST_SUITE_P(Widths, DashboardColumnsTest,
                         ::testing::Values(DashboardColumnCase{"W300", 300, 1}, DashboardColumnCase{"W560", 560, 2},
                                           DashboardColumnCase{"W799", 799, 2}, DashboardColumnCase{"W800", 800, 3},
                                           DashboardColumnCase{"W1100", 1100, 3}, DashboardColumnCase{"ZeroFallsBackTo780", 0, 2},
                                           DashboardColumnCase{"W200RaisedTo280", 200, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MasonryCase {
    const char* name;
    std::vector<double> heights;
    int columns;
    // One list of card indices per column, left to right. Read in sequence the lists give the
    // cards in their original order.
    std::vector<std::vector<int>> distribution;
};
class DashboardMasonryTest : public ::testing::TestWithParam<MasonryCase> {};
TEST_P(DashboardMasonryTest, DistributesCardsInOrder) {
    EXPECT_EQ(DashboardLayout::distribute(GetParam().heights, GetParam().columns), GetParam().distribution);
}
// In the first case the columns hold 300, 450 and 250. Three cards for three columns get one each,
// however small the first two are. With fewer cards than columns, the leading columns stay empty
// and the cards go to the last ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardMasonryTest,
    ::testing::Values(MasonryCase{"FiveCardsThreeColumns", {300, 200, 250, 150, 100}, 3, {{0}, {1, 2}, {3, 4}}},
                      MasonryCase{"RemainingItemsRule", {10, 10, 500}, 3, {{0}, {1}, {2}}},
                      MasonryCase{"SecondPassFillsTheLastColumn", {100, 100, 100, 100, 10, 10}, 2, {{0, 1}, {2, 3, 4, 5}}},
                      MasonryCase{"OneCardThreeColumns", {120}, 3, {{}, {}, {0}}},
                      MasonryCase{"TwoCardsThreeColumns", {120, 80}, 3, {{}, {0}, {1}}},
                      MasonryCase{"OneColumn", {1, 2, 3}, 1, {{0, 1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each column is (1100 - 2 * 20 - 2 * 20) / 3 = 340 wide. The second holds 200 + 20 + 250 = 470
// and, as the tallest, sets the group's height. Card 2 lies under card 1, at 10 + 200 + 20 = 230.
TEST(DashboardLayoutTest, GeometryOfFiveCardsInThreeColumns) {
    auto d = lay(DashboardLayout{}, {300, 200, 250, 150, 100}, 1100).description;
    ASSERT_EQ(d.group.groups.size(), 3u);
    EXPECT_DOUBLE_EQ(d.group.groups[0].size.width.value, 340);
    EXPECT_DOUBLE_EQ(d.group.groups[1].size.height.value, 470);
    EXPECT_DOUBLE_EQ(d.group.groups[2].size.height.value, 270);
    EXPECT_DOUBLE_EQ(d.group.size.height.value, 470);
    auto r = resolveSection(d, 1100, 5);
    EXPECT_EQ(r.itemFrames[2], QRectF(20 + 340 + 20, 10 + 220, 340, 250));
    EXPECT_DOUBLE_EQ(r.height, 10 + 470 + 20);
}

// The insets of 170 leave 1500 - 340 = 1160, and two gaps of 20 leave 1120 for three columns,
// 373.333 each.
TEST(DashboardLayoutTest, WideContainersAreCappedAndCentred) {
    auto d = lay(DashboardLayout{}, {100, 100, 100}, 1500).description;
    EXPECT_NEAR(d.group.groups[0].size.width.value, 373.333, 0.001);
    EXPECT_DOUBLE_EQ(d.contentInsets.leading, 170);
    EXPECT_DOUBLE_EQ(d.contentInsets.trailing, 170);
}

TEST(DashboardLayoutTest, ASingleCardKeepsAThirdOfTheWidthAndEmptySectionsAreOnePointHigh) {
    auto one = lay(DashboardLayout{}, {120}, 1100).description;
    // `distribute` gives a single card two empty columns and a filled one, yet only one group is
    // expected: empty columns add no group, while the width is still divided by three.
    ASSERT_EQ(one.group.groups.size(), 1u);
    EXPECT_DOUBLE_EQ(one.group.groups[0].size.width.value, 340);
    auto none = lay(DashboardLayout{}, {}, 1100).description;
    EXPECT_TRUE(none.group.groups.empty());
    // Unlike the full width and table layouts, which give 0 for an empty section.
    EXPECT_DOUBLE_EQ(none.group.size.height.value, 1);
}

}  // namespace
}  // namespace korvel
