/*
 * Checks how a hardware catalogue is written to and read from its keyed form, and how its values
 * compare, sort and spell their enumerations. The coding tests start from the shared fixtures,
 * encode them, and then either inspect the keyed form or alter it and decode it again. Decoding
 * failures sit in one table, where a row gives the change, the error code and the place. The later
 * tests use no JSON and compare items or look up enumeration texts directly. Many literals here
 * repeat fixture values, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "HardwareCatalogFixtures.hpp"
#include "InventoryTestSupport.hpp"
#include "KorvelFoundation/Inventory/HardwareCatalogSnapshot.hpp"
#include "KorvelFoundation/Inventory/InventoryDates.hpp"

namespace korvel {
namespace {

using testing::bareDisk;
using testing::expectDecodeFailures;
using testing::expectRoundTrip;
using testing::fullCatalog;
using testing::fullDisk;
using testing::fullGPU;
using testing::keysOf;
using Code = DecodingError::Code;

TEST(HardwareCatalogCoding, FullCatalogueSurvivesBothWireForms) {
    const HardwareCatalogSnapshot catalog = fullCatalog();
    // The round trip alone would still pass if a key or text were renamed in the encoder and
    // decoder alike. The literal checks below catch such a change.
    const JSON encoded = expectRoundTrip(catalog);
    // Spot checks of the encoded form that readers elsewhere rely on.
    const JSON& disk = encoded["storage"]["disks"][0];
    EXPECT_EQ(disk["kind"], "drive");
    EXPECT_EQ(disk["driveKind"], "solidState");
    EXPECT_EQ(disk["smartStatus"], "verified");
    // The largest 64-bit value has no exact double. Reading it back unchanged as an unsigned
    // integer shows that the size did not pass through floating point on the way.
    EXPECT_EQ(disk["sizeBytes"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    // Binary data is written as base64 text. Five bytes leave a last group of two, hence the
    // single "=" at the end.
    EXPECT_EQ(encoded["gpus"][0]["firmware"]["data"], "VaoA/xA=");
    EXPECT_EQ(encoded["temperatureSensors"][1]["statistic"], "storageTemperatureSensor");
    // A quarter of a second is exact in binary, so the fraction has to survive without any
    // rounding.
    EXPECT_DOUBLE_EQ(encoded["generatedAt"].get<double>(), 756000000.25);
    // The second fan has no speed limits. The key itself must be missing, which a null value would
    // not satisfy.
    EXPECT_EQ(encoded["fans"][1].contains("minimumRPM"), false);
}

TEST(HardwareCatalogCoding, AbsentOptionalsWriteNoKeyAndComeBackAbsent) {
    const HardwareDiskCatalogItem disk = bareDisk(3, "disk3", HardwareDiskKind::volume);
    const JSON encodedDisk = expectRoundTrip(disk);
    // Comparing the whole key list catches an optional written as null as well as a required key
    // left out. The flags, driveKind and smartStatus appear although bareDisk never sets them,
    // because they are not optional and carry defaults.
    EXPECT_EQ(keysOf(encodedDisk),
              (std::vector<std::string>{"childIdentifiers", "driveKind", "identifier", "index", "isBootable",
                                        "isInternal", "isRemovable", "isWholeDisk", "isWritable", "kind",
                                        "name", "smartCapable", "smartStatus"}));

    // Only three fields are set, yet kind, the flags and the empty feature list are written too,
    // since decoding demands keys such as supportedFeatureSets.
    const HardwareGPUCatalogItem gpu{.index = 0, .identifier = "gpu0", .name = "llvmpipe"};
    EXPECT_EQ(keysOf(expectRoundTrip(gpu)),
              (std::vector<std::string>{"identifier", "index", "isHeadless", "isLowPower", "isRemovable",
                                        "kind", "name", "supportedFeatureSets", "supportsAudio"}));

    // Every firmware field is optional, so a record with none of them becomes an empty object, and
    // that object must decode again.
    const HardwareGPUFirmwareSnapshot firmware;
    EXPECT_EQ(expectRoundTrip(firmware), JSON::object());

    const HardwareFanCatalogItem fan{.index = 0, .identifier = "F0", .name = "Fan"};
    EXPECT_EQ(keysOf(expectRoundTrip(fan)), (std::vector<std::string>{"identifier", "index", "name"}));

    // The same sparse items go through once more inside a catalogue, so that absence is also kept
    // within nested lists.
    HardwareCatalogSnapshot catalog = HardwareCatalogSnapshot::empty();
    catalog.storage.disks = {disk};
    catalog.gpus = {gpu};
    catalog.fans = {fan};
    expectRoundTrip(catalog);
}

TEST(HardwareCatalogCoding, EmptyValueIsRecognisedByItsDistantPastDate) {
    const HardwareCatalogSnapshot empty = HardwareCatalogSnapshot::empty();
    EXPECT_EQ(empty.generatedAt, kDistantPast);
    // The first day of year 1, two days before the proleptic Gregorian one as the platforms count it.
    EXPECT_DOUBLE_EQ(kDistantPast.unixTime(), -62135769600.0);

    // Encoded dates count seconds from the start of 2001, while unixTime counts from 1970. The two
    // lie 978307200 seconds apart: -62135769600 - 978307200 = -63114076800.
    const JSON encoded = expectRoundTrip(empty);
    EXPECT_EQ(encoded, JSON::parse(R"({"storage": {"disks": []}, "gpus": [], "fans": [],
                                       "temperatureSensors": [], "generatedAt": -63114076800.0})"));
    const auto decoded = coding::decodeValue<HardwareCatalogSnapshot>(encoded);
    EXPECT_EQ(decoded, empty);
    EXPECT_EQ(decoded.generatedAt, kDistantPast);
    // The date is the mark of an empty catalogue, so a filled one must not carry it.
    EXPECT_NE(fullCatalog().generatedAt, kDistantPast);
}

TEST(HardwareCatalogCoding, DecodingFailuresNameTheCauseAndThePlace) {
    // Each case spoils its own copy of this value, so the cases cannot affect one another and may
    // stand in any order.
    const JSON valid = coding::encodeValue(fullCatalog());
    // The return type is spelt out because a deduced one would drop the reference, and the changes
    // would then land in a temporary copy.
    const auto disk0 = [](JSON& j) -> JSON& { return j["storage"]["disks"][0]; };
    // A missing key gives keyNotFound, null for a required value valueNotFound, a wrong JSON type
    // typeMismatch, and a right type with an unacceptable value dataCorrupted. Paths join keys
    // with dots and count list places from 0; the root has the empty path. The range rows sit just
    // past the limit: 18446744073709551616.0 is one above the largest unsigned 64-bit value, and 1
    // << 63 is one above the largest signed one. Indexes such as childIdentifiers[1] and gpus[1]
    // need the fixture to keep at least two entries there.
    const std::vector<testing::DecodeFailureCase> cases = {
        {"kind differing only in case", [&](JSON& j) { disk0(j)["kind"] = "Drive"; }, Code::dataCorrupted,
         "storage.disks[0].kind"},
        {"unknown drive kind", [&](JSON& j) { disk0(j)["driveKind"] = "hybrid"; }, Code::dataCorrupted,
         "storage.disks[0].driveKind"},
        {"unknown smart status", [&](JSON& j) { disk0(j)["smartStatus"] = ""; }, Code::dataCorrupted,
         "storage.disks[0].smartStatus"},
        {"missing childIdentifiers", [&](JSON& j) { disk0(j).erase("childIdentifiers"); }, Code::keyNotFound,
         "storage.disks[0].childIdentifiers"},
        {"null name", [&](JSON& j) { disk0(j)["name"] = nullptr; }, Code::valueNotFound,
         "storage.disks[0].name"},
        {"flag as a number", [&](JSON& j) { disk0(j)["isInternal"] = 1; }, Code::typeMismatch,
         "storage.disks[0].isInternal"},
        {"negative size", [&](JSON& j) { disk0(j)["sizeBytes"] = -1; }, Code::dataCorrupted,
         "storage.disks[0].sizeBytes"},
        {"size above 64 bits", [&](JSON& j) { disk0(j)["sizeBytes"] = 18446744073709551616.0; },
         Code::dataCorrupted, "storage.disks[0].sizeBytes"},
        {"fractional free bytes", [&](JSON& j) { disk0(j)["freeBytes"] = 1.5; }, Code::dataCorrupted,
         "storage.disks[0].freeBytes"},
        {"size as text", [&](JSON& j) { disk0(j)["usedBytes"] = "12"; }, Code::typeMismatch,
         "storage.disks[0].usedBytes"},
        {"block size beyond Int", [&](JSON& j) { disk0(j)["blockSizeBytes"] = std::uint64_t{1} << 63; },
         Code::dataCorrupted, "storage.disks[0].blockSizeBytes"},
        {"child identifier not a text", [&](JSON& j) { disk0(j)["childIdentifiers"][1] = 7; },
         Code::typeMismatch, "storage.disks[0].childIdentifiers[1]"},
        {"disks not a list", [](JSON& j) { j["storage"]["disks"] = JSON::object(); }, Code::typeMismatch,
         "storage.disks"},
        {"storage missing", [](JSON& j) { j.erase("storage"); }, Code::keyNotFound, "storage"},
        {"gpu without feature sets", [](JSON& j) { j["gpus"][1].erase("supportedFeatureSets"); },
         Code::keyNotFound, "gpus[1].supportedFeatureSets"},
        {"gpu kind unknown", [](JSON& j) { j["gpus"][0]["kind"] = "eGPU"; }, Code::dataCorrupted,
         "gpus[0].kind"},
        {"vram negative", [](JSON& j) { j["gpus"][0]["vramBytes"] = -4096; }, Code::dataCorrupted,
         "gpus[0].vramBytes"},
        {"firmware bytes not base64", [](JSON& j) { j["gpus"][0]["firmware"]["data"] = "VaoA/x=A"; },
         Code::dataCorrupted, "gpus[0].firmware.data"},
        {"firmware not a record", [](JSON& j) { j["gpus"][0]["firmware"] = "1037"; }, Code::typeMismatch,
         "gpus[0].firmware"},
        {"fan speed as text", [](JSON& j) { j["fans"][0]["minimumRPM"] = "slow"; }, Code::typeMismatch,
         "fans[0].minimumRPM"},
        {"fan without identifier", [](JSON& j) { j["fans"][1].erase("identifier"); }, Code::keyNotFound,
         "fans[1].identifier"},
        {"sensor statistic unknown",
         [](JSON& j) { j["temperatureSensors"][0]["statistic"] = "cpuTemperature"; }, Code::dataCorrupted,
         "temperatureSensors[0].statistic"},
        {"sensor without index", [](JSON& j) { j["temperatureSensors"][1].erase("index"); },
         Code::keyNotFound, "temperatureSensors[1].index"},
        {"generatedAt missing", [](JSON& j) { j.erase("generatedAt"); }, Code::keyNotFound, "generatedAt"},
        {"generatedAt as text", [](JSON& j) { j["generatedAt"] = "2024-01-01"; }, Code::typeMismatch,
         "generatedAt"},
        {"catalogue not a record", [](JSON& j) { j = JSON::array(); }, Code::typeMismatch, ""},
    };
    // Both code and path must match exactly, so an error of the right kind reported at an outer
    // level still fails.
    expectDecodeFailures<HardwareCatalogSnapshot>(valid, cases);
}

TEST(HardwareCatalogCoding, LenientWhereOptionalAndIgnoresUnknownKeys) {
    JSON json = coding::encodeValue(fullCatalog());
    // This is a reference into json, so the edits below reach the document that is decoded
    // afterwards.
    JSON& disk = json["storage"]["disks"][0];
    // Null for an optional field reads as absent. The same null in the required name is an error
    // in the failure table above.
    disk["parentIdentifier"] = nullptr;
    // The list is required as a key but may be empty. Erasing it instead would give keyNotFound.
    disk["childIdentifiers"] = JSON::array();
    disk["kind"] = "diskImage";
    disk["sizeBytes"] = 4096.0;  // a whole number spelt as a float
    // Unknown keys are ignored inside an item here and at the top level with schemaVersion below,
    // so a writer may add keys without breaking this decoder.
    disk["apfsRole"] = "System";
    json["gpus"][0].erase("firmware");
    // A whole number is accepted for a floating-point field and reads as 1150.0.
    json["gpus"][0]["clockMHz"] = 1150;
    json["schemaVersion"] = 2;

    const auto decoded = coding::decodeValue<HardwareCatalogSnapshot>(json);
    const auto& item = decoded.storage.disks[0];
    EXPECT_EQ(item.parentIdentifier, std::nullopt);
    EXPECT_TRUE(item.childIdentifiers.empty());
    EXPECT_EQ(item.kind, HardwareDiskKind::diskImage);
    EXPECT_EQ(item.sizeBytes, 4096u);
    EXPECT_EQ(decoded.gpus[0].firmware, std::nullopt);
    EXPECT_EQ(decoded.gpus[0].clockMHz, 1150.0);
}

TEST(HardwareCatalogEquality, ComparesEveryFieldAndListOrder) {
    const HardwareCatalogSnapshot catalog = fullCatalog();
    // Two separate calls build the two sides, so this can hold only if equality goes by content.
    EXPECT_EQ(catalog, fullCatalog());

    HardwareCatalogSnapshot reordered = catalog;
    // Both catalogues hold the same two disks. Only their places differ, and that is enough to
    // make them unequal.
    std::swap(reordered.storage.disks[0], reordered.storage.disks[1]);
    EXPECT_NE(reordered, catalog);

    auto sensor = catalog.temperatureSensors[0];
    auto otherStatistic = sensor;
    // The copies agree in index, identifier and name, so the statistic alone has to tell them
    // apart.
    otherStatistic.statistic = WidgetStatistic::cpuGroupTemperatureSensor;
    EXPECT_NE(sensor, otherStatistic);

    HardwareGPUCatalogItem notANumber = fullGPU();
    // NaN is unequal to itself, and the item takes that over. Equality therefore must not take a
    // shortcut for comparing an object with itself, and an item holding NaN could not pass
    // expectRoundTrip.
    notANumber.clockMHz = std::nan("");
    EXPECT_NE(notANumber, notANumber);

    HardwareGPUCatalogItem otherBytes = fullGPU();
    // Flipping the lowest bit of the last byte keeps the length the same, so the comparison has to
    // look at the bytes themselves, through both optionals.
    otherBytes.firmware->data->bytes.back() ^= 1;
    EXPECT_NE(otherBytes, fullGPU());

    HardwareDiskCatalogItem absentFree = fullDisk();
    absentFree.freeBytes.reset();  // absent differs from a present 0
    EXPECT_NE(absentFree, fullDisk());
}

TEST(HardwareDiskOrder, IndexFirstThenIdentifierInNaturalOrder) {
    const auto disk = [](std::int64_t index, std::string id) {
        return bareDisk(index, id, HardwareDiskKind::drive);
    };
    // The index outweighs the identifier: 1 comes before 2 although disk9 would sort after disk0.
    EXPECT_LT(disk(1, "disk9"), disk(2, "disk0"));
    // With equal indexes the digit runs count as numbers, so 2 comes before 10. A plain text
    // comparison would put "disk10" first.
    EXPECT_LT(disk(0, "disk2"), disk(0, "disk10"));
    EXPECT_LT(disk(0, "nvme0n1p2"), disk(0, "nvme0n1p10"));
    // Indexes compare as signed numbers: -1 is greater than -2, even though "a" sorts before "b".
    EXPECT_TRUE((disk(-1, "a") <=> disk(-2, "b")) > 0);

    const auto upper = disk(0, "Disk3");
    const auto lower = disk(0, "disk3");
    // The inequality holds only if exactly one direction is less. If both were false, the two
    // items would count as equivalent and a sort could leave them either way round.
    EXPECT_TRUE((upper < lower) != (lower < upper)) << "texts differing in case still get an order";

    // Only index and identifier decide: otherwise different items are equivalent, yet unequal.
    auto same = disk(4, "disk4");
    // Since < sees no difference between these two items, a std::set ordered by it would keep just
    // one of them. Use == to tell whether items are the same.
    auto other = same;
    other.name = "Other";
    EXPECT_EQ(same <=> other, std::weak_ordering::equivalent);
    EXPECT_NE(same, other);
}

TEST(HardwareCatalogEnumerations, RawTextsAreExactAndHashAsTheirText) {
    // Going through allCases brings each listed kind under the check without naming it here.
    for (const auto kind : kHardwareDiskKindRawValues.allCases()) {
        const auto raw = kHardwareDiskKindRawValues.rawValue(kind);
        EXPECT_EQ(kHardwareDiskKindRawValues.fromRawValue(raw), kind) << raw;
        // The hash must equal that of the raw text, so hashing the enumerator's number instead
        // would fail.
        EXPECT_EQ(std::hash<HardwareDiskKind>{}(kind), std::hash<std::string_view>{}(raw));
    }
    // The loop above would accept any consistent spelling. These literals fix the actual texts,
    // which are also the ones written to the wire.
    EXPECT_EQ(kHardwareDiskKindRawValues.rawValue(HardwareDiskKind::diskImage), "diskImage");
    // Lookup is exact: other case, a synonym such as "SSD" or a leading space gives nullopt rather
    // than a near match.
    EXPECT_EQ(kHardwareDiskKindRawValues.fromRawValue("diskimage"), std::nullopt);
    EXPECT_EQ(kHardwareDriveKindRawValues.rawValue(HardwareDriveKind::solidState), "solidState");
    EXPECT_EQ(kHardwareDriveKindRawValues.fromRawValue("SSD"), std::nullopt);
    EXPECT_EQ(kHardwareSmartStatusRawValues.fromRawValue("failing"), HardwareSmartStatus::failing);
    EXPECT_EQ(kHardwareSmartStatusRawValues.fromRawValue("Verified"), std::nullopt);
    EXPECT_EQ(kHardwareGPUKindRawValues.fromRawValue("external"), HardwareGPUKind::external);
    EXPECT_EQ(kHardwareGPUKindRawValues.fromRawValue(" discrete"), std::nullopt);
}

}  // namespace
}  // namespace korvel
