/*
 * Checks how a system report is written as JSON and read back, starting from a report that the
 * real collector builds out of the laptop fixture. A second report is derived from it by removing
 * the battery and radios. Some tests compare whole round trips, others inspect the keys or edit
 * the JSON before decoding it. Together they fix the format's rules: absent optionals have no key,
 * lists are written even when empty, unknown keys are ignored, and one bad field refuses the whole
 * report.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Korvel/Modules/Report/SystemReportCoding.hpp"
#include "Korvel/Modules/Report/SystemReportCollector.hpp"
#include "Korvel/Tests/ReportTests/ReportFixtures.hpp"
#include "KorvelFoundation/Coding/WireFormat.hpp"

namespace korvel {
namespace {

using namespace reportfixtures;

// The collector is made without a client because buildReport gets its data as arguments. The date
// is fixed, and its quarter second is exact in binary, so comparing reports for equality is not
// upset by rounding.
SystemReport laptopReport() {
    Laptop laptop;
    SystemReportCollector collector;
    return collector.buildReport(Date::fromUnixTime(1'750'000'000.25), laptop.batch, laptop.inventory, laptop.catalog);
}

/// A desktop like the build machine: no battery, no Wi-Fi, no Bluetooth, one wired interface.
SystemReport desktopReport() {
    auto report = laptopReport();
    report.battery.reset();
    report.network.wifi.reset();
    report.network.bluetooth.reset();
    report.network.ethernet = {{"enp3s0", "3c:7c:3f:00:11:22", 1000, true}};
    return report;
}

// These two stop at the JSON value; the tests of JSON text go through wire instead.
JSON encoded(const SystemReport& report) { return coding::encodeValue(report); }
SystemReport decoded(const JSON& json) { return coding::decodeValue<SystemReport>(json); }

TEST(SystemReportCoding, LaptopReportSurvivesARoundTripThroughJSONText) {
    const auto report = laptopReport();
    // Without these two checks the round trip could pass with both sections absent, and so prove
    // nothing about them.
    ASSERT_TRUE(report.battery.has_value());
    ASSERT_TRUE(report.network.wifi.has_value());
    const auto text = wire::encodeJSONText(report);
    EXPECT_EQ(wire::decodeJSONText<SystemReport>(text), report);
}

TEST(SystemReportCoding, ComputerWithoutBatteryOrRadiosHasNoSuchKeys) {
    const auto report = desktopReport();
    const auto json = encoded(report);
    EXPECT_FALSE(json.contains("battery"));
    EXPECT_FALSE(json["network"].contains("wifi"));
    EXPECT_FALSE(json["network"].contains("bluetooth"));
    // Fatal, because the next line reads element 0 of a constant value, where a missing element is
    // not created.
    ASSERT_TRUE(json["network"]["ethernet"].is_array());
    EXPECT_EQ(json["network"]["ethernet"][0]["name"], "enp3s0");
    const auto back = decoded(json);
    EXPECT_FALSE(back.battery.has_value());
    EXPECT_FALSE(back.network.wifi.has_value());
    EXPECT_EQ(back, report);

    // A list differs from an optional: with no interfaces the key stays and holds [], while an
    // absent battery loses its key.
    auto noEthernet = report;
    noEthernet.network.ethernet.clear();
    EXPECT_EQ(encoded(noEthernet)["network"]["ethernet"], JSON::array());
}

TEST(SystemReportCoding, RequiredListsAreWrittenEvenWhenEmpty) {
    auto report = laptopReport();
    report.storage.devices.clear();
    report.thermal.sensors.clear();
    const auto json = encoded(report);
    // The modules and controllers were not cleared above: the fixture describes none, so the
    // collector already leaves them empty.
    EXPECT_EQ(json["memory"]["modules"], JSON::array());
    EXPECT_EQ(json["usb"]["controllers"], JSON::array());
    EXPECT_EQ(json["storage"]["devices"], JSON::array());
    EXPECT_EQ(json["thermal"]["sensors"], JSON::array());
}

TEST(SystemReportCoding, FieldsAreKeyedByTheirNamesAndAbsentOptionalsAreLeftOut) {
    const auto json = encoded(laptopReport());
    std::vector<std::string> metadataKeys;
    for (const auto& [key, value] : json["metadata"].items()) metadataKeys.push_back(key);
    // The keys come out in alphabetical order, not in the order of declaration, and the expected
    // lists must follow that. A key that appears or disappears fails the test, so
    // applicationVersion, which is unset here, must not show up.
    EXPECT_EQ(metadataKeys, (std::vector<std::string>{"generatedAt", "reportVersion"}));
    EXPECT_EQ(json["metadata"]["reportVersion"], "1.0");
    std::vector<std::string> topKeys;
    for (const auto& [key, value] : json.items()) topKeys.push_back(key);
    EXPECT_EQ(topKeys, (std::vector<std::string>{"battery", "identification", "memory", "metadata", "network",
                                                 "processor", "storage", "thermal", "usage", "usb"}));
    // The attributes form an object keyed by name, not a list of pairs.
    EXPECT_EQ(json["storage"]["devices"][0]["smart"]["attributes"].type(), JSON::value_t::object);
    EXPECT_FALSE(json["usage"].contains("sleepTime"));
    for (const auto& sensor : json["thermal"]["sensors"]) EXPECT_TRUE(sensor["type"].is_string()) << sensor.dump();
}

TEST(SystemReportCoding, SensorTypesTravelAsTheirRawTexts) {
    // Walks all the enumerators, so a newly added sensor type is covered without a change here.
    for (const auto type : allCases<SensorType>()) {
        const JSON json = coding::encodeValue(type);
        EXPECT_EQ(json, std::string(sensorTypeRawValue(type)));
        EXPECT_EQ(coding::decodeValue<SensorType>(json), type);
    }
    EXPECT_EQ(coding::encodeValue(SensorType::fan), "fan");
    // The match is exact: other capitals, a plural, an empty text and an unknown word are all
    // refused instead of falling back to some default type.
    for (const char* text : {"Fan", "FAN", "fans", "", "rpm"})
        EXPECT_THROW(coding::decodeValue<SensorType>(JSON(text)), DecodingError) << text;
    EXPECT_THROW(coding::decodeValue<SensorType>(JSON(4)), DecodingError);
}

// Null and a missing key mean the same for an optional. Unknown keys are tried at the top level
// and deep inside the processor section, which must still equal the original.
TEST(SystemReportCoding, MissingOrNullOptionalsDecodeAsAbsentAndUnknownKeysAreIgnored) {
    auto json = encoded(laptopReport());
    json["metadata"]["applicationVersion"] = nullptr;
    json["battery"] = nullptr;
    json["network"].erase("wifi");
    json["futureSection"] = {{"anything", 1}};
    json["processor"]["cpu"]["cacheLineSize"] = 64;
    const auto report = decoded(json);
    EXPECT_FALSE(report.metadata.applicationVersion.has_value());
    EXPECT_FALSE(report.battery.has_value());
    EXPECT_FALSE(report.network.wifi.has_value());
    EXPECT_EQ(report.processor, laptopReport().processor);
}

// One way to damage a valid report and the error it must cause. The lambdas capture nothing, which
// is what lets them convert to a plain function pointer.
struct MalformedCase {
    const char* name;
    void (*spoil)(JSON&);
    DecodingError::Code code;
};

// The codes follow one scheme: a required key that is gone is keyNotFound, null in its place is
// valueNotFound, and the wrong kind of JSON is typeMismatch. The right kind with an unusable value
// is dataCorrupted. So "8" as a core count is a mismatch, but 7.5 is a number that is no whole
// count and therefore corrupted.
TEST(SystemReportCoding, MalformedReportsFailAsAWhole) {
    const MalformedCase cases[] = {
        {"no metadata", [](JSON& j) { j.erase("metadata"); }, DecodingError::Code::keyNotFound},
        {"null storage", [](JSON& j) { j["storage"] = nullptr; }, DecodingError::Code::valueNotFound},
        {"metadata is an array", [](JSON& j) { j["metadata"] = JSON::array(); }, DecodingError::Code::typeMismatch},
        {"cores as text", [](JSON& j) { j["processor"]["cpu"]["physicalCores"] = "8"; },
         DecodingError::Code::typeMismatch},
        {"fractional core count", [](JSON& j) { j["processor"]["cpu"]["logicalCores"] = 7.5; },
         DecodingError::Code::dataCorrupted},
        {"modules missing", [](JSON& j) { j["memory"].erase("modules"); }, DecodingError::Code::keyNotFound},
        {"sensor type capitalised", [](JSON& j) { j["thermal"]["sensors"][0]["type"] = "Temperature"; },
         DecodingError::Code::dataCorrupted},
        {"sensor type as object", [](JSON& j) { j["thermal"]["sensors"][0]["type"] = {{"fan", true}}; },
         DecodingError::Code::typeMismatch},
        {"wrong kind of optional", [](JSON& j) { j["battery"]["cycleCount"] = "many"; },
         DecodingError::Code::typeMismatch},
        {"attribute value a number", [](JSON& j) { j["storage"]["devices"][0]["smart"]["attributes"]["x"] = 1; },
         DecodingError::Code::typeMismatch},
        {"interface without active", [](JSON& j) { j["network"]["ethernet"][0].erase("active"); },
         DecodingError::Code::keyNotFound},
        {"date as text", [](JSON& j) { j["metadata"]["generatedAt"] = "2025-06-15"; },
         DecodingError::Code::typeMismatch},
        {"the whole report a list", [](JSON& j) { j = JSON::array({1, 2}); }, DecodingError::Code::typeMismatch},
    };
    const auto good = encoded(desktopReport());
    // The undamaged report must decode, or the failures below could have another cause. The sensor
    // list must not be empty because two cases edit its first element.
    ASSERT_NO_THROW(decoded(good));
    ASSERT_FALSE(good["thermal"]["sensors"].empty());
    for (const auto& c : cases) {
        // A fresh copy for each case, so damage does not carry over to the next.
        auto json = good;
        // The desktop report has no battery, so a complete one is put in first and cycleCount is
        // then the only thing wrong. The case is found by its name, so renaming it in the table
        // means changing it here too.
        if (std::string(c.name) == "wrong kind of optional") json["battery"] = encoded(laptopReport())["battery"];
        c.spoil(json);
        try {
            decoded(json);
            // Reached only when decoding did not throw; the loop then goes on, so one run reports
            // all the failing cases.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.code(), c.code) << c.name << ": " << error.description();
            EXPECT_FALSE(error.description().empty()) << c.name;
        }
    }
}

// The text breaks off after a colon, so it fails in the parser before any field is looked at. That
// failure too must arrive as a DecodingError, so callers need to catch only one type.
TEST(SystemReportCoding, MalformedJSONTextIsRefused) {
    EXPECT_THROW(wire::decodeJSONText<SystemReport>("{\"metadata\": "), DecodingError);
}

}  // namespace
}  // namespace korvel
