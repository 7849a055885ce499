/*
 * Tables of inputs and expected outputs pin the text and ordering rules that the hardware, display
 * and system collectors apply to raw device data. The rules are static functions, so nearly every
 * test calls one directly with hand-built platform structs and compares the returned text, number
 * or item. Two tests go further: one runs a whole hardware collection over a missing root, and one
 * patches a real EDID fixture and sends it through the display item builder. A recurring rule is
 * that a value the source did not supply comes out as nullopt, not as zero or an invented default.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "KorvelDaemonStats/Inventory/DisplayCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/HardwareCatalogCollector.hpp"
#include "KorvelDaemonStats/Inventory/SystemInventoryCollector.hpp"

namespace korvel {
namespace {

// The mark goes together with the blank before it. Removing just the three characters would turn
// "Intel (R) Iris (R) Xe Graphics" into a name with doubled blanks, and would leave a trailing
// blank after "5500M".
TEST(HardwareCatalogRulesTest, GraphicsNamesLoseTrademarkMarksNotSpaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"Intel(R) UHD Graphics 630", "Intel UHD Graphics 630"},
        {"Intel (R) Iris (R) Xe Graphics", "Intel Iris Xe Graphics"},
        {"AMD Radeon(R) Pro 5500M (R)", "AMD Radeon Pro 5500M"},
        {"NVIDIA GeForce RTX 3060", "NVIDIA GeForce RTX 3060"},
        {"(R)", "(R)"},  // nothing would be left: the name stays as it was
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(HardwareCatalogCollector::gpuName(name), expected) << name;
}

// An id outside the known vendors is shown as its own lower-case hex digits without a prefix, so
// 0x1af4 becomes "1af4". A missing id stays missing and does not turn into "0000".
TEST(HardwareCatalogRulesTest, VendorNames) {
    const std::pair<std::optional<std::uint32_t>, std::optional<std::string>> cases[] = {
        {0x1002, "Advanced Micro Devices"}, {0x10de, "NVIDIA"}, {0x8086, "Intel Corporation"},
        {0x106b, "Apple"},                  {0x1234, "1234"},   {0x1af4, "1af4"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(HardwareCatalogCollector::gpuVendorName(id), expected);
}

// The text is two hex digits, padded with a zero, with just the first character raised. 0xc1
// starts with a letter and gives "C1", while 0x0a starts with the digit 0, so its "a" stays small.
TEST(HardwareCatalogRulesTest, RevisionText) {
    EXPECT_EQ(HardwareCatalogCollector::revisionText(0xc1), "C1");
    EXPECT_EQ(HardwareCatalogCollector::revisionText(0x02), "02");
    EXPECT_EQ(HardwareCatalogCollector::revisionText(0x0a), "0a");  // a capitalised word: only its first letter
}

// The kind is settled in order: a removable card is external, then a PCI card away from the root
// bus is discrete, and what remains is integrated. The last argument of gpuItem, the machine's
// memory, plays no part here and is 0.
TEST(HardwareCatalogRulesTest, KindFromRemovableAndLowPower) {
    platform::DrmDevice device;
    device.name = "GPU";
    struct Case {
        bool removable;
        bool pci;
        bool rootBus;
        HardwareGPUKind expected;
    };
    // The first row sets all three flags, so it fails if the root-bus test is moved ahead of the
    // removable test.
    const Case cases[] = {
        {true, true, true, HardwareGPUKind::external},  // removable wins over low power
        {false, true, true, HardwareGPUKind::integrated},
        {false, false, false, HardwareGPUKind::integrated},  // a system-on-chip GPU
        {false, true, false, HardwareGPUKind::discrete},
    };
    for (const auto& c : cases) {
        platform::GraphicsCardDetails details;
        details.isRemovable = c.removable;
        details.isPCI = c.pci;
        details.isOnRootBus = c.rootBus;
        // The three flags are streamed as digits, so a failure on the discrete row prints 010.
        EXPECT_EQ(HardwareCatalogCollector::gpuItem(0, device, details, 0).kind, c.expected)
            << c.removable << c.pci << c.rootBus;
    }
}

// The calls for the two names differ in nothing but device.name, so the name alone decides whose
// memory is reported. The Apple GPU shares the machine's 8 GiB and its own count of 1024 is
// ignored, while the Radeon reports that 1024.
TEST(HardwareCatalogRulesTest, SharedMemoryGraphicsReportTheMachinesMemory) {
    platform::DrmDevice device;
    device.name = "Apple M1 GPU";
    device.vramTotalBytes = 1024;
    EXPECT_EQ(HardwareCatalogCollector::gpuItem(0, device, {}, 8ull << 30).vramBytes, 8ull << 30);
    device.name = "AMD Radeon RX 6600";
    EXPECT_EQ(HardwareCatalogCollector::gpuItem(0, device, {}, 8ull << 30).vramBytes, 1024u);
    device.vramTotalBytes.reset();
    // A card with memory of its own but no count reports unknown. Falling back to the 8 GiB passed
    // in would present system memory as the card's.
    EXPECT_EQ(HardwareCatalogCollector::gpuItem(0, device, {}, 8ull << 30).vramBytes, std::nullopt);
    EXPECT_EQ(HardwareCatalogCollector::gpuItem(0, device, {}, 0).firmware, std::nullopt);
}

// Only the root path is given, so the factories for storage, fans and temperatures stay empty and
// collect() has to step over them. The root does not exist either, which must give an empty GPU
// list and no exception.
TEST(HardwareCatalogRulesTest, NoSubCollectorsGiveEmptyLists) {
    HardwareCatalogCollector collector(HardwareCatalogCollector::Sources{"/nonexistent"});
    const auto catalog = collector.collect();
    EXPECT_TRUE(catalog.storage.disks.empty());
    EXPECT_TRUE(catalog.gpus.empty());
    EXPECT_TRUE(catalog.fans.empty());
    EXPECT_TRUE(catalog.temperatureSensors.empty());
}

// Displays are ordered by four keys in turn: main first, then internal, then the lower unit
// number, then the identifier. The last key puts "2" before "10", which a plain text comparison
// would reverse.
TEST(DisplayCatalogRulesTest, Order) {
    auto item = [](const char* identifier, bool main, bool internal, std::uint32_t unit) {
        DisplayCatalogItem display;
        display.identifier = identifier;
        display.isMain = main;
        display.isInternal = internal;
        display.unitNumber = unit;
        return display;
    };
    // Each item wins or loses by a different key. "9" leads as main in spite of unit 3, "5"
    // follows as internal in spite of unit 9, "7" has the lowest unit of the rest, and "10" and
    // "2" tie on unit 2.
    std::vector<DisplayCatalogItem> displays{item("10", false, false, 2), item("2", false, false, 2),
                                             item("7", false, false, 1), item("5", false, true, 9),
                                             item("9", true, false, 3)};
    // The sort is stable and "10" enters before "2", so a comparison that called the two equal
    // would leave them in that order. The expected result therefore proves the identifier key is
    // used.
    std::stable_sort(displays.begin(), displays.end(), DisplayCatalogCollector::displayPrecedes);
    std::vector<std::string> order;
    for (const auto& display : displays) order.push_back(display.identifier);
    EXPECT_EQ(order, (std::vector<std::string>{"9", "5", "7", "2", "10"}));
}

// The result is a whole number of hertz: 59.94 goes up to 60 and 60.4 goes down to 60. Zero and
// negative rates mean that no rate is known and give nullopt, not 0.
TEST(DisplayCatalogRulesTest, RefreshRatesRoundHalvesAwayFromZero) {
    const std::pair<double, std::optional<double>> cases[] = {
        {59.94, 60}, {59.5, 60}, {119.88, 120}, {60.4, 60}, {0, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [rate, expected] : cases) EXPECT_EQ(DisplayCatalogCollector::roundedRefreshRate(rate), expected);
}

// The date shown is the Tuesday of the given ISO week. Week 1 of 2021 begins on Monday 4 January,
// nine weeks later is Monday 8 March, so week 10 gives 09 March.
TEST(DisplayCatalogRulesTest, ManufactureDates) {
    using Date = std::optional<std::string>;
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(10, 2021), Date("09 March 2021"));
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(1, 2021), Date("05 January 2021"));
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(1, 2020), Date("31 December 2019"));  // ISO week 1
    // 2020 has 53 ISO weeks. Its week 1 begins on 30 December 2019, and 52 weeks later is Monday
    // 28 December 2020, so the Tuesday is the 29th.
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(53, 2020), Date("29 December 2020"));
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(10, std::nullopt), std::nullopt);
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(std::nullopt, 2021), std::nullopt);
    // Week 0 is not an ISO week. It gives no date, where plain arithmetic would have counted back
    // into the last week of December.
    EXPECT_EQ(DisplayCatalogCollector::manufactureDateText(0, 2021), std::nullopt);
}

// Upper-case digits without a prefix, padded to two places and no further: 5 becomes "05", but
// 0x610 stays at three digits.
TEST(DisplayCatalogRulesTest, HexNumbers) {
    EXPECT_EQ(DisplayCatalogCollector::hexNumber(0x610), "610");
    EXPECT_EQ(DisplayCatalogCollector::hexNumber(5), "05");
    EXPECT_EQ(DisplayCatalogCollector::hexNumber(0xA0F3), "A0F3");
}

// Every "ProDisplay" is replaced by "Pro Display " with its closing blank, which is what separates
// "XDR" in the first row and the two halves in the third. An empty name stays an empty string and
// a missing one stays missing, so the two remain distinct.
TEST(DisplayCatalogRulesTest, ProductNamesSpellOutProDisplay) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"ProDisplayXDR", "Pro Display XDR"},
        {"ProDisplay", "Pro Display "},  // the blank stays, as the rule says
        {"ProDisplayProDisplay", "Pro Display Pro Display "},
        {"Studio Display", "Studio Display"},
        {"prodisplayxdr", "prodisplayxdr"},  // case-sensitive
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(DisplayCatalogCollector::displayName(name), expected) << name.value_or("(none)");
}

// The same spelling rule is checked from end to end: the name is written into the raw bytes of a
// real EDID, and displayItem has to parse it out again and spell it out.
TEST(DisplayCatalogRulesTest, TheEdidNameIsShownSpelledOut) {
    std::ifstream file(std::string(KORVEL_SOURCE_DIR) + "/Platform/Hardware/Tests/Displays/fixtures/monitor.edid",
                       std::ios::binary);
    std::string edid{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The old name marks where the descriptor text starts. If the fixture could not be read, edid
    // is empty, and the assertion below ends the test before the fixed index 127 is used.
    const auto at = edid.find("DELL U2720Q");
    ASSERT_NE(at, std::string::npos);
    // "DELL U2720Q" has 11 characters, so the 13 replaced also cover the terminator and padding
    // behind it. Old and new text have equal length, which keeps every later byte, the checksum
    // included, at its offset.
    edid.replace(at, 13, "ProDisplayXDR");  // the name fills all 13 characters of its descriptor
    // The 128 bytes of an EDID block must add up to a multiple of 256, so the last byte is worked
    // out again after the edit. With a sum of 1000 the remainder is 232 and the byte becomes 24,
    // making 1024. The outer modulo turns 256 into 0 when the sum already fits.
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += static_cast<unsigned char>(edid[i]);
    edid[127] = static_cast<char>((256 - sum % 256) % 256);
    platform::DrmConnector connector;
    connector.name = "card0-DP-1";
    connector.connected = true;
    connector.edid = edid;
    EXPECT_EQ(DisplayCatalogCollector::displayItem(connector, 0).name, "Pro Display XDR");
}

// A connected output with nothing but a connector id and mode lines still yields an item. The
// identifier is the connector id as text, the unit number is the second argument, and the missing
// vendor appears as "00", the two-digit form of zero.
TEST(DisplayCatalogRulesTest, OutputWithoutEdidStillListed) {
    platform::DrmConnector connector;
    connector.name = "card0-HDMI-A-1";
    connector.type = "HDMI-A";
    connector.connected = true;
    connector.connectorID = 77;
    connector.modes = {"1024x768", "garbage", "800x600"};
    const auto item = DisplayCatalogCollector::displayItem(connector, 3);
    EXPECT_EQ(item.identifier, "77");
    EXPECT_EQ(item.displayID, 77u);
    EXPECT_EQ(item.unitNumber, 3u);
    EXPECT_EQ(item.name, std::nullopt);
    EXPECT_EQ(item.edid, std::nullopt);
    EXPECT_EQ(item.vendorID, "00");
    EXPECT_EQ(item.widthMillimeters, 0);
    ASSERT_EQ(item.modes.size(), 2u);  // a line that is not a mode is skipped
    // Ids count the accepted modes, not the input lines: "800x600" is the third line but the
    // second mode, so its id is 1.
    EXPECT_EQ(item.modes[1].id, 1);
    // Being first in the list is not enough to be native when there is no EDID.
    EXPECT_FALSE(item.modes[0].isNative);
    for (const auto& mode : item.modes) {
        // Pixel density needs a physical size. With a width of 0 mm it must be unknown, not the
        // result of a division by zero.
        EXPECT_EQ(mode.ppi, std::nullopt);
        EXPECT_EQ(mode.depthFormat, std::nullopt);
        EXPECT_EQ(mode.samplesPerPixel, std::nullopt);
    }
}

// The build is whatever follows the last blank, with the parentheses taken off. "(Kernel
// 6.8.0-rc1+)" gives "6.8.0-rc1+": other signs such as +, ~ and $ belong to the release and are
// kept. A trailing blank leaves nothing after it, so the result is empty.
TEST(SystemInventoryRulesTest, BuildString) {
    const std::pair<const char*, const char*> cases[] = {
        {"Version 14.4 (Build 23E214)", "23E214"},
        {"Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)", "6.1.0-18-amd64"},
        {"(plain)", "plain"},
        {"Debian GNU/Linux 12 (Kernel 6.8.0-rc1+)", "6.8.0-rc1+"},
        {"Rolling (Kernel ~6.9.1$)", "~6.9.1$"},
        {"ends with blank ", ""},
        {"", ""},
    };
    for (const auto& [version, build] : cases) EXPECT_EQ(SystemInventoryCollector::buildString(version), build);
}

// Filler text such as "None", "System Product Name" or "To Be Filled By O.E.M." counts as absent,
// and the next usable field steps in, down to the board name. The vendor goes in front unless the
// name already begins with it, which avoids "HP HP EliteBook".
TEST(SystemInventoryRulesTest, ModelNameFromTheFirmwaresTables) {
    using O = std::optional<std::string>;
    struct Row {
        O vendor, product, version, board, expected;
    };
    // A filled-in version does not win everywhere: the ThinkPad row takes its version as the name,
    // while the QEMU row keeps the product although "pc-q35-7.2" is set. In the "System
    // manufacturer" row the vendor is filler too, so the board name stands alone.
    const Row rows[] = {
        {"Dell Inc.", "XPS 13 9310", O{}, "0F1K7F", "Dell Inc. XPS 13 9310"},
        {"LENOVO", "20QDCTO1WW", "ThinkPad X1 Carbon 7th", "20QDCTO1WW", "LENOVO ThinkPad X1 Carbon 7th"},
        {"LENOVO", "20QDCTO1WW", "None", O{}, "LENOVO 20QDCTO1WW"},
        {"HP", "HP EliteBook 840 G8 Notebook PC", "Type1ProductConfigId", O{}, "HP EliteBook 840 G8 Notebook PC"},
        {"System manufacturer", "System Product Name", "System Version", "PRIME B450M-A", "PRIME B450M-A"},
        {"ASUSTeK COMPUTER INC.", "To Be Filled By O.E.M.", O{}, "ROG STRIX B550-F", "ASUSTeK COMPUTER INC. ROG STRIX B550-F"},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "pc-q35-7.2", O{}, "QEMU Standard PC (Q35 + ICH9, 2009)"},
        {"  ", "  ", O{}, O{}, O{}},
        {O{}, O{}, O{}, O{}, O{}},
    };
    for (const Row& row : rows) {
        platform::MachineIdentity identity;
        identity.systemVendor = row.vendor;
        identity.productName = row.product;
        identity.productVersion = row.version;
        identity.boardName = row.board;
        EXPECT_EQ(SystemInventoryCollector::modelName(identity), row.expected) << row.product.value_or("(none)");
    }
}

// Missing or non-numeric parts become 0, and "04" is read as decimal 4. The version string puts
// the kernel release in parentheses at the end, where buildString finds it: "Arch Linux (Kernel
// 6.1.0)" gives back "6.1.0".
TEST(SystemInventoryRulesTest, VersionNumbersAndText) {
    using Numbers = std::array<std::int64_t, 3>;
    EXPECT_EQ(SystemInventoryCollector::versionNumbers("12"), (Numbers{12, 0, 0}));
    EXPECT_EQ(SystemInventoryCollector::versionNumbers("22.04"), (Numbers{22, 4, 0}));
    EXPECT_EQ(SystemInventoryCollector::versionNumbers("3.19.1"), (Numbers{3, 19, 1}));
    EXPECT_EQ(SystemInventoryCollector::versionNumbers("rolling"), (Numbers{0, 0, 0}));
    EXPECT_EQ(SystemInventoryCollector::versionNumbers(""), (Numbers{0, 0, 0}));

    platform::KernelIdentity kernel{"Linux", "host", "6.1.0", "", "x86_64"};
    EXPECT_EQ(SystemInventoryCollector::versionString({{"PRETTY_NAME", "Arch Linux"}}, kernel),
              "Arch Linux (Kernel 6.1.0)");
    // Without a PRETTY_NAME the kernel's own name takes its place. With neither, the next check
    // expects an empty string, not an empty pair of parentheses.
    EXPECT_EQ(SystemInventoryCollector::versionString({}, kernel), "Linux (Kernel 6.1.0)");
    EXPECT_EQ(SystemInventoryCollector::versionString({}, {}), "");
}

TEST(SystemInventoryRulesTest, BluetoothWithoutControllerIsUnavailable) {
    const auto bluetooth = SystemInventoryCollector::bluetoothInventory(std::nullopt);
    EXPECT_FALSE(bluetooth.isAvailable);
    EXPECT_EQ(bluetooth.isPoweredOn, std::nullopt);  // unknown, not off
    EXPECT_TRUE(bluetooth.connectedDevices.empty());
}

// Names compare by character code, where capitals come before small letters: "A" is 65, "a" 97 and
// "b" 98. A comparison that ignored case would treat "A" and "a" as equal.
TEST(SystemInventoryRulesTest, ConnectedDevicesSortedCaseSensitively) {
    platform::BluetoothControllerState state;
    state.name = "";
    // The two flags are paired and connected, in that order. Both are set, because a device
    // lacking either is not listed.
    for (const char* name : {"b", "A", "a"}) state.devices.push_back({name, std::nullopt, true, true});
    const auto bluetooth = SystemInventoryCollector::bluetoothInventory(state);
    EXPECT_EQ(bluetooth.connectedDevices, (std::vector<std::string>{"A", "a", "b"}));
    // The state exists but its power flag was never set, so the answer is a definite off, unlike
    // the unknown reported when there is no controller.
    EXPECT_EQ(bluetooth.isPoweredOn, false);
    // An empty controller name is treated as no name.
    EXPECT_EQ(bluetooth.name, std::nullopt);
}

TEST(SystemInventoryRulesTest, UsbDeviceFields) {
    platform::UsbDevice device;
    device.kernelName = "2-1.4";
    device.vendorID = 0x5AC;
    device.speed = "5000";
    const auto item = SystemInventoryCollector::usbDeviceInventory(device);
    EXPECT_EQ(item.name, "Unknown Device");
    EXPECT_EQ(item.vendorID, "0x05AC");
    EXPECT_EQ(item.productID, std::nullopt);
    EXPECT_EQ(item.speed, "5000");
    EXPECT_EQ(item.powerUsed, std::nullopt);
    EXPECT_EQ(item.location, "2-1.4");
}

}  // namespace
}  // namespace korvel
