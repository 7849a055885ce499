/*
 * Checks how the provider answers questions about statistics and keeps its answers up to date. An
 * answer once given is handed out again for the same question; data added, or removed at an index,
 * reaches it on a queued turn, which the fixture's runTurns carries out. Tests therefore register
 * objects, ask, change something, ask again and look at the same answer before and after the
 * turns. Removing whole statistics is different: it drops the answers that name them at once.
 */
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Data/StorageWidgetData.hpp"
#include "ProviderFixture.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

class WidgetDataProviderTest : public testing_support::ProviderFixture {};

// An empty index set stands for all indices: with {} for fanSpeed, the tests below find the
// objects at 0 and 1.
WidgetStatisticsSet set(std::map<S, std::set<std::int64_t>> entries) { return WidgetStatisticsSet(std::move(entries)); }

TEST_F(WidgetDataProviderTest, AskingAgainGivesTheSameListSortedByIndex) {
    // Registered in reverse, index 1 before index 0, so the order of the items shows the sorting.
    auto second = value(S::cpuCore, 1);
    auto first = value(S::cpuCore, 0);
    // Index 5 is wanted but has no object; it is left out, and two items remain.
    const auto list = provider->cachedDataList<WidgetValueData>(set({{S::cpuCore, {0, 1, 5}}}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->items()[0], first);
    EXPECT_EQ(list->items()[1], second);
    EXPECT_EQ(provider->cachedDataList<WidgetValueData>(set({{S::cpuCore, {5, 1, 0}}})), list);
    EXPECT_EQ(runTurns(), 0u);  // nothing changed, nothing queued
    // Another class is another question.
    const auto storage = provider->cachedDataList<StorageWidgetData>(set({{S::cpuCore, {0, 1, 5}}}));
    ASSERT_TRUE(storage);
    EXPECT_TRUE(storage->items().empty());
    // No data for the statistic gives no list at all, unlike the empty list above, where data
    // exists but is of another class.
    EXPECT_FALSE(provider->cachedDataList<WidgetValueData>(set({{S::fanSpeed, {}}})));
}

TEST_F(WidgetDataProviderTest, ChangesReachAnArrayAlreadyHandedOutOnALaterTurn) {
    value(S::fanSpeed, 0);
    const auto list = provider->cachedDataList<WidgetValueData>(set({{S::fanSpeed, {}}}));
    auto added = value(S::fanSpeed, 1);
    // Asking again returns the old list unchanged, with one update waiting. Running it brings in
    // the second item and gives a single change notice.
    EXPECT_EQ(provider->cachedDataList<WidgetValueData>(set({{S::fanSpeed, {}}})), list);
    EXPECT_EQ(list->items().size(), 1u);  // still the old items
    int changes = 0;
    auto subscription = list->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    EXPECT_EQ(runTurns(), 1u);
    EXPECT_EQ(list->items().size(), 2u);
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetDataProviderTest, AQueuedUpdateDoesNothingOnceTheProviderIsGone) {
    value(S::fanSpeed, 0);
    const auto list = provider->cachedDataList<WidgetValueData>(set({{S::fanSpeed, {}}}));
    value(S::fanSpeed, 1);
    provider->cachedDataList<WidgetValueData>(set({{S::fanSpeed, {}}}));
    // The queued work outlives the provider, since the fixture holds it. It must neither keep the
    // provider alive nor reach into it, and the list stays at one item.
    provider.reset();
    runTurns();
    EXPECT_EQ(list->items().size(), 1u);
}

TEST_F(WidgetDataProviderTest, GroupsKeepTheirObjectsPerIndex) {
    auto gpu0 = value(S::gpuUsage, 0);
    auto gpu1 = value(S::gpuUsage, 1);
    // Index 0 has no memory object, so the two groups are not equally full: the first holds usage
    // alone, the second both.
    auto memory1 = value(S::gpuMemoryUsage, 1);
    const auto statistics = set({{S::gpuUsage, {}}, {S::gpuMemoryUsage, {}}});
    const auto groups = provider->groupedDataCollection(statistics);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->items().size(), 2u);
    EXPECT_EQ(groups->items()[0]->data().at(S::gpuUsage), gpu0);
    EXPECT_EQ(groups->items()[1]->data().at(S::gpuMemoryUsage), memory1);
    const auto keptGroup = groups->items()[0];

    // Index 1 loses both its objects, which leaves its group with nothing to show. The group still
    // stays in the collection until the turn has run.
    provider->removeData(S::gpuUsage, 1);
    provider->removeData(S::gpuMemoryUsage, 1);
    EXPECT_EQ(provider->groupedDataCollection(statistics), groups);
    EXPECT_EQ(groups->items().size(), 2u);
    runTurns();
    ASSERT_EQ(groups->items().size(), 1u);
    // The group that remains is the same object as before, so whoever holds it keeps a current
    // one.
    EXPECT_EQ(groups->items()[0], keptGroup);
}

