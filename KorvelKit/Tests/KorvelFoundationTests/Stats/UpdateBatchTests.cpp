/*
 * Checks that a batch of statistics updates survives encoding and that damaged batches are refused
 * as a whole. One helper builds a batch with all record lists and both optional records filled,
 * and another gives the smallest JSON that still decodes. Round trips run the full batch through
 * three codecs, while the failure table edits its JSON one place at a time. The remaining tests
 * settle what absent, null, empty and unknown keys mean, for the batch and for single record
 * types.
 */
#include <gtest/gtest.h>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"

namespace korvel {
namespace {

// Has to match the UUID text inside minimalBatchJSON, which is compared with it after decoding.
const StatsSubscriptionID kSubscription(*UUID::fromString("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));

// Fills all record lists and both optional records, so a round trip reaches each record type and
// the pointers in the failure table have something to hit. Shortening a list or dropping a record
// can leave a row such as "/values/1/statistic" without its target.
StatsUpdateBatch fullBatch() {
    StatsUpdateBatch batch;
    batch.subscriptionID = kSubscription;
    batch.services = {DaemonService::cpu, DaemonService::sensors, DaemonService::storageUsage};
    // One entry carries numbers and no text, the other text and no numbers, so present and absent
    // optionals are both exercised. The table below edits these two by position.
    batch.values = {
        {WidgetStatistic::cpuUsage, 0, 12.5, 0.125, std::nullopt, Date{100}},
        {WidgetStatistic::wakeReason, 0, std::nullopt, std::nullopt, "Lid open", Date{101}},
    };
    // Negative dates and an absent one are mixed in, so a codec that lost the sign or turned a
    // missing date into zero would break the round trip.
    batch.systemUsage =
        StatsSystemUsageSnapshot{3600.5, Date{-3600}, std::nullopt, Date{50}, {1.5, 0.75, 0.5}, Date{1}};
    StatsBatterySnapshot battery;
    battery.healthStatus = StatsBatteryHealthStatus::aging;
    battery.cellCount = 3;
    battery.isCharging = true;
    battery.thermalStatus = StatsThermalStatus::cool;
    // Above 1 on purpose: the fraction must come back as 1.04, not clamped to 1.
    battery.healthFraction = 1.04;
    battery.manufactureDate = Date{-86400};
    battery.updatedAt = Date{7};
    batch.battery = battery;
    batch.networkServices = {{0, "svc", "Wi-Fi", StatsNetworkInterfaceKind::wifi, "Home", "802.11ax", 70,
                              std::nullopt, "192.168.1.2", "255.255.255.0", "192.168.1.1", Date{2}}};
    batch.networkInterfaces = {{1, "wlan0", std::nullopt, StatsNetworkInterfaceKind::wifi,
                                "aa:bb:cc:dd:ee:ff", 866.7, "36", std::nullopt, -55, -92, 37, 0.5f, Date{3}}};
    // Built through make, unlike the brace-initialised records around it; the finished record is
    // what gets encoded and compared.
    batch.storageVolumes = {StatsStorageVolumeSnapshot::make(0, "/", "Root",
                                                             StatsStorageDriveKind::solidState, 100, 500,
                                                             std::nullopt, std::nullopt, 50, 98, Date{4})};
    batch.storageStatistics = {{"nvme0n1", StatsStorageStatisticKind::readBytes, 1024.5, Date{5}}};
    batch.storageSmartReports = {
        {"nvme0n1",
         97,
         StatsHealthStatus::ok,
         41.0,
         {{"Percentage Used", "3%", 3.0, StatsSmartValueType::percentage, StatsHealthStatus::ok}},
         Date{6}}};
    batch.processUsages = {{WidgetStatistic::processCPUUsage, 0, 4242, "4242", "make", "/usr/bin/make", "",
                            35.0, 0.35, Date{8}}};
    batch.gpuUsages = {
        {0, "card0", "GPU", 0.3, std::nullopt, 0.2, std::nullopt, std::nullopt, 55.0, 12.0, Date{9}}};
    batch.fans = {{0, "fan1", "Fan", 1200.0, std::nullopt, 600.0, 6000.0, 0.2, Date{10}}};
    // A reading of 0.0 is a value like any other and has to survive as such; the celsius key
    // itself is required.
    batch.temperatures = {{WidgetStatistic::cpuTemperatureSensor, 0, "k10temp", "Tctl", 0.0, Date{11}}};
    batch.generatedAt = Date{12};
    return batch;
}

// Holds just the four keys the decoder insists on; the failure table removes each of them in turn.
// The lists may be empty, but services and values must be present.
JSON minimalBatchJSON() {
    return JSON::parse(R"({"subscriptionID": {"rawValue": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"},
                           "services": [], "values": [], "generatedAt": 0})");
}

TEST(StatsUpdateBatchTest, EveryRecordRoundTripsThroughJSONAndCBOR) {
    const auto batch = fullBatch();
    // The same batch goes through a JSON tree, CBOR bytes and JSON text. Comparing whole batches
    // means a field lost by one codec shows up without a separate check, provided equality covers
    // that field.
    EXPECT_EQ(coding::decodeValue<StatsUpdateBatch>(coding::encodeValue(batch)), batch);
    EXPECT_EQ(wire::decodeCBOR<StatsUpdateBatch>(wire::encodeCBOR(batch)), batch);
    EXPECT_EQ(wire::decodeJSONText<StatsUpdateBatch>(wire::encodeJSONText(batch)), batch);
}

TEST(StatsUpdateBatchTest, MissingRecordListsDecodeEmpty) {
    const auto batch = coding::decodeValue<StatsUpdateBatch>(minimalBatchJSON());
    EXPECT_EQ(batch.subscriptionID, kSubscription);
    EXPECT_FALSE(batch.systemUsage.has_value());
    EXPECT_FALSE(batch.battery.has_value());
    // These nine lists are optional on the wire and fall back to empty. The services and values
    // lists are not among them, since leaving either out is an error.
    EXPECT_TRUE(batch.networkServices.empty() && batch.networkInterfaces.empty() &&
                batch.storageVolumes.empty() && batch.storageStatistics.empty() &&
                batch.storageSmartReports.empty() && batch.processUsages.empty() && batch.gpuUsages.empty() &&
                batch.fans.empty() && batch.temperatures.empty());
    auto withNulls = minimalBatchJSON();
    // An explicit null reads the same as a missing key, for a list as well as for an optional
    // record, and an unknown key is skipped. The result therefore equals the minimal batch.
    withNulls["fans"] = nullptr;
    withNulls["battery"] = nullptr;
    withNulls["futureKey"] = {{"anything", 1}};
    EXPECT_EQ(coding::decodeValue<StatsUpdateBatch>(withNulls), batch);
}

TEST(StatsUpdateBatchTest, AbsentRecordsWriteNoKeyAndEmptyListsAreWritten) {
    StatsUpdateBatch batch;
    batch.subscriptionID = kSubscription;
    const JSON json = coding::encodeValue(batch);
    EXPECT_FALSE(json.contains("battery"));
    EXPECT_FALSE(json.contains("systemUsage"));
    EXPECT_EQ(json["fans"], JSON::array());
    // The four required keys plus the nine record lists make 13. The battery and systemUsage
    // records add a key only when set, so a full batch would have 15.
    EXPECT_EQ(json.size(), 13u);
    EXPECT_EQ(json["generatedAt"], JSON(0.0));
}

// One edit to the encoded full batch. No expected path is stored, because this suite checks just
// that decoding fails.
struct BatchFailureCase {
    const char* name;
    const char* pointer;  // JSON pointer into the full batch
    JSON value;           // null removes the key
};

class StatsUpdateBatchFailure : public testing::TestWithParam<BatchFailureCase> {};

TEST_P(StatsUpdateBatchFailure, FailsTheWholeBatch) {
    const auto& c = GetParam();
    // Encoded anew for each row, so edits cannot pile up.
    JSON json = coding::encodeValue(fullBatch());
    const JSON::json_pointer pointer(c.pointer);
    if (c.value.is_null()) {
        // Erasing works on the container, so the pointer is split: "/values/0/updatedAt" gives the
        // parent "/values/0" and the key "updatedAt". For a top-level key the parent is the whole
        // document. The last part must name an object key, since erasing by string does not work
        // on an array; all removal rows obey this.
        json[pointer.parent_pointer()].erase(pointer.back());
    } else {
        json[pointer] = c.value;
    }
    // The damage may sit deep inside a single record, yet the whole batch is refused; no partial
    // batch with that record skipped is returned.
    EXPECT_THROW(coding::decodeValue<StatsUpdateBatch>(json), DecodingError);
}

// Rows cover missing required keys, wrong letter case, fractions where integers are due, and
// numbers just out of range. 14 follows the last service, 13; 256 is one above the largest
// unsigned 8-bit value; 2147483648 is one above the largest signed 32-bit value. The last row
// shows that an empty object is not taken for an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsUpdateBatchFailure,
    testing::Values(BatchFailureCase{"NoSubscriptionID", "/subscriptionID", nullptr},
                    BatchFailureCase{"NoServices", "/services", nullptr},
                    BatchFailureCase{"NoValues", "/values", nullptr},
                    BatchFailureCase{"NoGeneratedAt", "/generatedAt", nullptr},
                    BatchFailureCase{"UnknownStatistic", "/values/1/statistic", "diskTemperature"},
                    BatchFailureCase{"ServiceOutOfRange", "/services/1", 14},
                    BatchFailureCase{"ValueWithoutUpdatedAt", "/values/0/updatedAt", nullptr},
                    BatchFailureCase{"FractionalIndex", "/values/0/index", 0.5},
                    BatchFailureCase{"SystemUsageWithoutLoadAverage", "/systemUsage/loadAverage", nullptr},
                    BatchFailureCase{"BatteryStatusCase", "/battery/healthStatus", "Aging"},
                    BatchFailureCase{"BatteryWithoutCellCount", "/battery/cellCount", nullptr},
                    BatchFailureCase{"ServiceLinkQualityFraction", "/networkServices/0/linkQuality", 0.5},
                    BatchFailureCase{"InterfaceKindCase", "/networkInterfaces/0/interfaceKind", "WiFi"},
                    BatchFailureCase{"HealthPercentageTooLarge", "/storageSmartReports/0/healthPercentage",
                                     256},
                    BatchFailureCase{"NegativeFreeBytes", "/storageVolumes/0/freeBytes", -1},
                    BatchFailureCase{"StatisticKindCase", "/storageStatistics/0/statistic", "bytes (read)"},
                    BatchFailureCase{"ProcessIDOutOfRange", "/processUsages/0/processID", 2147483648LL},
                    BatchFailureCase{"FanWithoutName", "/fans/0/name", nullptr},
                    BatchFailureCase{"TemperatureWithoutCelsius", "/temperatures/0/celsius", nullptr},
                    BatchFailureCase{"RecordListNotAnArray", "/gpuUsages", JSON::object()}),
    [](const auto& info) { return info.param.name; });

TEST(StatsValueSnapshotTest, OptionalFieldsAreLeftOut) {
    const auto json =
        JSON::parse(R"({"statistic": "ramWired", "index": 2, "updatedAt": 5.5, "extra": true})");
    const auto snapshot = coding::decodeValue<StatsValueSnapshot>(json);
    // The three fields missing from the input become nullopt, and the unknown "extra" key is
    // dropped.
    EXPECT_EQ(snapshot, (StatsValueSnapshot{WidgetStatistic::ramWired, 2, std::nullopt, std::nullopt,
                                            std::nullopt, Date{5.5}}));
    // Absent optionals are left out again instead of being written as null, so the output equals
    // the input minus "extra".
    EXPECT_EQ(coding::encodeValue(snapshot),
              JSON::parse(R"({"statistic": "ramWired", "index": 2, "updatedAt": 5.5})"));
}

TEST(StatsUpdateBatchTest, EqualityIsOrderSensitive) {
    const auto batch = fullBatch();
    auto reordered = batch;
    // The elements stay the same and only their positions change, so the inequality shows that
    // values is compared as a sequence, not as a set.
    std::swap(reordered.values[0], reordered.values[1]);
    EXPECT_NE(batch, reordered);
    auto later = batch;
    later.generatedAt = Date{13};
    EXPECT_NE(batch, later);
}

TEST(StatsSystemUsageSnapshotTest, EmptyLoadAverageDecodes) {
    const auto snapshot =
        coding::decodeValue<StatsSystemUsageSnapshot>(JSON::parse(R"({"loadAverage": [], "updatedAt": 1})"));
    // The loadAverage key is required, as the failure table shows, but its length is not: code
    // reading the list must cope with zero elements.
    EXPECT_TRUE(snapshot.loadAverage.empty());
    EXPECT_FALSE(snapshot.bootTime.has_value());
}

TEST(StatsBatterySnapshotTest, EmptyOptionalsLeaveFiveKeys) {
    StatsBatterySnapshot battery;
    // Here missing is an ordinary status that gets encoded, unlike an absent optional, which
    // writes no key.
    battery.healthStatus = StatsBatteryHealthStatus::missing;
    battery.thermalStatus = StatsThermalStatus::missing;
    const JSON json = coding::encodeValue(battery);
    std::set<std::string> keys;
    for (const auto& item : json.items()) keys.insert(item.key());
    // The count, charging flag and date were never set here, yet their default values are written,
    // because these five fields are not optional. The other battery fields vanish while empty.
    EXPECT_EQ(keys, (std::set<std::string>{"healthStatus", "cellCount", "isCharging", "thermalStatus",
                                           "updatedAt"}));
    EXPECT_EQ(coding::decodeValue<StatsBatterySnapshot>(json), battery);
}

TEST(StatsNetworkRecordsTest, LinkQualityIsAnIntegerForServicesAndAFloatForInterfaces) {
    // An interface accepts a fractional linkQuality, and the null ssid beside it must not disturb
    // decoding.
    const auto interface = coding::decodeValue<StatsNetworkInterfaceSnapshot>(JSON::parse(
        R"({"index": 0, "identifier": "wlan0", "interfaceKind": "wifi", "linkQuality": 0.5, "ssid": null,
            "updatedAt": 0})"));
    // Exact comparison works because 0.5 has an exact float representation.
    EXPECT_EQ(interface.linkQuality, 0.5f);
    const auto service =
        JSON::parse(R"({"index": 0, "identifier": "s", "interfaceKind": "wifi", "updatedAt": 0})");
    // These four keys are enough for a service, and encoding it again adds nothing: no nulls and
    // no defaults for the optional fields.
    EXPECT_EQ(coding::encodeValue(coding::decodeValue<StatsNetworkServiceSnapshot>(service)), service);
    auto fractional = service;
    fractional["linkQuality"] = 0.5;
    EXPECT_THROW(coding::decodeValue<StatsNetworkServiceSnapshot>(fractional), DecodingError);
    fractional["ssid"] = nullptr;
    // With the fraction replaced by the integer 60 the same object decodes, which ties the failure
    // above to the fraction. The null ssid reads as absent.
    fractional["linkQuality"] = 60;
    EXPECT_FALSE(coding::decodeValue<StatsNetworkServiceSnapshot>(fractional).ssid.has_value());
}

}  // namespace
}  // namespace korvel
