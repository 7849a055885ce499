/*
 * Checks how a device description is put together from system files, using a root folder that each
 * fixture test fills with just the files it needs. The identifier is passed in as a function,
 * which keeps those tests independent of the machine they run on. The remaining tests cover the
 * version text on its own, the JSON form and hashing. Only the last one reads the real machine's
 * identifier, and it skips itself where there is none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "BrenlowCore/Utility/DeviceInfo.hpp"

namespace brenlow {
namespace {

namespace fs = std::filesystem;

class DeviceInfoTest : public testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's folders. Removing the folder first clears what an interrupted run with the same
        // number may have left.
        root = fs::temp_directory_path() / ("korvel-device-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Creates the parent folders as needed and writes in binary mode, so that contents with NUL
    // bytes or bare newlines arrive unchanged.
    void write(const std::string& relative, const std::string& contents) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << contents;
    }
    static std::optional<std::string> fixedIdentifier() { return "0F3A5E61-2B4C-4D7E-9A10-6C2B8E4F1D33"; }
    fs::path root;
};

TEST_F(DeviceInfoTest, DescribesTheMachineFromItsFiles) {
    // The expected version is built from NAME and VERSION_ID, then the kernel release in
    // parentheses without its newline. PRETTY_NAME is there to show that it is not used:
    // "(bookworm)" must not turn up.
    write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    write("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 9\n");
    // A placeholder like this one must not be appended to the model, which stays the product name
    // alone.
    write("sys/class/dmi/id/product_version", "Not Specified\n");
    const auto info = DeviceInfo::current(root, fixedIdentifier);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->uuid, *fixedIdentifier());
    EXPECT_EQ(info->osVersion, "Debian GNU/Linux 12 (6.1.0-18-amd64)");
    EXPECT_EQ(info->model, "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(info->debugDescription(),
              "DeviceInfo:\nUUID: " + info->uuid + "\nOS Version: Debian GNU/Linux 12 (6.1.0-18-amd64)\nModel: ThinkPad X1 Carbon Gen 9");
}

TEST_F(DeviceInfoTest, FallsBackToTheDeviceTreeAndToEmptyModel) {
    // The text has 30 characters; the length of 32 adds the two NUL bytes after it, and the model
    // must come back without them.
    write("proc/device-tree/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 32));
    // A filler product name counts as no name, so the device tree supplies the model. Once that is
    // removed too, the filler is still not returned.
    write("sys/class/dmi/id/product_name", "To Be Filled By O.E.M.\n");
    EXPECT_EQ(DeviceInfo::hardwareModel(root), "Raspberry Pi 4 Model B Rev 1.4");
    fs::remove_all(root / "proc");
    EXPECT_EQ(DeviceInfo::hardwareModel(root), "");
    // A model that cannot be read still gives a device; no identifier gives none.
    EXPECT_TRUE(DeviceInfo::current(root, fixedIdentifier));
    EXPECT_FALSE(DeviceInfo::current(root, [] { return std::optional<std::string>(); }));
}

// Contents of os-release, the kernel release and the expected text, in the order in which the
// cases below fill them.
struct OsCase {
    const char* osRelease;
    const char* kernel;
    const char* text;
};

class OsVersionText : public testing::TestWithParam<OsCase> {};

TEST_P(OsVersionText, NamesTheSystemAndItsKernel) {
    EXPECT_EQ(DeviceInfo::osVersionText(GetParam().osRelease, GetParam().kernel), GetParam().text);
}

std::string osCaseName(const testing::TestParamInfo<OsCase>& info) {
    // These names follow the order of the cases in the instantiation, so a case inserted there
    // needs its name at the same position. A fifth one at the end would be called "case4".
    // GoogleTest needs the names to be unique and without spaces.
    static const char* const names[] = {"unquotedName", "singleQuotedName", "escapedQuotes", "noOsRelease"};
    return info.index < std::size(names) ? names[info.index] : "case" + std::to_string(info.index);
}

// An unquoted name is taken to the end of its line, spaces included. Without VERSION_ID no number
// follows the name, as in "Arch Linux (6.9.1-arch1-1)", and backslash escapes inside double quotes
// are resolved.
INSTANTIATE_TEST_SUITE_P(Files, OsVersionText,
                         testing::Values(OsCase{"NAME=Fedora Linux\nVERSION_ID=40\n", "6.8.5", "Fedora Linux 40 (6.8.5)"},
                                         OsCase{"NAME='Arch Linux'\n", "6.9.1-arch1-1\n", "Arch Linux (6.9.1-arch1-1)"},
                                         OsCase{"NAME=\"A \\\"quoted\\\" name\"\n", "", "A \"quoted\" name"},
                                         OsCase{"", "6.1.0", "Linux (6.1.0)"}),
                         osCaseName);

TEST(DeviceInfoCoding, WritesThreeKeysAndRequiresThemAll) {
    const DeviceInfo info{"ID", "Linux (6.1)", "Model"};
    const nlohmann::json json = info;
    EXPECT_EQ(json, (nlohmann::json{{"uuid", "ID"}, {"osVersion", "Linux (6.1)"}, {"model", "Model"}}));
    EXPECT_EQ(json.get<DeviceInfo>(), info);
    // A missing key (model) and a value of the wrong type (a number as uuid) both throw rather
    // than leave a field at a default.
    EXPECT_THROW((nlohmann::json{{"uuid", "ID"}, {"osVersion", "x"}}.get<DeviceInfo>()), nlohmann::json::exception);
    EXPECT_THROW((nlohmann::json{{"uuid", 1}, {"osVersion", "x"}, {"model", ""}}.get<DeviceInfo>()),
                 nlohmann::json::exception);
    const DeviceInfo same = info;
    EXPECT_EQ(std::hash<DeviceInfo>{}(info), std::hash<DeviceInfo>{}(same));
}

TEST(DeviceInfoIdentity, IsStableAndNotTheRawMachineID) {
    const auto first = DeviceInfo::machineIdentifier();
    if (!first) GTEST_SKIP() << "this machine has no machine id";
    EXPECT_EQ(first, DeviceInfo::machineIdentifier());
    std::ifstream file("/etc/machine-id");
    std::string raw;
    file >> raw;
    std::string compact;
    // Hyphens and upper case are removed before comparing, since a reformatted copy of the raw id
    // would otherwise pass as different.
    for (char c : *first)
        if (c != '-') compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(compact, raw);
    // The usual UUID text: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first->size(), 36u);
}

}  // namespace
}  // namespace brenlow