TEST_F(WidgetDataProviderTest, ASingleGroupIgnoresTheWantedIndices) {
    auto usage = value(S::cpuUsage, 2);
    // Index 0 is wanted, but the only object sits at index 2 and is used all the same.
    const auto group = provider->singleGroup(set({{S::cpuUsage, {0}}}));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->data().at(S::cpuUsage), usage);

    auto user = value(S::cpuUserUsage, 0);
    // One more statistic makes it another question, so the group given before is not returned.
    EXPECT_EQ(provider->singleGroup(set({{S::cpuUsage, {0}}, {S::cpuUserUsage, {}}})) == group, false);
    const auto both = provider->singleGroup(set({{S::cpuUsage, {0}}, {S::cpuUserUsage, {}}}));
    EXPECT_EQ(both->data().size(), 2u);
}

TEST_F(WidgetDataProviderTest, RemovingDataDropsEveryAnswerThatNamesIt) {
    value(S::cpuUsage, 0);
    value(S::cpuUserUsage, 0);
    const auto mixed = provider->singleGroup(set({{S::cpuUsage, {}}, {S::cpuUserUsage, {}}}));
    const auto user = provider->singleGroup(set({{S::cpuUserUsage, {}}}));
    // An empty set removes nothing, and the kept answer survives.
    provider->removeData(std::set<S>{});
    EXPECT_EQ(provider->singleGroup(set({{S::cpuUsage, {}}, {S::cpuUserUsage, {}}})), mixed);
    int changes = 0;
    auto subscription = provider->objectWillChange().publisher().sink([&](platform::Void) { ++changes; });
    // Takes effect without running any turns: the notice is out and the count is zero as soon as
    // the call returns.
    provider->removeData(std::set<S>{S::cpuUsage});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(provider->dataCount(S::cpuUsage), 0u);
    const auto again = provider->singleGroup(set({{S::cpuUsage, {}}, {S::cpuUserUsage, {}}}));
    // The old group is still held here, so the new one cannot have the same address by chance.
    EXPECT_NE(again, mixed);
    // This answer names only the statistic that was left alone, so it is still the same object.
    EXPECT_EQ(provider->singleGroup(set({{S::cpuUserUsage, {}}})), user);
}

TEST_F(WidgetDataProviderTest, WidgetTitlesFollowTheSettingsTheContextAndTheData) {
    auto widget = Widgets::fallback(WidgetKind::cpuUsage);
    EXPECT_EQ(provider->widgetTitle(*widget), "CPU");
    widget->setContext(WidgetContext::status);
    EXPECT_EQ(provider->widgetTitle(*widget), "CPU");  // no data yet
    value(S::cpuUsage, 0);
    EXPECT_EQ(provider->widgetTitle(*widget), "CPU");  // the member's short title
    widget->setTitleSettings({true, "", true});
    EXPECT_EQ(provider->widgetTitle(*widget), "");

    // The title follows from the kind of process widget; no process data has been registered.
    auto process = Widgets::make(UUID::random(), ProcessUsageWidget::make(ProcessUsageWidget::Kind::ram));
    EXPECT_EQ(provider->widgetTitle(*process), "Memory Usage");
    EXPECT_FALSE(provider->widgetData(*Widgets::fallback(WidgetKind::shortcuts)));
}

TEST_F(WidgetDataProviderTest, AppendingSkipsWhatIsMissing) {
    auto core = value(S::cpuCore, 1);
    // The position in the list is the index. The first reading belongs to index 0, which has no
    // object, and is skipped; the second goes to index 1, so the latest value is 2.0.
    provider->appendReadings(std::vector<WidgetValueData::Reading>{{1.0, 1.0f, 1, {}}, {2.0, 1.0f, 1, {}}}, S::cpuCore);
    EXPECT_EQ(core->readings().size(), 1u);
    EXPECT_EQ(core->latestValue(), 2.0);
    // Appending to a statistic without objects does not create one.
    provider->appendReading({1.0, 1.0f, 1, {}}, S::fanSpeed);
    EXPECT_EQ(provider->dataCount(S::fanSpeed), 0u);
}

}  // namespace
}  // namespace korvel
