#include <gtest/gtest.h>

#include <cmath>

#include "KorvelDaemonStats/Storage/DiskUtilityHealth.hpp"

namespace {

using korvel::StatsHealthStatus;
using korvel::StatsSmartValueType;
using korvel::StorageDictionary;
using korvel::StorageProperty;
using Status = StatsHealthStatus;

const korvel::Date kReadAt{1000};

StorageDictionary answer(const std::string& status, StorageDictionary keys = {}) {
    StorageDictionary info{{"SMARTStatus", status}};
    if (!keys.empty()) info["SMARTDeviceSpecificKeysMayVaryNotGuaranteed"] = std::move(keys);
    return info;
}

TEST(DiskUtilityHealth, VerifiedWithoutNumbers) {
    const auto report = korvel::diskutilReport("sda", answer("Verified"), kReadAt);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (korvel::StatsStorageSmartReportSnapshot{"sda", 100, Status::ok, std::nullopt, {}, kReadAt}));
}

TEST(DiskUtilityHealth, StatusTexts) {
    struct Case {
        const char* text;
        bool reported;
        Status status;
        std::uint8_t health;
    };
    for (const Case& c : {Case{"Not Supported", false, Status::ok, 0}, Case{"not supported", true, Status::missing, 0},
                          Case{"FaIlInG", true, Status::failed, 10}, Case{"About To Fail.", true, Status::failed, 10},
                          Case{"Verified", true, Status::ok, 100}, Case{"Something else", true, Status::warning, 80}}) {
        const auto report = korvel::diskutilReport("sda", answer(c.text), kReadAt);
        ASSERT_EQ(report.has_value(), c.reported) << c.text;
        if (!report) continue;
        EXPECT_EQ(report->status, c.status) << c.text;
        EXPECT_EQ(report->healthPercentage, c.health) << c.text;
    }
    EXPECT_FALSE(korvel::diskutilReport("sda", {}, kReadAt));
    EXPECT_FALSE(korvel::diskutilReport("sda", {{"SMARTStatus", 1}}, kReadAt));
    // A device dictionary of the wrong kind is an empty one.
    EXPECT_TRUE(korvel::diskutilReport("sda", {{"SMARTStatus", "Verified"}, {"SMARTDeviceSpecificKeysMayVaryNotGuaranteed", "x"}}, kReadAt)
                    ->values.empty());
}

TEST(DiskUtilityHealth, Temperatures) {
    struct Case {
        StorageProperty value;
        double celsius;
        const char* text;
        Status status;
    };
    for (const Case& c : {Case{310, 36.85, "37 \u00B0C", Status::ok}, Case{45, 45, "45 \u00B0C", Status::ok},
                          Case{200, 200, "200 \u00B0C", Status::warning}, Case{373.5, 100.35, "100 \u00B0C", Status::warning}}) {
        const auto report = korvel::diskutilReport("sda", answer("Verified", {{"TEMPERATURE", c.value}}), kReadAt);
        ASSERT_TRUE(report);
        ASSERT_EQ(report->values.size(), 1u);
        EXPECT_NEAR(*report->temperatureCelsius, c.celsius, 1e-9);
        EXPECT_NEAR(*report->values[0].current, c.celsius, 1e-9);
        EXPECT_EQ(report->values[0].formattedValue, c.text);
        EXPECT_EQ(report->values[0].status, c.status);
        EXPECT_EQ(report->values[0].valueType, StatsSmartValueType::temperature);
    }
}

