/*
 * Checks how hardware and inventory snapshots become display texts, icon names and colours, and
 * how serial numbers become manufacture dates and origins. Tests build a snapshot by hand, often
 * from empty(), and then fill in one field after another, so later expectations depend on the
 * assignments above them and must not be reordered freely. Rules with a priority are tested by
 * inputs that satisfy more than one of them. Expected dates are computed for the fixed locale kUS,
 * not for the locale of the machine running the tests.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Korvel/New/Stores/SystemInventoryPresentation.hpp"

namespace korvel {
namespace {

namespace hw = hardwarepresentation;
namespace inv = inventorypresentation;

// The identifier copies the name, so that line must come before the name is moved from.
HardwareGPUCatalogItem gpu(std::string name, std::optional<std::string> vendor, bool removable = false,
                           bool lowPower = false) {
    HardwareGPUCatalogItem item;
    item.identifier = name;
    item.name = std::move(name);
    item.vendor = std::move(vendor);
    item.isRemovable = removable;
    item.isLowPower = lowPower;
    return item;
}

struct IconCase {
    const char* name;
    HardwareGPUCatalogItem gpu;
    const char* icon;
};
// The rows below pin the order of the rules as well as their results. A removable Intel item gets
// the eGPU icon, so removability beats the vendor, and a Blackmagic name wins although the vendor
// reads Intel. The vendor "Intel" alone ends at the generic icon, because only the full company
// name selects the Intel one.
class GPUIcon : public testing::TestWithParam<IconCase> {};
TEST_P(GPUIcon, FollowsTheFirstRuleThatHolds) { EXPECT_EQ(hw::gpuIconName(GetParam().gpu), GetParam().icon); }
INSTANTIATE_TEST_SUITE_P(
    Vendors, GPUIcon,
    testing::Values(IconCase{"RemovableOfAnyVendor", gpu("Radeon", "Intel Corporation", true), "egpu-icon"},
                    IconCase{"AMD", gpu("Radeon", "Advanced Micro Devices, Inc."), "amd-vega-icon"},
                    IconCase{"IntelFullName", gpu("UHD 630", "Intel Corporation"), "intel-cpu-icon"},
                    IconCase{"IntelShortName", gpu("UHD 630", "Intel"), "generic-gpu-icon"},
                    IconCase{"BlackmagicByName", gpu("Blackmagic eGPU", "Intel"), "bm-egpu-icon"},
                    IconCase{"BlackmagicByVendor", gpu("eGPU", "Blackmagic Design"), "bm-egpu-icon"},
                    IconCase{"NoVendor", gpu("llvmpipe", std::nullopt), "generic-gpu-icon"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each list puts the expected winner where position alone would not explain it, except the last.
// There both items are removable, neither preference applies, and the first entry is taken. An
// empty list gives no name at all.
TEST(PrimaryGPU, PrefersBuiltInFullPowerThenBuiltInThenTheFirst) {
    HardwareCatalogSnapshot snapshot = HardwareCatalogSnapshot::empty();
    EXPECT_EQ(hw::primaryGPUName(snapshot), std::nullopt);
    // The integrated processor comes first but is low power, so the second entry, built in and at
    // full power, must win.
    snapshot.gpus = {gpu("iGPU", "Intel Corporation", false, true), gpu("dGPU", "AMD")};
    EXPECT_EQ(hw::primaryGPUName(snapshot), "dGPU");
    // With no full-power built-in processor present, a low-power built-in one still beats the
    // removable one listed before it.
    snapshot.gpus = {gpu("eGPU", "AMD", true), gpu("iGPU", "Intel Corporation", false, true)};
    EXPECT_EQ(hw::primaryGPUName(snapshot), "iGPU");
    snapshot.gpus = {gpu("eGPU 1", "AMD", true), gpu("eGPU 2", "AMD", true)};
    EXPECT_EQ(hw::primaryGPUName(snapshot), "eGPU 1");
}

// The identifier is derived from the size, so drives without a size all become "disk0", and two
// drives of equal size share one too. Tests that need distinct identifiers must set their own.
HardwareDiskCatalogItem drive(bool internal, HardwareDriveKind kind, std::optional<std::uint64_t> size = {}) {
    HardwareDiskCatalogItem item;
    item.identifier = "disk" + std::to_string(size.value_or(0));
    item.kind = HardwareDiskKind::drive;
    item.isWholeDisk = true;
    item.isInternal = internal;
    item.driveKind = kind;
    item.sizeBytes = size;
    return item;
}

TEST(DiskPresentation, KindTextsReadAsAUserExpects) {
    EXPECT_EQ(hw::diskKindDescription(drive(true, HardwareDriveKind::solidState)), "Internal Solid State Drive");
    EXPECT_EQ(hw::diskKindDescription(drive(false, HardwareDriveKind::rotational)), "External Hard Drive");
    // An unknown drive kind still keeps its location in the text. For a volume or another kind of
    // disk, below, the text has no location.
    EXPECT_EQ(hw::diskKindDescription(drive(true, HardwareDriveKind::unknown)), "Internal Unknown");
    HardwareDiskCatalogItem volume;
    volume.kind = HardwareDiskKind::volume;
    EXPECT_EQ(hw::diskKindDescription(volume), "Volume");
    volume.kind = HardwareDiskKind::other;
    EXPECT_EQ(hw::diskKindDescription(volume), "Unknown");
    EXPECT_EQ(hw::diskKindColor(HardwareDiskKind::drive), platform::SystemColor::systemBlue);
    EXPECT_EQ(hw::diskKindColor(HardwareDiskKind::other), platform::SystemColor::secondaryLabel);
}

TEST(DiskPresentation, InternalCapacityAddsTheInternalDrivesThatReportASize) {
    HardwareCatalogSnapshot snapshot = HardwareCatalogSnapshot::empty();
    // Neither drive may count: the internal one reports no size and the one with a size is
    // external. The result is therefore absent rather than zero.
    snapshot.storage.disks = {drive(true, HardwareDriveKind::solidState), drive(false, HardwareDriveKind::rotational, 4000)};
    EXPECT_EQ(hw::internalStorageCapacity(snapshot), std::nullopt);
    // With the next drive this makes 500'000'000'000 + 1'500'000'000'000 = 2'000'000'000'000
    // bytes, printed in decimal units as 2 TB. The unsized internal drive stays in the list and is
    // skipped without spoiling the sum.
    snapshot.storage.disks.push_back(drive(true, HardwareDriveKind::solidState, 500'000'000'000));
    snapshot.storage.disks.push_back(drive(true, HardwareDriveKind::rotational, 1'500'000'000'000));
    EXPECT_EQ(hw::internalStorageCapacity(snapshot), "2 TB");
}

// The date decoders, with a fixed locale whose weeks start on Sunday and whose week 1 holds 1 January.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// The second serial works out like the first: C is the first half of 2010, moved to 2020 for a
// 2015 model, and 2 stands for week 1. That week starts on Sunday 29 December 2019, and 7 days
// later is 5 January 2020.
TEST(ManufactureDate, ProductSerialGivesYearHalfAndWeekWithTheDecadeOfTheRelease) {
    // 4th character D: second half of 2010; 5th character 1: week 0, so week 26. Week 1 of 2010 starts on
    // Sunday 27 December 2009; week 26 on 20 June 2010; plus 7 days.
    EXPECT_EQ(inv::manufactureDate("C02D1XXXXXXX", 2010, kUS), (std::pair<std::string, std::string>{"27 June, 2010", "Tech Com – Quanta Computer Subsidiary, China"}));
    // 4th character C with a model released in 2015: the year moves a decade on.
    EXPECT_EQ(inv::manufactureDate("C02C2XXXXXXX", 2015, kUS).first, "05 January, 2020");
    EXPECT_EQ(inv::manufactureDate("ZZ2A1XXXXXXX", 2010, kUS), (std::pair<std::string, std::string>{"Unknown", "Unknown"}));
    // Two characters are too short for a date but enough for the origin, so the two halves of the
    // result fail independently.
    EXPECT_EQ(inv::manufactureDate("C1", 2010, kUS), (std::pair<std::string, std::string>{"Unknown", "China"}));
}

struct BoardCase {
    const char* name;
    const char* serial;
    const char* date;
};
// In "F1x31550000000000" the fourth character 3 gives 2023, the next two give week 15, and the
// seventh is the day offset 5: 9 April plus 5 days is 14 April. Offsets are held to 1 to 7, so 9
// yields 16 April and 0 yields 10 April.
class BoardSerial : public testing::TestWithParam<BoardCase> {};
TEST_P(BoardSerial, ReadsYearWeekAndTheDayOffsetAfterTheWeek) {
    const auto [date, origin] = inv::manufactureDateDescription(GetParam().serial, kUS);
    EXPECT_EQ(date, GetParam().date);
    // The origin is expected in the rows with an unreadable date too, since it depends only on the
    // start of the serial.
    EXPECT_EQ(origin, "Foxconn — Zhengzhou, China");
}
// Week 15 of 2023 starts on Sunday 9 April.
INSTANTIATE_TEST_SUITE_P(
    Offsets, BoardSerial,
    testing::Values(BoardCase{"FiveDays", "F1x31550000000000", "14 April, 2023"},
                    BoardCase{"NineClampsToSeven", "F1x31590000000000", "16 April, 2023"},
                    BoardCase{"ZeroClampsToOne", "F1x31500000000000", "10 April, 2023"},
                    BoardCase{"WeekNotDigits", "F1x3AB50000000000", "Unknown"},
                    BoardCase{"TooShort", "F1x315", "Unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactoryOrigin, KnownCodesFallbackAndUnknown) {
    EXPECT_EQ(inv::factoryOrigin("C0"), "Tech Com – Quanta Computer Subsidiary, China");
    EXPECT_EQ(inv::factoryOrigin("7J"), "Hon Hai/Foxconn — China");
    EXPECT_EQ(inv::factoryOrigin("C1"), "China");
    EXPECT_EQ(inv::factoryOrigin("ZZ"), "Unknown");
    // A code may be a single character; F alone is accepted here, as E is in the table test below.
    EXPECT_EQ(inv::factoryOrigin("F"), "Fremont, California, USA");
}

TEST(FactoryOrigin, EveryFactoryOfTheTableIsNamed) {
    // One code of each factory (the first and last of a row where it has several).
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"FC", "Fountain Colorado, USA"},
        {"F3", "Fremont, California, USA"},
        {"F5", "Austin, Texas, USA"},
        {"G8", "USA"},
        {"RN", "Mexico"},
        {"DG", "Cork, Ireland"},
        {"VM", "Foxconn — Pardubice, Czech Republic"},
        {"E", "Singapore"},
        {"MB", "Malaysia"},
        {"CY", "Korea"},
        {"UV", "Taiwan"},
        {"FV", "Foxconn — Zhengzhou, China"},
        {"W8", "Shanghai, China"},
        {"DM", "Foxconn — China"},
        {"DN", "Foxconn — Chengdu, China"},
        {"YM", "Hon Hai/Foxconn — China"},
        {"C6", "Foxconn – Shenzhen, China"},
        {"C7", "Pentragon – Shanghai, China"},
        {"RM", "Refurbished by the manufacturer"},
        {"DY", "China"},
    };
    // The code is printed on failure because the loop carries on through the remaining rows.
    for (const auto& [code, origin] : cases) EXPECT_EQ(inv::factoryOrigin(code), origin) << code;
}

// Fields are added from the weakest source to the strongest and never cleared, so each new
// expectation proves that the latest source outranks those already set.
TEST(InventoryTexts, ProductNameFallsBackToWhatIsKnown) {
    auto snapshot = SystemInventorySnapshot::empty();
    EXPECT_EQ(inv::productName(snapshot), "Unknown");
    snapshot.operatingSystem.hostName = "vm";
    EXPECT_EQ(inv::productName(snapshot), "vm");
    snapshot.operatingSystem.computerName = "Workstation";
    EXPECT_EQ(inv::productName(snapshot), "Workstation");
    snapshot.machine.modelIdentifier = "ThinkPad T14 Gen 3";
    EXPECT_EQ(inv::productName(snapshot), "ThinkPad T14 Gen 3");
    snapshot.machine.modelName = "LENOVO ThinkPad T14 Gen 3";
    EXPECT_EQ(inv::productName(snapshot), "LENOVO ThinkPad T14 Gen 3");
    // Both tables are keyed by the model identifier, not by the longer model name. The first gives
    // the product name, the second the release date.
    const inv::InventoryTables tables{{{"ThinkPad T14 Gen 3", "T14 (14-inch, 2022)"}}, {{"ThinkPad T14 Gen 3", "May 10, 2022"}}};
    EXPECT_EQ(inv::productName(snapshot, tables), "T14 (14-inch, 2022)");
    EXPECT_EQ(inv::releaseYear(snapshot, tables), 2022);
    // Without a table entry the year falls back to 2010, while the date text below admits
    // "Unknown".
    EXPECT_EQ(inv::releaseYear(snapshot), 2010);
    EXPECT_EQ(inv::releaseDateDescription(snapshot, tables, kUS), "10 May, 2022");
    EXPECT_EQ(inv::releaseDateDescription(snapshot, {}, kUS), "Unknown");
    snapshot.machine.appleProductName = "Own Name";
    EXPECT_EQ(inv::productName(snapshot, tables), "Own Name");
}

// The year piece is the last comma-separated part inside the parentheses, with a word such as
// "Late" kept. A name without parentheses, or with an unclosed one, has none. The pair 2199 and
// 2200 marks the upper limit of what passes as a year.
TEST(InventoryTexts, ProductNameDetailFindsTheYearPiece) {
    auto withName = [](const char* name) {
        auto snapshot = SystemInventorySnapshot::empty();
        snapshot.machine.appleProductName = name;
        return inv::productNameDetail(snapshot);
    };
    EXPECT_EQ(withName("iMac (Retina 5K, 27-inch, Late 2015)"), "Late 2015");
    EXPECT_EQ(withName("Laptop (16-inch, 2019)"), "2019");
    EXPECT_EQ(withName("Mac Pro"), std::nullopt);
    EXPECT_EQ(withName("Mac (2199)"), "2199");
    EXPECT_EQ(withName("Mac (2200)"), std::nullopt);
    EXPECT_EQ(withName("Mac (2019"), std::nullopt);
}

TEST(InventoryTexts, ProcessorAndOperatingSystem) {
    auto snapshot = SystemInventorySnapshot::empty();
    EXPECT_EQ(inv::processorName(snapshot), "Unknown");
    snapshot.cpu.name = "Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz";
    // The trademark signs and "CPU @" are dropped, the hyphen turns into a space, and the unit is
    // set apart from the number.
    EXPECT_EQ(inv::processorName(snapshot), "Intel Core i9 9880H 2.30 GHz");

    // A zero patch version is left out, hence "0.0" here and "12.4.1" once the patch is 1. A
    // version string, set last, replaces the whole text, numbers included.
    EXPECT_EQ(inv::operatingSystemDescription(snapshot), "Unknown 0.0");
    snapshot.operatingSystem.majorVersion = 12;
    snapshot.operatingSystem.minorVersion = 4;
    snapshot.operatingSystem.patchVersion = 1;
    EXPECT_EQ(inv::operatingSystemDescription(snapshot), "Unknown 12.4.1");
    snapshot.operatingSystem.versionString = "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)";
    EXPECT_EQ(inv::operatingSystemDescription(snapshot), "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)");
}

// The decoders read one maker's numbering: they apply to a model the tables know, never to a PC's serial number,
// however well it would decode.
TEST(InventoryTexts, TheSerialDecodersApplyOnlyToAModelOfTheTables) {
    inv::InventoryTables tables;
    tables.models = {{"Lumen15,3", "Lumen 15"}};
    const struct {
        const char* name;
        // A missing identifier and an empty one are separate rows, because both must be refused
        // even when tables are present.
        std::optional<std::string> model;
        bool withTables;
        bool applies;
    } cases[] = {
        {"a_pc_without_tables", "20QDCTO1WW", false, false},
        {"a_pc_the_tables_do_not_know", "20QDCTO1WW", true, false},
        {"a_model_of_the_tables", "Lumen15,3", true, true},
        {"no_model_identifier", std::nullopt, true, false},
        {"an_empty_model_identifier", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto snapshot = SystemInventorySnapshot::empty();
        snapshot.machine.modelIdentifier = c.model;
        // The same decodable serial is used in every row, so only the model and the tables can
        // change the answer.
        snapshot.machine.serialNumber = "C02D1XXXXXXX";  // decodes to a date, right or not
        EXPECT_EQ(inv::manufactureDecodingApplies(snapshot, c.withTables ? tables : inv::InventoryTables{}), c.applies);
    }
}

// A serial of twelve characters is decoded itself; one of ten sends the decoder to the board
// serial. The calls pass empty tables and still get dates, so the model check of
// manufactureDecodingApplies is not part of manufactureInfo.
TEST(InventoryTexts, DashboardChoosesTheDecoderBySerialLength) {
    auto snapshot = SystemInventorySnapshot::empty();
    EXPECT_EQ(inv::manufactureInfo(snapshot, {}, kUS), (std::pair<std::string, std::string>{"Unknown", "Unknown"}));
    snapshot.machine.mlbSerialNumber = "F1x31550000000000";
    snapshot.machine.serialNumber = "PF2ABCDE12";  // ten characters: a newer randomised serial, not decoded
    EXPECT_EQ(inv::manufactureInfo(snapshot, {}, kUS).first, "14 April, 2023");
    // The board serial is still set, so the changed date shows that a product serial of twelve
    // characters takes precedence over it.
    snapshot.machine.serialNumber = "C02D1XXXXXXX";
    EXPECT_EQ(inv::manufactureInfo(snapshot, {}, kUS).first, "27 June, 2010");
}

}  // namespace
}  // namespace korvel
