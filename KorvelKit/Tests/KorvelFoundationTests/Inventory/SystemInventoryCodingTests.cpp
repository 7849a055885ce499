#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "InventoryTestSupport.hpp"
#include "KorvelFoundation/Inventory/InventoryDates.hpp"
#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"

namespace korvel {
namespace {

using testing::expectDecodeFailures;
using testing::expectRoundTrip;
using testing::keysOf;
using Code = DecodingError::Code;

SystemInventorySnapshot fullInventory() {
    return SystemInventorySnapshot{
        .machine = {"Latitude 7490", "ABC1234", "MLB5678", "4c4c4544-0042-3510-8048-b2c04f4d3732",
                    "4C4C4544-0042-3510-8048-B2C04F4D3732", "1.36.0", "", "Latitude 7490", false},
        .cpu =
            {
                .name = "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz",
                .architecture = "x86_64",
                .isAppleSilicon = false,
                .logicalCores = 8,
                .physicalCores = 4,
                .performanceCores = 4,
                .efficiencyCores = 0,
                .frequencyHz = std::numeric_limits<std::uint64_t>::max(),
                .l2CacheBytes = 1048576,
                .l3CacheBytes = 8388608,
                .family = 6,
                .cores = {{"Kaby Lake R", "cpu0", 0, SystemCPUCoreKind::performance},
                          {std::nullopt, std::nullopt, std::nullopt, SystemCPUCoreKind::unknown}},
                .performanceLevels = {{"Performance", 4, 8}},
            },
        .memory = {17179869184},
        .operatingSystem = {12, 5, 0, "Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", "lat7490",
                            "Work laptop"},
        .bluetooth = {true, true, "hci0", "9C:B6:D0:12:34:56", {"WH-1000XM4", "E4:17:D8:AA:BB:CC"}},
        .usb = {{{"USB Receiver", "Logitech, Inc.", "0xC52B", "0x046D", "", "12 Mb/s", 98, "1-2"}, {"Hub"}}},
        .generatedAt = Date{757000000.5},
    };
}

TEST(SystemInventoryCoding, FullInventorySurvivesBothWireForms) {
    const JSON encoded = expectRoundTrip(fullInventory());
    EXPECT_EQ(encoded["cpu"]["cores"][0]["kind"], "performance");
    EXPECT_EQ(encoded["machine"]["smcVersion"], "");
    EXPECT_EQ(keysOf(encoded["usb"]["devices"][1]), (std::vector<std::string>{"name"}));
}

TEST(SystemInventoryCoding, EmptyValueEncodesItsEmptySectionsAndComesBack) {
    const SystemInventorySnapshot empty = SystemInventorySnapshot::empty();
    EXPECT_EQ(empty.generatedAt, kDistantPast);
    const JSON encoded = expectRoundTrip(empty);
    EXPECT_EQ(encoded, JSON::parse(R"({
        "machine": {"hasT2Controller": false},
        "cpu": {"isAppleSilicon": false, "logicalCores": 0, "physicalCores": 0, "cores": [],
                "performanceLevels": []},
        "memory": {"totalBytes": 0},
        "operatingSystem": {"majorVersion": 0, "minorVersion": 0, "patchVersion": 0, "versionString": ""},
        "bluetooth": {"isAvailable": false, "connectedDevices": []},
        "usb": {"devices": []},
        "generatedAt": -63114076800.0})"));
}

TEST(SystemInventoryCoding, MissingSectionsTakeTheirEmptyFormAndMissingDateIsNow) {
    const SystemInventorySnapshot empty = SystemInventorySnapshot::empty();

    const Date before = Date::now();
    const auto fromNothing = coding::decodeValue<SystemInventorySnapshot>(JSON::object());
    const Date after = Date::now();
    EXPECT_GE(fromNothing.generatedAt, before);
    EXPECT_LE(fromNothing.generatedAt, after);
    SystemInventorySnapshot sameButDate = fromNothing;
    sameButDate.generatedAt = kDistantPast;
    EXPECT_EQ(sameButDate, empty);
    EXPECT_NE(fromNothing, empty);

    const JSON partial = JSON::parse(R"({"generatedAt": 12.5, "machine": null,
        "usb": {"devices": [{"name": "Hub", "vendorID": "0x1D6B"}]}})");
    const auto decoded = coding::decodeValue<SystemInventorySnapshot>(partial);
    EXPECT_EQ(decoded.generatedAt, Date{12.5});
    EXPECT_EQ(decoded.usb.devices.size(), 1u);
    EXPECT_EQ(decoded.machine, empty.machine);
    EXPECT_EQ(decoded.cpu, empty.cpu);
    EXPECT_EQ(decoded.memory, empty.memory);
    EXPECT_EQ(decoded.operatingSystem, empty.operatingSystem);
    EXPECT_EQ(decoded.bluetooth, empty.bluetooth);

