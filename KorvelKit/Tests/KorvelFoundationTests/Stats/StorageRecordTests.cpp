#include <gtest/gtest.h>

#include <limits>

#include "KorvelFoundation/Stats/StatsStorageCapacitySummary.hpp"
#include "KorvelFoundation/Stats/StatsStorageSmartReportSnapshot.hpp"
#include "KorvelFoundation/Stats/StatsStorageStatisticKind.hpp"

namespace korvel {
namespace {

constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();

StatsStorageVolumeSnapshot volume(std::string identifier, std::uint64_t freeBytes, std::uint64_t totalBytes,
                                  std::optional<std::string> container = std::nullopt) {
    return StatsStorageVolumeSnapshot::make(
        0, std::move(identifier), "Volume", StatsStorageDriveKind::solidState, freeBytes, totalBytes,
        std::nullopt, std::nullopt, 0, std::nullopt, Date{}, std::move(container));
}

TEST(StatsStorageVolumeSnapshotTest, DerivedFigures) {
    struct Case {
        std::uint64_t freeBytes, purgeableBytes, totalBytes, used, available;
    };
    const Case cases[] = {
        {10, 0, 4, 0, 4},                                    // free beyond total
        {100, 50, 120, 20, 120},                             // free + purgeable reaches total
        {100, 50, 500, 400, 150}, {kMax, 1, 1000, 0, 1000},  // the sum overflows
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto v = StatsStorageVolumeSnapshot::make(0, "v", "v", StatsStorageDriveKind::rotational,
                                                        c.freeBytes, c.totalBytes, std::nullopt, std::nullopt,
                                                        c.purgeableBytes, std::nullopt, Date{});
        EXPECT_EQ(v.usedBytes, c.used) << c.freeBytes << "/" << c.totalBytes;
        EXPECT_EQ(v.availableBytes, c.available) << c.freeBytes << "/" << c.totalBytes;
    }
    const auto given = StatsStorageVolumeSnapshot::make(0, "v", "v", StatsStorageDriveKind::solidState, 10, 4,
                                                        7, 3, 0, std::nullopt, Date{});
    EXPECT_EQ(given.usedBytes, 7u);
    EXPECT_EQ(given.availableBytes, 3u);
}

TEST(StatsStorageVolumeSnapshotTest, DecodingAppliesDefaults) {
    const Date before = Date::now();
    const auto decoded = coding::decodeValue<StatsStorageVolumeSnapshot>(JSON::parse(
        R"({"index": 1, "identifier": "/data", "name": "Data", "freeBytes": 100, "totalBytes": 500,
                        "purgeableBytes": null})"));
    const Date after = Date::now();
    EXPECT_EQ(decoded.driveKind, StatsStorageDriveKind::solidState);
    EXPECT_EQ(decoded.purgeableBytes, 0u);
    EXPECT_EQ(decoded.usedBytes, 400u);
    EXPECT_EQ(decoded.availableBytes, 100u);
    EXPECT_FALSE(decoded.health.has_value());
    EXPECT_LE(before, decoded.updatedAt);
    EXPECT_LE(decoded.updatedAt, after);

    auto json = coding::encodeValue(decoded);
    EXPECT_EQ(coding::decodeValue<StatsStorageVolumeSnapshot>(json), decoded);
    json.erase("totalBytes");
    EXPECT_THROW(coding::decodeValue<StatsStorageVolumeSnapshot>(json), DecodingError);
}

TEST(StatsStorageCapacitySummaryTest, StartUpVolumeWins) {
    const std::vector<StatsStorageVolumeSnapshot> volumes{volume("/data", 1, 2), volume("/", 100, 500)};
    EXPECT_EQ(StatsStorageCapacitySummary::of(volumes), StatsStorageCapacitySummary::of(volumes[1]));
}

TEST(StatsStorageCapacitySummaryTest, DistinctDrivesOfEqualSizeAreSummed) {
    const auto summary = StatsStorageCapacitySummary::of({volume("/a", 100, 1000), volume("/b", 300, 1000)});
    EXPECT_EQ(summary.totalBytes, 2000u);
    EXPECT_EQ(summary.freeBytes, 400u);
    EXPECT_EQ(summary.usedBytes, 1600u);
}

TEST(StatsStorageCapacitySummaryTest, VolumesOfOneContainerCountOnce) {
    const auto summary =
        StatsStorageCapacitySummary::of({volume("/a", 100, 1000, "disk1"), volume("/b", 100, 1000, "disk1"),
                                         volume("/c", 50, 2000, "disk2")});
    EXPECT_EQ(summary.totalBytes, 3000u);
    EXPECT_EQ(summary.freeBytes, 150u);
}

TEST(StatsStorageCapacitySummaryTest, SumsSaturateAndEmptyIsZero) {
    EXPECT_EQ(StatsStorageCapacitySummary::of(std::vector<StatsStorageVolumeSnapshot>{}),
              StatsStorageCapacitySummary{});
    const auto summary = StatsStorageCapacitySummary::of({volume("/a", kMax, kMax), volume("/b", 5, 10)});
    EXPECT_EQ(summary.totalBytes, kMax);
    EXPECT_EQ(summary.freeBytes, kMax);
    EXPECT_EQ(summary.usedBytes, 5u);
}

TEST(StatsStorageStatisticKindTest, RawValuesAreCounterNames) {
    const auto all = allCases<StatsStorageStatisticKind>();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(rawValue(all.front()), "Operations (Read)");
    EXPECT_EQ(rawValue(all.back()), "Retries (Write)");
    EXPECT_FALSE(fromRawValue<StatsStorageStatisticKind>("operations (read)").has_value());
}

TEST(StatsStorageSmartReportSnapshotTest, EmptyValuesAreWrittenAndTemperatureIsOptional) {
    const StatsStorageSmartReportSnapshot report{"sda",        100, StatsHealthStatus::ok,
                                                 std::nullopt, {},  Date{1}};
    const JSON json = coding::encodeValue(report);
    EXPECT_EQ(json["values"], JSON::array());
    EXPECT_FALSE(json.contains("temperatureCelsius"));
    EXPECT_EQ(coding::decodeValue<StatsStorageSmartReportSnapshot>(json), report);
}

}  // namespace
}  // namespace korvel