TEST(DiskUtilityHealth, SplitCounters) {
    const auto values = korvel::diskutilValues({{"DATA_UNITS_READ_0", 1000}, {"HOST_WRITES_1", 1}, {"MEDIA_ERRORS_0", "x"}});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], (korvel::StatsStorageSmartValueSnapshot{"Data Units Read", "512 MB", 1000.0, StatsSmartValueType::bytes, Status::ok}));
    EXPECT_EQ(values[1], (korvel::StatsStorageSmartValueSnapshot{"Host Writes", "~18446744073709551616", std::nullopt,
                                                                StatsSmartValueType::number, Status::ok}));
    // Neither half is a number: the counter is 0, still a value of its own.
    EXPECT_EQ(values[2], (korvel::StatsStorageSmartValueSnapshot{"Media Errors", "0", 0.0, StatsSmartValueType::number, Status::ok}));
    EXPECT_EQ(korvel::diskutilValues({{"MEDIA_ERRORS_0", 2}, {"MEDIA_ERRORS_1", 0}})[0].status, Status::warning);
    EXPECT_EQ(korvel::diskutilValues({{"POWER_ON_HOURS_0", 12}, {"POWER_ON_HOURS_1", 0}})[0].formattedValue, "12 h");
}

TEST(DiskUtilityHealth, PlainNumbersKindsAndStatuses) {
    const auto report = korvel::diskutilReport(
        "nvme0n1",
        answer("Verified", {{"CONTROLLER_BUSY_TIME", 90}, {"POWER_ON_HOURS", 1234.4}, {"AVAILABLE_SPARE", 10},
                            {"AVAILABLE_SPARE_THRESHOLD", 10}, {"PERCENTAGE_USED", 12.5}, {"MODEL", "a text"},
                            {"FLAG", true}, {"WEIRD", std::numeric_limits<double>::infinity()}}),
        kReadAt);
    ASSERT_TRUE(report);
    std::vector<std::string> names;
    for (const auto& value : report->values) names.push_back(value.name + "=" + value.formattedValue);
    EXPECT_EQ(names, (std::vector<std::string>{"Available Spare=10 %", "Available Spare Threshold=10 %",
                                               "Controller Busy Time=90 min", "Percentage Used=13 %", "Power On Hours=1234 h"}));
    EXPECT_EQ(report->values[0].status, Status::warning);  // at its threshold
    EXPECT_EQ(report->values[1].status, Status::ok);
    EXPECT_EQ(report->values[2].valueType, StatsSmartValueType::time);
    EXPECT_EQ(report->status, Status::warning);
    EXPECT_EQ(report->healthPercentage, 80);  // 87 from the rounded 13 %, capped by the warning

    const auto healthy = korvel::diskutilReport("x", answer("Verified", {{"PERCENTAGE_USED", 12.5}}), kReadAt);
    EXPECT_EQ(healthy->healthPercentage, 87);
}

TEST(DiskUtilityHealth, NamesKindsAndByteCounts) {
    EXPECT_EQ(korvel::diskutilDisplayName("DATA_UNITS_READ"), "Data Units Read");
    EXPECT_EQ(korvel::diskutilDisplayName("NUM_ERROR_INFO_LOG_ENTRIES"), "Num Error Info Log Entries");
    EXPECT_EQ(korvel::diskutilDisplayName("__ODD__KEY_"), "Odd Key");
    EXPECT_EQ(korvel::diskutilValueType("WARNING_TEMP_TIME"), StatsSmartValueType::time);
    EXPECT_EQ(korvel::diskutilValueType("AVAILABLE_SPARE_THRESHOLD"), StatsSmartValueType::percentage);
    EXPECT_EQ(korvel::diskutilValueType("POWER_CYCLES"), StatsSmartValueType::number);
    EXPECT_EQ(korvel::scaledByteCount(2), 1024000);
    EXPECT_EQ(korvel::scaledByteCount(-1), 0);
    EXPECT_EQ(korvel::scaledByteCount(std::nan("")), 0);
    EXPECT_EQ(korvel::scaledByteCount(1e300), INT64_MAX);
    EXPECT_EQ(korvel::combinedHealthStatus(Status::missing, {}), Status::missing);
    EXPECT_EQ(korvel::combinedHealthStatus(Status::ok, {{"a", "", {}, StatsSmartValueType::number, Status::failed}}), Status::failed);
}

}  // namespace
