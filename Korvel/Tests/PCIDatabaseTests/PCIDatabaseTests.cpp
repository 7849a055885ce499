/*
 * Checks how PCI ids become names in two stages: pci.ids text is parsed into nested JSON, and a
 * database answers vendor, device and subsystem lookups from a JSON file that it loads on demand
 * and drops after ten seconds without a lookup. The fixture writes tables into a temporary folder,
 * hands the database a manual clock so that expiry needs no waiting, and captures the log so that
 * loads and failures can be counted. The last test reads the table made by the build instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Korvel/Resources/System/PCIDatabase.hpp"
#include "Korvel/Resources/System/PCINameTable.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// Leading tabs carry the level: none for a vendor, one for a device, two for a subsystem. The
// repeated 1f95 comes after the subsystems of the first, so keeping the first entry must also keep
// what was nested under it.
constexpr const char* kList =
    "# pci.ids\n"
    "10de  NVIDIA Corporation\n"
    "\t1f95  TU117M [GeForce GTX 1650 Ti Mobile]\n"
    "\t\t17aa 22c0  ThinkPad X1 Extreme Gen 3\n"
    "\t\t17AA 22c1  Upper-case subsystem\n"
    "\t1f95  A second entry of the same device\n"
    "8086  Intel Corporation\n"
    "\t9bc4  CometLake-H GT2 [UHD Graphics]\n"
    "C 03  Display controller\n"
    "\t00  VGA compatible controller\n";

TEST(PCINameTable, TheListBecomesVendorsDevicesAndSubsystemsByLowerCaseKey) {
    const auto table = pciNameTable(kList);
    EXPECT_EQ(table.size(), 2u);  // the device classes are no vendors
    EXPECT_EQ(table["10de"]["name"], "NVIDIA Corporation");
    // Devices sit under "devices", but subsystems sit directly in the device object beside its
    // "name", keyed by both ids with one space between them.
    const auto& device = table["10de"]["devices"]["1f95"];
    EXPECT_EQ(device["name"], "TU117M [GeForce GTX 1650 Ti Mobile]");  // the first entry of a repeated key
    EXPECT_EQ(device["17aa 22c0"]["name"], "ThinkPad X1 Extreme Gen 3");
    EXPECT_TRUE(device.contains("17aa 22c1"));
    EXPECT_EQ(table["8086"]["devices"]["9bc4"]["name"], "CometLake-H GT2 [UHD Graphics]");
    // Empty text gives an empty object, which nlohmann::json treats as different from null.
    EXPECT_EQ(pciNameTable(""), nlohmann::json::object());
}

// The program's table over a file of the test's own, on a clock the test moves.
class PCIDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        // The sinks are shared by the whole process, so the list is saved before the test's own
        // sink joins it; saved afterwards, it would carry that sink into later tests.
        previousSinks_ = platform::UnifiedLog::sinks();
        platform::UnifiedLog::addSink(log_);
    }
    void TearDown() override { platform::UnifiedLog::setSinks(previousSinks_); }

    // The file name is the same at each call, so a test that needs two tables finishes with the
    // first database before making the second.
    std::unique_ptr<PCIDatabase> database(const std::string& text) {
        return std::make_unique<PCIDatabase>(folder_.write("pcidb.json", text), clock_);
    }
    // Records pile up over the whole test, so a count is a running total across all databases the
    // test has made.
    std::size_t logged(const std::string& part, platform::LogMessageType type) const {
        std::size_t count = 0;
        for (const auto& record : log_->records())
            if (record.type == type && record.message.find(part) != std::string::npos) ++count;
        return count;
    }

    testsupport::TemporaryFolder folder_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::MemoryLogSink> log_ = std::make_shared<platform::MemoryLogSink>();
    platform::UnifiedLog::SinkList previousSinks_;
};

// Holds one gap per level: a subsystem and a vendor that are plain strings, a vendor without
// "devices" and a vendor without "name".
constexpr const char* kTable = R"({
  "10de": {"name": "NVIDIA Corporation", "devices": {
    "1f95": {"name": "TU117M", "17aa 22c0": {"name": "Lumen 15 G3"}, "17aa 22c1": "not an object"}}},
  "8086": {"name": "Intel Corporation"},
  "1234": {"devices": {"1111": {"name": "QEMU VGA"}}},
  "abcd": "not an object"
})";

TEST_F(PCIDatabaseTest, LookupsGoLevelByLevelAndStopAtTheFirstMissingOne) {
    auto db = database(kTable);
    struct Case {
        const char* vendor;
        const char* device;
        const char* subsystem;
        std::optional<std::string> vendorName, deviceName, subsystemName;
    };
    const Case cases[] = {
        {"10de", "1f95", "17aa 22c0", "NVIDIA Corporation", "TU117M", "Lumen 15 G3"},
        {"10de", "1f95", "17aa 22c1", "NVIDIA Corporation", "TU117M", std::nullopt},  // not an object
        {"10de", "1F95", "17aa 22c0", "NVIDIA Corporation", std::nullopt, std::nullopt},  // keys match exactly
        {"10DE", "1f95", "17aa 22c0", std::nullopt, std::nullopt, std::nullopt},
        {"8086", "9bc4", "17aa 22c0", "Intel Corporation", std::nullopt, std::nullopt},  // no "devices"
        {"1234", "1111", "0000 0000", std::nullopt, "QEMU VGA", std::nullopt},  // a vendor without a name
        {"abcd", "0001", "0000 0000", std::nullopt, std::nullopt, std::nullopt},
        {"ffff", "0001", "0000 0000", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + ":" + c.device + " " + c.subsystem);
        EXPECT_EQ(db->vendorName(c.vendor), c.vendorName);
        // The device id comes before the vendor id here, the reverse of the order in the table. A
        // nameless vendor does not end the search: 1234 has no name, yet its device 1111 is found.
        EXPECT_EQ(db->deviceName(c.device, c.vendor), c.deviceName);
        EXPECT_EQ(db->subsystemName(c.device, c.vendor, c.subsystem), c.subsystemName);
    }
    // Eight cases with three lookups each share one load, misses included, because the clock has
    // not moved.
    EXPECT_EQ(db->loadCount(), 1);
    EXPECT_EQ(logged("Loaded PCI DB", platform::LogMessageType::info), 1u);
}

TEST_F(PCIDatabaseTest, TheTableStaysWhileLookupsFollowWithinTenSecondsAndGoesAfter) {
    auto db = database(kTable);
    EXPECT_TRUE(db->vendorName("10de"));
    clock_->advance(5s);
    EXPECT_TRUE(db->vendorName("10de"));
    EXPECT_EQ(db->loadCount(), 1);
    clock_->advance(9s);  // 9 s after the last lookup
    // The load was at 0 s and the last lookup at 5 s, so at 14 s the table is still held: its age
    // counts from the lookup, not from the load. At 15 s exactly ten seconds have passed and it is
    // gone, which also shows that asking isLoaded() does not prolong its life.
    EXPECT_TRUE(db->isLoaded());
    clock_->advance(1s);
    EXPECT_FALSE(db->isLoaded());
    EXPECT_TRUE(db->vendorName("10de"));
    EXPECT_EQ(db->loadCount(), 2);
}

TEST_F(PCIDatabaseTest, AFailedLoadIsLoggedAsAFailureAtEveryLookupAndNeverAsLoaded) {
    auto corrupt = database("{\"10de\": {\"name\": ");
    EXPECT_FALSE(corrupt->vendorName("10de"));
    EXPECT_FALSE(corrupt->deviceName("1f95", "10de"));
    // Two lookups, two errors: a failed load is not remembered, so the next lookup tries the file
    // again.
    EXPECT_EQ(logged("PCIDatabase", platform::LogMessageType::error), 2u);
    EXPECT_EQ(logged("Loaded PCI DB", platform::LogMessageType::info), 0u);

    PCIDatabase missing(folder_ / "missing.json", clock_);
    EXPECT_FALSE(missing.vendorName("10de"));
    EXPECT_EQ(logged("missing.json cannot be read", platform::LogMessageType::error), 1u);
    EXPECT_EQ(logged("Loaded PCI DB", platform::LogMessageType::info), 0u);

    // A table that is not an object is no table, but no error either.
    auto list = database("[1, 2]");
    EXPECT_FALSE(list->vendorName("10de"));
    // Still three: two from the corrupt file and one from the missing file, with none added by the
    // array.
    EXPECT_EQ(logged("PCIDatabase", platform::LogMessageType::error), 3u);
    EXPECT_FALSE(list->isLoaded());
}

TEST_F(PCIDatabaseTest, TheBuildsTableNamesTheGraphicsVendors) {
    PCIDatabase built(KORVEL_PCI_TABLE, clock_);
    // GTEST_SKIP returns from the test, so the names below are compared only when the build had a
    // list to make the table from.
    if (!KORVEL_HAS_PCI_IDS) GTEST_SKIP() << "built without pci.ids: the table is empty";
    EXPECT_EQ(built.vendorName("10de"), "NVIDIA Corporation");
    EXPECT_EQ(built.vendorName("8086"), "Intel Corporation");
    EXPECT_TRUE(built.deviceName("1f95", "10de"));
}

}  // namespace
}  // namespace korvel
