#include <gtest/gtest.h>

#include "KorvelFoundation/Monitor/MonitorConfigurationSnapshot.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;

TEST(MonitorConfigurationSnapshotTest, ConstructionSortsDeduplicatesAndDerivesServices) {
    const auto snapshot = MonitorConfigurationSnapshot::make(
        2, true, false, {S::ramWired, S::cpuUsage, S::cpuUsage}, {}, Date{10});
    EXPECT_EQ(snapshot.statusStatistics, (std::vector<S>{S::cpuUsage, S::ramWired}));
    EXPECT_EQ(snapshot.requiredServices,
              (std::vector<DaemonService>{DaemonService::ram, DaemonService::cpu}));

    const auto both = MonitorConfigurationSnapshot::make(2, true, true, {S::fanSpeed, S::cpuCore},
                                                         {S::cpuCore, S::batteryCharge}, Date{});
    EXPECT_EQ(both.panelStatistics, (std::vector<S>{S::cpuCore, S::batteryCharge}));
    EXPECT_EQ(both.requiredServices, (std::vector<DaemonService>{DaemonService::battery, DaemonService::cpu,
                                                                 DaemonService::sensors}));
    EXPECT_EQ(both.allStatistics(), (std::vector<S>{S::cpuCore, S::batteryCharge, S::fanSpeed}));
}

TEST(MonitorConfigurationSnapshotTest, DecodingDefaults) {
    const Date before = Date::now();
    const auto snapshot = coding::decodeValue<MonitorConfigurationSnapshot>(
        JSON::parse(R"({"statusStatistics": [], "panelStatistics": []})"));
    EXPECT_EQ(snapshot.version, 1);
    EXPECT_TRUE(snapshot.isEnabled);
    EXPECT_TRUE(snapshot.runAtLogin);
    EXPECT_TRUE(snapshot.requiredServices.empty());
    EXPECT_LE(before, snapshot.updatedAt);
    EXPECT_LE(snapshot.updatedAt, Date::now());

    const auto disabled = coding::decodeValue<MonitorConfigurationSnapshot>(JSON::parse(
        R"({"isEnabled": false, "runAtLogin": null, "statusStatistics": [], "panelStatistics": []})"));
    EXPECT_FALSE(disabled.runAtLogin);
}

TEST(MonitorConfigurationSnapshotTest, DecodingKeepsWhatIsStored) {
    const auto snapshot = coding::decodeValue<MonitorConfigurationSnapshot>(JSON::parse(
        R"({"version": 2, "statusStatistics": ["ramWired", "cpuUsage", "ramWired"], "panelStatistics": ["gpuUsage"],
            "requiredServices": [13], "updatedAt": 5})"));
    EXPECT_EQ(snapshot.statusStatistics, (std::vector<S>{S::ramWired, S::cpuUsage, S::ramWired}));
    EXPECT_EQ(snapshot.requiredServices, std::vector<DaemonService>{DaemonService::networkService});

    const auto derived = coding::decodeValue<MonitorConfigurationSnapshot>(
        JSON::parse(R"({"statusStatistics": ["ramWired"], "panelStatistics": ["cpuUsage"]})"));
    EXPECT_EQ(derived.requiredServices, (std::vector<DaemonService>{DaemonService::ram, DaemonService::cpu}));
}

TEST(MonitorConfigurationSnapshotTest, RoundTripsAndRefusesBadInput) {
    const auto snapshot = MonitorConfigurationSnapshot::make(2, true, false, {S::cpuUsage},
                                                             {S::ramWired, S::fanSpeed}, Date{42.5});
    const JSON json = coding::encodeValue(snapshot);
    EXPECT_EQ(json.size(), 7u);
    EXPECT_EQ(coding::decodeValue<MonitorConfigurationSnapshot>(json), snapshot);
    for (const auto* bad :
         {R"({"statusStatistics": []})", R"({"statusStatistics": [], "panelStatistics": ["x"]})",
          R"({"statusStatistics": [], "panelStatistics": [], "requiredServices": [14]})",
          R"({"statusStatistics": [], "panelStatistics": [], "version": 2.5})",
          R"({"statusStatistics": [], "panelStatistics": [], "isEnabled": "yes"})"}) {
        EXPECT_THROW(coding::decodeValue<MonitorConfigurationSnapshot>(JSON::parse(bad)), DecodingError)
            << bad;
    }
}

}  // namespace
}  // namespace korvel
