/*
 * Checks how smartctl's JSON becomes an info dictionary and how the tool is run. The adapter tests
 * feed stored answers straight to the conversion and check which exit statuses count as an answer.
 * The utility tests run small scripts in place of smartctl to cover a hang, a flood of error
 * output, failures and bad device names.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "Platform/Hardware/Proc/ProcFile.hpp"
#include "Platform/Hardware/Storage/DiskUtilityInfo.hpp"
#include "StorageFixtures.hpp"

namespace {

using platform::PropertyListDictionary;
using platform::PropertyListValue;

// A missing fixture or broken JSON throws here, which fails the test at once.
nlohmann::json answer(const std::string& name) {
    const auto text = platform::readProcFile(storagetests::fixture("smartctl"), name);
    return nlohmann::json::parse(text.value());
}

// Throws if the key is missing and needs its value to be a dictionary. The result refers into
// info, so info has to outlive it.
const PropertyListDictionary& deviceKeys(const PropertyListDictionary& info) {
    return *info.at("SMARTDeviceSpecificKeysMayVaryNotGuaranteed").get<PropertyListDictionary>();
}

std::string script(const std::string& name) { return (storagetests::fixture("smartctl") / name).string(); }

TEST(SmartctlAdapter, TurnsTheNVMeHealthLogIntoUpperCaseKeysAndSplitCounters) {
    const auto info = platform::smartctlInfoDictionary(answer("nvme.json"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("SMARTStatus"), PropertyListValue("Verified"));
    const auto& keys = deviceKeys(*info);
    EXPECT_EQ(keys.at("TEMPERATURE"), PropertyListValue(36));
    EXPECT_EQ(keys.at("PERCENTAGE_USED"), PropertyListValue(2));
    EXPECT_EQ(keys.at("AVAILABLE_SPARE_THRESHOLD"), PropertyListValue(10));
    // A log counter is spread over two keys; 30313435 fits into the first, so the second is 0.
    EXPECT_EQ(keys.at("DATA_UNITS_READ_0"), PropertyListValue(30313435));
    EXPECT_EQ(keys.at("DATA_UNITS_READ_1"), PropertyListValue(0));
    EXPECT_EQ(keys.at("NUM_ERROR_INFO_LOG_ENTRIES_0"), PropertyListValue(3123));
    EXPECT_EQ(keys.at("CONTROLLER_BUSY_TIME_0"), PropertyListValue(1234));
    EXPECT_FALSE(keys.count("POWER_ON_HOURS"));  // only as a counter, from the log
    // Five single figures and ten counters of two keys each make 25, so an unexpected extra key
    // fails here.
    EXPECT_EQ(keys.size(), 5u + 10u * 2u);
}

TEST(SmartctlAdapter, OtherDrivesGiveTheirVerdictAndGeneralFigures) {
    const auto failing = platform::smartctlInfoDictionary(answer("ata-failing.json"));
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->at("SMARTStatus"), PropertyListValue("Failing"));
    EXPECT_EQ(deviceKeys(*failing), (PropertyListDictionary{
                                        {"TEMPERATURE", 41}, {"POWER_ON_HOURS", 38211}, {"POWER_CYCLES", 402}}));
    const auto virtio = platform::smartctlInfoDictionary(answer("virtio.json"));
    ASSERT_TRUE(virtio);
    // A drive without SMART still gives a dictionary with a verdict, while JSON of the wrong shape
    // below gives none.
    EXPECT_EQ(virtio->at("SMARTStatus"), PropertyListValue("Not Supported"));
    EXPECT_FALSE(platform::smartctlInfoDictionary(nlohmann::json::array()));
}

TEST(SmartctlAdapter, OnlyArgumentAndDeviceFailuresMeanNoAnswer) {
    struct Case {
        int status;
        bool answered;
    };
    // Bits 0 and 1 of the exit status mean that there is no answer; higher bits report on the
    // drive's health. So 0x48 counts as answered, while 0x4A adds bit 1 and does not. A negative
    // status is no exit status at all.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true}, Case{8, true},
                          Case{0x48, true}, Case{0x4A, false}, Case{-1, false}})
        EXPECT_EQ(platform::smartctlAnswered(c.status), c.answered) << c.status;
}

TEST(SmartctlDiskUtility, AStuckToolIsKilledAtItsTimeLimit) {
    const platform::SmartctlDiskUtility utility(script("stuck.sh"), std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(utility.info("sda"));
    // Far above the 200 ms limit, so that a slow machine passes while a wait for the stuck script
    // fails.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(SmartctlDiskUtility, StandardErrorIsDiscardedSoAFloodCannotBlockTheAnswer) {
    // If error output went to a pipe that nobody reads, the script would block once the pipe was
    // full and the time limit would end it without an answer.
    const platform::SmartctlDiskUtility utility(script("chatty.sh"), std::chrono::seconds(20));
    const auto info = utility.info("sda");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("SMARTStatus"), PropertyListValue("Verified"));
    EXPECT_EQ(deviceKeys(*info).at("TEMPERATURE"), PropertyListValue(30));
}

TEST(SmartctlDiskUtility, NoAnswerFromAFailedToolAMissingToolOrABadDeviceName) {
    EXPECT_FALSE(platform::SmartctlDiskUtility(script("refusing.sh")).info("sda"));
    EXPECT_FALSE(platform::SmartctlDiskUtility(script("not-installed")).info("sda"));
    // The tool has to be given by an absolute path.
    EXPECT_FALSE(platform::SmartctlDiskUtility("relative/smartctl").info("sda"));
    // A name that is not a device never reaches the tool, which would otherwise answer.
    EXPECT_FALSE(platform::SmartctlDiskUtility(script("chatty.sh")).info("../sda"));
    // Passed on, this name would be taken as an option and not as a device.
    EXPECT_FALSE(platform::SmartctlDiskUtility(script("chatty.sh")).info("-a"));
}

}  // namespace
