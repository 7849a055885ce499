#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Korvel/Modules/Cooling/CoolingSensorGroup.hpp"

namespace korvel {
namespace {

using G = CoolingSensorGroup;

TEST(CoolingSensorGroup, CardsRunByRawValueWithOtherLast) {
    std::vector<CoolingSensorGroup> groups(coolingsensorgroup::allCases.begin(), coolingsensorgroup::allCases.end());
    std::reverse(groups.begin(), groups.end());
    std::sort(groups.begin(), groups.end());
    std::vector<std::string_view> order;
    for (auto group : groups) order.push_back(rawValue(group));
    EXPECT_EQ(order, (std::vector<std::string_view>{"airport", "ambient", "battery", "cpu", "enclosure", "gpu",
                                                    "imageProcessor", "logicBoard", "memory", "neuralEngine",
                                                    "opticalDrive", "palmRest", "psu", "screen", "soc", "storage",
                                                    "thunderbolt", "other"}));
    EXPECT_FALSE(G::other < G::other);
    EXPECT_TRUE(G::other <= G::other);
    EXPECT_TRUE(G::other > G::airport);
    EXPECT_TRUE(G::psu >= G::palmRest);
}

TEST(CoolingSensorGroup, RawValuesMatchExactly) {
    EXPECT_EQ(coolingSensorGroupFromRawValue("cpu"), G::cpu);
    EXPECT_EQ(coolingSensorGroupFromRawValue("CPU"), std::nullopt);
    EXPECT_EQ(coolingSensorGroupFromRawValue(""), std::nullopt);
    for (auto group : coolingsensorgroup::allCases) EXPECT_EQ(coolingSensorGroupFromRawValue(rawValue(group)), group);
}

TEST(CoolingSensorGroup, StatisticsPairUpByNameNotByPosition) {
    EXPECT_EQ(groupStatistic(G::soc), WidgetStatistic::socGroupTemperatureSensor);
    EXPECT_EQ(forSensorStatistic(WidgetStatistic::socTemperatureSensor), G::soc);
    EXPECT_EQ(forSensorStatistic(WidgetStatistic::cpuTemperatureSensor), G::cpu);
    EXPECT_EQ(forSensorStatistic(WidgetStatistic::cpuGroupTemperatureSensor), std::nullopt);
    EXPECT_EQ(forSensorStatistic(WidgetStatistic::fanSpeed), std::nullopt);
    EXPECT_EQ(title(G::psu), "Power Supply");
    EXPECT_EQ(title(G::airport), "Wi-Fi");
    // Every per-sensor statistic has exactly one group, and each group its own pair of statistics.
    for (auto group : coolingsensorgroup::allCases) {
        const auto sensor = coolingsensorgroup::entry(group).sensorStatistic;
        EXPECT_EQ(forSensorStatistic(sensor), group);
        EXPECT_EQ(rawValue(groupStatistic(group)), std::string(rawValue(group)) + "GroupTemperatureSensor");
        EXPECT_EQ(rawValue(sensor), std::string(rawValue(group)) + "TemperatureSensor");
    }
}

}  // namespace
}  // namespace korvel
