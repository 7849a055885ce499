/*
 * Checks how the set of status items follows the enabled panels, and which statistics must be
 * monitored for them. Each test builds its own Layout, enables panels in its store and then asks
 * the code under test, which reads the enabled ids from that store. Panels are written as letters,
 * so a string such as "AB" stands for a set of panel ids.
 */
#include <gtest/gtest.h>

#include "MonitorController/StatusItemPlan.hpp"
#include "KorvelUI/Panel/MonitorSettings.hpp"

namespace korvel {
namespace {

// Panels by letter: A, B, C have status widgets that name statistics, E has none, K is the combined panel.
// E is always among the removed: a panel without status statistics never keeps an item.
struct Layout {
    std::shared_ptr<PanelItem> a, b, c, e, k;
    std::shared_ptr<PanelStore> store;

    // The order given to the store matters: A, B, C, E, K is the list order that the first-layout
    // test expects back.
    Layout() {
        auto defaults = PanelItem::defaultPanels(true);
        a = defaults[0];
        b = defaults[1];
        c = defaults[2];
        k = defaults.back();
        // An empty widget store is what leaves E without status statistics.
        e = PanelItem::make(UUID::random(), PanelItemKind::custom, "Empty", WidgetStore::make());
        store = PanelStore::make({a, b, c, e, k});
    }
    // Any letter other than A, B, C and E resolves to the combined panel.
    UUID id(char letter) const {
        switch (letter) {
        case 'A': return a->id();
        case 'B': return b->id();
        case 'C': return c->id();
        case 'E': return e->id();
        default: return k->id();
        }
    }
    // The result is a set, so the order of the letters and repeated ones have no effect; an empty
    // string gives an empty set.
    std::set<UUID> ids(const std::string& letters) const {
        std::set<UUID> result;
        for (char letter : letters) result.insert(id(letter));
        return result;
    }
};

struct PlanCase {
    std::string name;
    // Panels that have an item before the plan is made, and panels enabled in the store.
    std::string current, enabled;
    std::string added, removed, updated;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class StatusItemPlanAlgebra : public testing::TestWithParam<PlanCase> {};

TEST_P(StatusItemPlanAlgebra, AddsRemovesAndRebindsTheRightItems) {
    const auto& c = GetParam();
    Layout layout;
    // Must come before the plan is made, which compares the current items with what the store has
    // enabled.
    layout.store->setEnabledIds(layout.ids(c.enabled));
    const auto plan = StatusItemPlan::make(layout.ids(c.current), *layout.store);
    EXPECT_EQ(plan.added, layout.ids(c.added));
    EXPECT_EQ(plan.removed, layout.ids(c.removed));
    EXPECT_EQ(plan.updated, layout.ids(c.updated));
}

// In the first row items go from A, B to B, C: C is added, B stays and is updated, A is removed,
// and E joins the removed as in every row. Where K is enabled it is the sole target, so A and B
// are not added.
INSTANTIATE_TEST_SUITE_P(
    StatusItems, StatusItemPlanAlgebra,
    testing::Values(
        PlanCase{"OneLeavesOneComesOneStays", "AB", "BC", "C", "AE", "B"},
        PlanCase{"APanelWithoutStatusStatisticsLosesItsItem", "AE", "AE", "", "E", "A"},
        PlanCase{"SwitchingToTheCombinedPanelLeavesOnlyItsItem", "AB", "ABK", "K", "ABE", ""},
        PlanCase{"TheCombinedPanelStaysAndIsRebound", "K", "ABK", "", "E", "K"},
        PlanCase{"AfterBeingDisabledEveryTargetWithStatisticsComesBack", "", "ABE", "AB", "E", ""},
        PlanCase{"LeavingTheCombinedPanelAddsTheEnabledOnes", "K", "BC", "BC", "KE", ""}),
    [](const testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

// From A, B to B, C: A and E make two removed, C is the one added and B the one updated.
TEST(StatusItemPlan, SummaryCountsRemovedItemsThatNeverExisted) {
    Layout layout;
    layout.store->setEnabledIds(layout.ids("BC"));
    // E has no item and is not enabled, yet it is counted among the removed.
    EXPECT_EQ(StatusItemPlan::make(layout.ids("AB"), *layout.store).summary(),
              "Removed 2 items, added 1 items, updated 1 items.");
}

TEST(StatusItemPlan, FirstLayoutTakesTheCombinedPanelAloneOrEveryActivePanel) {
    Layout layout;
    layout.store->setEnabledIds(layout.ids("ABK"));
    auto first = StatusItemPlan::initialPanels(*layout.store);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->id(), layout.k->id());

    // Unlike a plan, the first layout keeps E. The letters are out of order to show that the
    // sequence comes from the store.
    layout.store->setEnabledIds(layout.ids("EBA"));
    first = StatusItemPlan::initialPanels(*layout.store);
    ASSERT_EQ(first.size(), 3u);  // in the list's order, the panel without status statistics too
    EXPECT_EQ(first[0]->id(), layout.a->id());
    EXPECT_EQ(first[1]->id(), layout.b->id());
    EXPECT_EQ(first[2]->id(), layout.e->id());
}

TEST(StatusItemPlan, MonitoredStatisticsCoverStatusItemsAndTheShownPanels) {
    Layout layout;
    layout.store->setEnabledIds(layout.ids("A"));
    auto statistics = monitoredStatistics(*layout.store);
    // Only A is enabled, yet the statistics of B and C are expected too. Extra statistics would
    // not fail these checks.
    for (const auto& panel : {layout.a, layout.b, layout.c}) {
        for (auto statistic : panel->widgetStore()->statistics(WidgetContext::status))
            EXPECT_TRUE(statistics.count(statistic)) << "status statistics of every panel";
        for (auto statistic : panel->widgetStore()->statistics(WidgetContext::panel))
            EXPECT_TRUE(statistics.count(statistic)) << "panel statistics of every panel without the combined one";
    }

    // With the combined panel on, the panels it opens as details are shown too, so their data must come.
    Layout combined;
    combined.store->setEnabledIds(combined.ids("ABCK"));
    statistics = monitoredStatistics(*combined.store);
    for (const auto& panel : combined.store->activePanels())
        for (auto statistic : panel->widgetStore()->statistics(WidgetContext::panel))
            EXPECT_TRUE(statistics.count(statistic));
}

}  // namespace
}  // namespace korvel
