/*
 * Checks how hwmon chips, their channels and thermal zones are listed from a root folder, and how
 * a single attribute is read. Listings come from prepared folders or from a temporary tree built
 * inside the test. Attribute reading is static and takes a path, so it can be tried on a chip's
 * folder or on any loose file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Platform/Hardware/Hwmon/HwmonTree.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using platform::HwmonChannel;
using platform::HwmonReadStatus;
using platform::HwmonTree;

fs::path fixture(const std::string& name) { return fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / name; }

using korvel::testsupport::TemporaryFolder;

void write(const fs::path& file, const std::string& text) { korvel::testsupport::writeFile(file, text); }

TEST(HwmonTree, ListsTheLaptopsChipsWithTheirChannelsAndLabels) {
    const auto chips = HwmonTree(fixture("laptop")).chips();
    std::vector<std::string> names;
    for (const auto& chip : chips) names.push_back(chip.name);
    EXPECT_EQ(names, (std::vector<std::string>{"acpitz", "nvme", "k10temp", "amdgpu", "asus", "iwlwifi_1"}));
    EXPECT_EQ(chips[0].temperatures, (std::vector<HwmonChannel>{{1, std::nullopt}}));
    // A channel is its number and optional label. Numbers come from the attribute names and may
    // have gaps, here 1 and then 3, so they are not positions in the list.
    EXPECT_EQ(chips[2].temperatures, (std::vector<HwmonChannel>{{1, "Tctl"}, {3, "Tccd1"}}));
    EXPECT_EQ(chips[4].fans, (std::vector<HwmonChannel>{{1, "cpu_fan"}, {2, "gpu_fan"}}));
    EXPECT_TRUE(chips[4].temperatures.empty());
}

TEST(HwmonTree, ChipsSortByTheirDeviceThenByNumber) {
    TemporaryFolder root("hwmon-order");
    const fs::path hwmon = root.path() / "sys/class/hwmon";
    // hwmon numbers follow probe order, which changes between boots; the device path does not.
    write(hwmon / "hwmon0/name", "nvme\n");
    write(hwmon / "hwmon1/name", "k10temp\n");
    write(hwmon / "hwmon2/name", "acpitz\n");
    write(hwmon / "hwmon10/name", "asus\n");
    fs::create_directories(root.path() / "sys/devices/pci0000:00/0000:00:18.3");
    fs::create_directories(root.path() / "sys/devices/pci0000:00/0000:02:00.0");
    // The link is placed inside hwmon0, a folder that exists because its name file was written
    // first.
    fs::create_directory_symlink(root.path() / "sys/devices/pci0000:00/0000:02:00.0", hwmon / "hwmon0/device");
    fs::create_directory_symlink(root.path() / "sys/devices/pci0000:00/0000:00:18.3", hwmon / "hwmon1/device");
    std::vector<std::string> names;
    for (const auto& chip : HwmonTree(root.path()).chips()) names.push_back(chip.name);
    // The two chips without a device link come first, ordered by number and not as text: 2
    // (acpitz) before 10 (asus). The others follow their device paths, so 0000:00:18.3 (k10temp)
    // precedes 0000:02:00.0 (nvme) although its hwmon number is higher.
    EXPECT_EQ(names, (std::vector<std::string>{"acpitz", "asus", "k10temp", "nvme"}));
}

TEST(HwmonTree, OlderDriversKeepTheirAttributesInTheDeviceFolder) {
    const auto chips = HwmonTree(fixture("old-driver")).chips();
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0].name, "w83627hf");
    EXPECT_EQ(chips[0].fans, (std::vector<HwmonChannel>{{1, std::nullopt}}));
    // The chip's folder is where its attributes really are, so a channel's file name can be
    // appended to it directly.
    EXPECT_EQ(HwmonTree::readInteger(chips[0].folder / "fan1_input").value, 2500);
}

TEST(HwmonTree, ThermalZonesWithAHwmonDeviceAreLeftToHwmon) {
    const auto zones = HwmonTree(fixture("desktop")).thermalZones();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].type, "x86_pkg_temp");
    EXPECT_EQ(zones[0].number, 1);
}

TEST(HwmonTree, AMachineWithoutHwmonListsNothing) {
    const HwmonTree tree(fixture("does-not-exist"));
    EXPECT_FALSE(tree.exists());
    EXPECT_TRUE(tree.chips().empty());
    EXPECT_TRUE(tree.thermalZones().empty());
}

TEST(HwmonTree, ReadingTellsMissingFromUnreadable) {
    TemporaryFolder root("hwmon-read");
    struct Case {
        const char* content;  // nullptr: no file
        HwmonReadStatus status;
        std::int64_t value;
    };
    // A final line break is optional, but other text after the number, an empty file or a number
    // too large for 64 bits makes the attribute unreadable.
    const Case cases[] = {
        {"45000\n", HwmonReadStatus::ok, 45000}, {"-128000\n", HwmonReadStatus::ok, -128000},
        {"0", HwmonReadStatus::ok, 0},           {"", HwmonReadStatus::unreadable, 0},
        {"12 rpm\n", HwmonReadStatus::unreadable, 0}, {"99999999999999999999\n", HwmonReadStatus::unreadable, 0},
        {nullptr, HwmonReadStatus::missing, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own file name; with a shared one, the last case would find the
        // previous case's file instead of none.
        const fs::path file = root.path() / ("attribute" + std::to_string(n++));
        if (c.content) write(file, c.content);
        const auto reading = HwmonTree::readInteger(file);
        EXPECT_EQ(reading.status, c.status) << (c.content ? c.content : "(none)");
        // The value has meaning only with the ok status, so it is not compared otherwise.
        if (c.status == HwmonReadStatus::ok) {
            EXPECT_EQ(reading.value, c.value);
        }
    }
}

}  // namespace