    const auto nullDate =
        coding::decodeValue<SystemInventorySnapshot>(JSON::parse(R"({"generatedAt": null})"));
    EXPECT_GE(nullDate.generatedAt, before);
}

TEST(SystemInventoryCoding, NullOptionalsReadAsAbsentAndStayUnwritten) {
    JSON json = coding::encodeValue(fullInventory());
    json["cpu"]["name"] = nullptr;
    json["bluetooth"].erase("isPoweredOn");
    json["usb"]["devices"][0]["powerUsed"] = nullptr;
    json["machine"]["firmwareVendor"] = "Dell Inc.";  // unknown keys are ignored
    const auto decoded = coding::decodeValue<SystemInventorySnapshot>(json);
    EXPECT_EQ(decoded.cpu.name, std::nullopt);
    EXPECT_EQ(decoded.bluetooth.isPoweredOn, std::nullopt);
    EXPECT_EQ(decoded.usb.devices[0].powerUsed, std::nullopt);
    EXPECT_FALSE(coding::encodeValue(decoded)["bluetooth"].contains("isPoweredOn"));
}

TEST(SystemInventoryCoding, APresentSectionDecodesStrictly) {
    const JSON valid = coding::encodeValue(fullInventory());
    const std::vector<testing::DecodeFailureCase> cases = {
        {"cpu without cores", [](JSON& j) { j["cpu"].erase("cores"); }, Code::keyNotFound, "cpu.cores"},
        {"core kind capitalised", [](JSON& j) { j["cpu"]["cores"][0]["kind"] = "Performance"; },
         Code::dataCorrupted, "cpu.cores[0].kind"},
        {"core without kind", [](JSON& j) { j["cpu"]["cores"][1].erase("kind"); }, Code::keyNotFound,
         "cpu.cores[1].kind"},
        {"level without logical cores",
         [](JSON& j) { j["cpu"]["performanceLevels"][0].erase("logicalCores"); }, Code::keyNotFound,
         "cpu.performanceLevels[0].logicalCores"},
        {"fractional core count", [](JSON& j) { j["cpu"]["logicalCores"] = 7.5; }, Code::dataCorrupted,
         "cpu.logicalCores"},
        {"negative frequency", [](JSON& j) { j["cpu"]["frequencyHz"] = -1; }, Code::dataCorrupted,
         "cpu.frequencyHz"},
        {"machine without T2 flag", [](JSON& j) { j["machine"].erase("hasT2Controller"); }, Code::keyNotFound,
         "machine.hasT2Controller"},
        {"memory negative", [](JSON& j) { j["memory"]["totalBytes"] = -16; }, Code::dataCorrupted,
         "memory.totalBytes"},
        {"os version text null", [](JSON& j) { j["operatingSystem"]["versionString"] = nullptr; },
         Code::valueNotFound, "operatingSystem.versionString"},
        {"bluetooth without devices", [](JSON& j) { j["bluetooth"].erase("connectedDevices"); },
         Code::keyNotFound, "bluetooth.connectedDevices"},
        {"usb device without name", [](JSON& j) { j["usb"]["devices"][1].erase("name"); }, Code::keyNotFound,
         "usb.devices[1].name"},
        {"usb power as text", [](JSON& j) { j["usb"]["devices"][0]["powerUsed"] = "98 mA"; },
         Code::typeMismatch, "usb.devices[0].powerUsed"},
        {"section not a record", [](JSON& j) { j["memory"] = 16; }, Code::typeMismatch, "memory"},
        {"date as text", [](JSON& j) { j["generatedAt"] = "now"; }, Code::typeMismatch, "generatedAt"},
        {"inventory not a record", [](JSON& j) { j = "inventory"; }, Code::typeMismatch, ""},
    };
    expectDecodeFailures<SystemInventorySnapshot>(valid, cases);
}

TEST(SystemInventoryUSB, IdentityJoinsThePresentValuesVendorIDBeforeProductID) {
    struct Case {
        SystemUSBDeviceInventory device;
        std::string identity;
    };
    const std::vector<Case> cases = {
        {{.name = "Hub", .productID = "34", .vendorID = "12"}, "Hub:12:34"},
        {{.name = "Hub"}, "Hub"},
        {{.name = "Hub", .vendor = "Acme", .productID = "34", .vendorID = "12"}, "Hub:Acme:12:34"},
        {{.name = "Hub", .vendor = "", .serialNumber = "S1"}, "Hub::S1"},
        {{.name = "", .productID = "0x0001", .speed = "480 Mb/s", .location = "1-1"}, ":0x0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.device.id(), c.identity);
}

TEST(SystemInventoryEnumerations, CoreKindRawTextsAreExact) {
    for (const auto kind : kSystemCPUCoreKindRawValues.allCases()) {
        const auto raw = kSystemCPUCoreKindRawValues.rawValue(kind);
        EXPECT_EQ(kSystemCPUCoreKindRawValues.fromRawValue(raw), kind);
        EXPECT_EQ(std::hash<SystemCPUCoreKind>{}(kind), std::hash<std::string_view>{}(raw));
    }
    EXPECT_EQ(kSystemCPUCoreKindRawValues.fromRawValue("Efficiency"), std::nullopt);
    EXPECT_EQ(kSystemCPUCoreKindRawValues.fromRawValue("unknown"), SystemCPUCoreKind::unknown);
}

}  // namespace
}  // namespace korvel
