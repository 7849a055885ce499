/*
 * Exercises how the process and temperature models derive the statistics a widget tracks from
 * their own settings and from the context the widget is placed in. Statistics map each statistic
 * to a set of indices, so the helpers read one such set and build the expected one. Changes go
 * through the wrapping widget, by context switch or model edit, or straight through the model's
 * setters, and the tests then compare what is tracked.
 */
#include <gtest/gtest.h>

#include "KorvelUI/Core/AnyWidget.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

// An untracked statistic gives an empty set, so a wrong kind shows up as a mismatch and not as an
// exception.
std::set<std::int64_t> indicesOf(const BaseWidget& widget, S statistic) {
    const auto statistics = widget.statistics();
    const auto found = statistics.entries.find(statistic);
    return found == statistics.entries.end() ? std::set<std::int64_t>{} : found->second;
}

// Half-open: range(3) is {0, 1, 2}, and a count of zero or less gives an empty set.
std::set<std::int64_t> range(std::int64_t count) {
    std::set<std::int64_t> out;
    for (std::int64_t i = 0; i < count; ++i) out.insert(i);
    return out;
}

std::shared_ptr<MonitorWidget<ProcessUsageWidget>> processWidget(std::int64_t count) {
    auto model = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    model.setCount(count);
    return MonitorWidget<ProcessUsageWidget>::make(UUID::random(), model, {});
}

TEST(ProcessUsageModel, IndicesFollowTheCountInAPanelAndAreTheTopProcessInAStatusItem) {
    auto widget = processWidget(3);
    EXPECT_EQ(indicesOf(*widget, S::processCPUUsage), range(3));
    widget->setContext(WidgetContext::status);
    EXPECT_EQ(indicesOf(*widget, S::processCPUUsage), range(1));
    // The status item narrows the indices to {0} but leaves the stored count alone, so the panel
    // can list three again.
    EXPECT_EQ(widget->model().count, 3);
    // Back in a panel it lists three again at once, not ten until the next load.
    widget->setContext(WidgetContext::panel);
    EXPECT_EQ(indicesOf(*widget, S::processCPUUsage), range(3));
    JSON json;
    widget->encode(json);
    const auto decoded = MonitorWidget<ProcessUsageWidget>::decode(json);
    // The count has to survive encoding: falling back to the default of ten would give range(10)
    // here.
    EXPECT_EQ(indicesOf(*decoded, S::processCPUUsage), range(3));
}

TEST(ProcessUsageModel, ChangingTheKindKeepsOneStatisticWithTheCount) {
    auto widget = processWidget(7);
    widget->modifyModel([](ProcessUsageWidget& model) { model.setProcessKind(ProcessUsageWidget::Kind::energy); });
    const auto statistics = widget->statistics();
    // The CPU statistic must go when the kind changes, or the widget would track two process
    // lists.
    ASSERT_EQ(statistics.entries.size(), 1u);
    EXPECT_EQ(statistics.entries.begin()->first, S::processEnergyUsage);
    EXPECT_EQ(statistics.entries.begin()->second, range(7));
}

struct CountCase {
    const char* name;
    JSON count;  // null: the key is left out
    std::int64_t expected;
    friend void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }
};

class ProcessCountDecoding : public testing::TestWithParam<CountCase> {};

TEST_P(ProcessCountDecoding, StoredCountsAreBroughtIntoOneToFifteen) {
    JSON model;
    to_json(model, ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu));
    if (!GetParam().count.is_null()) model["count"] = GetParam().count;
    ProcessUsageWidget decoded;
    from_json(model, decoded);
    // The count and the index set are both checked after normalize() because they must agree: 16
    // becomes 15, and the indices then run from 0 to 14.
    decoded.normalize();
    EXPECT_EQ(decoded.count, GetParam().expected);
    EXPECT_EQ(decoded.statistics.entries.at(S::processCPUUsage), range(GetParam().expected));
}

// Covers both limits and the values just outside them. A count of 2^60 must be clamped before
// indices are built, since one entry per process would exhaust memory.
INSTANTIATE_TEST_SUITE_P(Counts, ProcessCountDecoding,
                         testing::Values(CountCase{"Missing", JSON(), 10}, CountCase{"One", 1, 1},
                                         CountCase{"Fifteen", 15, 15}, CountCase{"Zero", 0, 1},
                                         CountCase{"Negative", -5, 1}, CountCase{"Sixteen", 16, 15},
                                         CountCase{"Huge", std::int64_t{1} << 60, 15},
                                         CountCase{"MostNegative", std::numeric_limits<std::int64_t>::min(), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemperatureModel, MovingIntoAStatusItemTracksOneGroupAverage) {
    auto widget = MonitorWidget<TemperatureSensorWidget>::make(
        UUID::random(),
        TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false, TemperatureSensorWidget::TrackingType::individual),
        {});
    EXPECT_EQ(widget->statistics().entries.size(), 15u);
    EXPECT_EQ(widget->title(), "Sensors");
    widget->setContext(WidgetContext::status);
    // Entering a status item rewrites the model itself, not just the derived statistics.
    EXPECT_EQ(widget->model().trackingType, TemperatureSensorWidget::TrackingType::group);
    EXPECT_TRUE(widget->model().filter);
    EXPECT_EQ(widget->statistics(), WidgetStatisticsSet(std::set{S::cpuGroupTemperatureSensor}));
    EXPECT_EQ(widget->title(), "CPU");
    // Back in a panel it keeps group tracking and the filter.
    widget->setContext(WidgetContext::panel);
    EXPECT_EQ(widget->statistics(), WidgetStatisticsSet(std::set{S::cpuGroupTemperatureSensor}));
    // The statistics are the same in both contexts, yet the title is "CPU" in a status item and
    // "CPU Sensors" in a panel.
    EXPECT_EQ(widget->title(), "CPU Sensors");
}

TEST(TemperatureModel, SettersRecomputeTheStatistics) {
    auto model = TemperatureSensorWidget::make(WidgetSensorGroup::cpu, false, TemperatureSensorWidget::TrackingType::group);
    model.setTrackingType(TemperatureSensorWidget::TrackingType::individual);
    // The group is still cpu here; with the filter off, individual tracking takes in the GPU
    // sensors as well.
    EXPECT_TRUE(model.statistics.entries.count(S::gpuTemperatureSensor));
    model.setGroup(WidgetSensorGroup::gpu);
    model.setFilter(true);
    EXPECT_EQ(model.statistics, WidgetStatisticsSet(std::set{S::gpuTemperatureSensor}));
}

}  // namespace
}  // namespace korvel
