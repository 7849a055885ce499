/*
 * Checks the transport that presents hwmon fans and temperatures as SMC keys, using fixture trees
 * and scratch folders in place of the real system root. One helper sends a single command; the
 * float reader builds on it by asking for the key's size before its bytes, and the key lister by
 * reading the key count and then walking the indexes. The transport has to be opened before it
 * answers. Two tests build or change files in a scratch folder, one of them after opening, to show
 * that values are read at the time of the call. The last test checks which transport is chosen for
 * a given tree.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "Platform/Hardware/SMC/HwmonSMCTransport.hpp"
#include "Platform/Hardware/SMC/SystemSMCTransport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using platform::HwmonSMCTransport;
using platform::SMCCallBlock;
using platform::SMCCommand;
using platform::SMCKeyStore;
using platform::SMCReturn;
using platform::SMCTransport;

fs::path fixture(const std::string& name) {
    return fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Hwmon/fixtures" / name;
}

// Gives nullopt when the call itself fails and also when the answer block carries a non-zero
// result byte, so tests that care about the exact return code have to call the transport directly.
std::optional<SMCCallBlock> call(SMCTransport& transport, SMCCommand command, const std::string& key,
                                 std::uint32_t size = 0, std::uint32_t index = 0) {
    SMCCallBlock input;
    input.key = SMCKeyStore::keyCode(key);
    input.command = static_cast<std::uint8_t>(command);
    input.keyInfo.dataSize = size;
    input.index = index;
    platform::SMCBlockBytes output{};
    if (transport.callStructMethod(SMCTransport::kStructMethodSelector, input.encode(), output) != SMCReturn::success) {
        return std::nullopt;
    }
    auto answer = SMCCallBlock::decode(output);
    if (answer.result != 0) return std::nullopt;
    return answer;
}

// An unknown key and a value that cannot be read both give nullopt. A type other than "flt " marks
// the test as failed, but the bytes are still decoded.
std::optional<float> readFloat(SMCTransport& transport, const std::string& key) {
    const auto info = call(transport, SMCCommand::keyInfo, key);
    if (!info) return std::nullopt;
    EXPECT_EQ(SMCKeyStore::keyText(info->keyInfo.dataType), "flt ");
    const auto answer = call(transport, SMCCommand::readBytes, key, info->keyInfo.dataSize);
    if (!answer) return std::nullopt;
    std::uint32_t bits = 0;
    // The float arrives with its lowest byte first, so the loop starts at the highest: 00 80 93 44
    // becomes 0x44938000, which is 1180.0.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | answer->bytes[static_cast<std::size_t>(i)];
    return std::bit_cast<float>(bits);
}

std::vector<std::string> allKeys(SMCTransport& transport) {
    const auto count = call(transport, SMCCommand::readBytes, "#KEY", 4);
    EXPECT_TRUE(count);
    if (!count) return {};
    // The key count has its highest byte first, unlike the floats: 0 0 0 6 is six keys.
    const std::uint32_t n = (count->bytes[0] << 24) | (count->bytes[1] << 16) | (count->bytes[2] << 8) | count->bytes[3];
    std::vector<std::string> keys;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto answer = call(transport, SMCCommand::keyByIndex, "", 0, i);
        // A refused index is skipped, so the list can be shorter than the count; comparing it with
        // a full expected list exposes that.
        if (answer) keys.push_back(SMCKeyStore::keyText(answer->key));
    }
    return keys;
}

TEST(HwmonSMCTransport, DesktopFansBecomeFanKeysInListingOrder) {
    HwmonSMCTransport transport(fixture("desktop"));
    ASSERT_TRUE(transport.open());
    // The keys come in text order, and #KEY answers the count without being listed itself.
    EXPECT_EQ(allKeys(transport), (std::vector<std::string>{"F0Ac", "F0Mn", "F1Ac", "F1Mn", "F1Tg", "FNum"}));
    const auto fanCount = call(transport, SMCCommand::readBytes, "FNum", 1);
    ASSERT_TRUE(fanCount);
    EXPECT_EQ(fanCount->bytes[0], 2);
    EXPECT_EQ(readFloat(transport, "F0Ac"), 1180.0f);
    EXPECT_EQ(readFloat(transport, "F0Mn"), 300.0f);
    EXPECT_EQ(readFloat(transport, "F1Tg"), 700.0f);
    // The Super I/O chip has no maximum and no labels.
    EXPECT_FALSE(call(transport, SMCCommand::keyInfo, "F0Mx"));
    EXPECT_FALSE(call(transport, SMCCommand::readBytes, "F0ID", 16));
}

TEST(HwmonSMCTransport, ControllerKeyLabelsServeTemperaturesAndFanLabelsServeNames) {
    HwmonSMCTransport transport(fixture("mac"));
    ASSERT_TRUE(transport.open());
    EXPECT_EQ(readFloat(transport, "TC0P"), 52.0f);
    EXPECT_EQ(readFloat(transport, "TB0T"), 30.5f);
    EXPECT_EQ(readFloat(transport, "F0Mx"), 6200.0f);
    const auto id = call(transport, SMCCommand::readBytes, "F0ID", 16);
    ASSERT_TRUE(id);
    // The name begins at byte 4 and "Exhaust" fills bytes 4 to 10, so byte 11 must be the zero
    // after it.
    EXPECT_EQ(std::string(id->bytes.begin() + 4, id->bytes.begin() + 11), "Exhaust");
    EXPECT_EQ(id->bytes[11], 0);
}

TEST(HwmonSMCTransport, OnlyTheMacDriversKeyLabelsAreControllerKeys) {
    struct Case {
        const char* chip;
        std::optional<std::string> label;
        bool served;
    };
    // A served row needs the applesmc chip and a four-character label starting with a capital T.
    // The refused rows miss on the chip, the length, the capital, a control character or the label
    // as a whole. The literal with \x01 is split in two because "ab" would otherwise be read as
    // further hex digits of the escape.
    const Case cases[] = {
        {"applesmc", "TC0P", true},  {"applesmc", "Tp0T", true},   {"applesmc", "TC0", false},
        {"applesmc", "TC0PX", false}, {"applesmc", "tC0P", false}, {"applesmc", std::nullopt, false},
        {"applesmc", std::string("T\x01" "ab"), false},
        // The AMD driver's "Tctl" looks like a key but is the processor's control temperature.
        {"k10temp", "Tctl", false},  {"coretemp", "TC0P", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HwmonSMCTransport::isControllerKeyChannel(c.chip, c.label), c.served)
            << c.chip << " " << c.label.value_or("(none)");
    }
}

// A fan key has room for one digit, so the served fans are 0 to 9, while FNum still gives the full
// number.
TEST(HwmonSMCTransport, FansBeyondTenAreCountedButNotServed) {
    const korvel::testsupport::TemporaryFolder scratch("hwmon-many-fans");
    const fs::path& root = scratch.path();
    const fs::path chip = root / "sys/class/hwmon/hwmon0";
    fs::create_directories(chip);
    std::ofstream(chip / "name") << "nct6798\n";
    // Fan n reads 1000 + n, so a value tells which file it came from.
    for (int n = 1; n <= 12; ++n) std::ofstream(chip / ("fan" + std::to_string(n) + "_input")) << 1000 + n << "\n";
    HwmonSMCTransport transport(root);
    ASSERT_TRUE(transport.open());
    EXPECT_EQ(call(transport, SMCCommand::readBytes, "FNum", 1)->bytes[0], 12);
    // Key digits count from 0 and files from 1, so F9 is fan10 with 1010. If the files were taken
    // in text order, fan10 to fan12 would come before fan2 and the tenth would be fan7 with 1007.
    EXPECT_EQ(readFloat(transport, "F9Ac"), 1010.0f);
    EXPECT_EQ(allKeys(transport).size(), 11u);  // F0Ac ... F9Ac and FNum
}

TEST(HwmonSMCTransport, AValueThatCannotBeReadNowIsRefusedWithoutClosing) {
    const korvel::testsupport::TemporaryFolder scratch("hwmon-flaky");
    const fs::path& root = scratch.path();
    fs::copy(fixture("desktop"), root, fs::copy_options::recursive);
    HwmonSMCTransport transport(root);
    ASSERT_TRUE(transport.open());
    // Changed after open(), so a value remembered from opening would show up here as a wrong
    // success. Text that is not a number must be refused, not served as 0.
    std::ofstream(root / "sys/class/hwmon/hwmon2/fan1_input") << "garbage\n";
    EXPECT_FALSE(readFloat(transport, "F0Ac"));
    fs::remove(root / "sys/class/hwmon/hwmon2/fan2_input");
    EXPECT_FALSE(readFloat(transport, "F1Ac"));
    // Another value of the same fan is still served, which shows that the two refusals did not
    // close the transport.
    EXPECT_EQ(readFloat(transport, "F1Mn"), 200.0f);
}

TEST(HwmonSMCTransport, NoHwmonFolderMeansNoController) {
    HwmonSMCTransport transport(fixture("does-not-exist"));
    EXPECT_FALSE(transport.open());
    platform::SMCBlockBytes output{};
    // Called directly because the helper would turn notOpen into a plain nullopt.
    EXPECT_EQ(transport.callStructMethod(SMCTransport::kStructMethodSelector, SMCCallBlock{}.encode(), output),
              SMCReturn::notOpen);
}

TEST(SystemSMCTransport, PicksTheMacDriverWhereItIsLoadedAndHwmonOtherwise) {
    const auto mac = platform::makeSystemSMCTransport(fixture("mac"));
    const auto desktop = platform::makeSystemSMCTransport(fixture("desktop"));
    // The hwmon transport can open the mac tree too, as an earlier test shows, so this checks a
    // preference and not a fallback after failure.
    EXPECT_EQ(dynamic_cast<HwmonSMCTransport*>(mac.get()), nullptr);
    EXPECT_NE(dynamic_cast<HwmonSMCTransport*>(desktop.get()), nullptr);
}

}  // namespace
