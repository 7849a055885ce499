/*
 * Checks how the kernel's per-device stat line becomes a set of counters, from text and from a
 * fixture tree.
 */
#include <gtest/gtest.h>

#include "Platform/Hardware/Storage/BlockDeviceStat.hpp"
#include "StorageFixtures.hpp"

namespace {

using platform::BlockDeviceCounters;

TEST(BlockDeviceStat, TakesOperationsSectorsAndTimesFromTheKernelFields) {
    const auto counters = platform::parseBlockDeviceStat(
        "   64208    23528  4508002    26780    46057    26865 29833536   126697        0    24540   159341\n");
    ASSERT_TRUE(counters);
    // Fields 1, 3, 4, 5, 7 and 8 are kept; the merged-request counts, 23528 and 26865, are left
    // out.
    EXPECT_EQ(*counters, (BlockDeviceCounters{64208, 4508002, 26780, 46057, 29833536, 126697}));
}

TEST(BlockDeviceStat, RejectsShortOrDamagedText) {
    // Eight unsigned numbers are the minimum, and the last text has a number too large for 64
    // bits.
    for (const char* text : {"", "1 2 3 4 5 6 7", "1 2 3 4 5 6 7 x", "1 2 3 -4 5 6 7 8", "1 2 3 4 5 6 7 99999999999999999999"})
        EXPECT_FALSE(platform::parseBlockDeviceStat(text)) << text;
}

TEST(BlockDeviceStat, ReadsUnderTheRootAndRefusesNamesThatAreNotDevices) {
    const auto root = storagetests::fixture("loop-image");
    const auto counters = platform::readBlockDeviceStat(root, "vda");
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->writeSectors, 29833536u);
    EXPECT_FALSE(platform::readBlockDeviceStat(root, "sdz"));
    // This path leads back to the existing vda, so it must be refused for its shape.
    EXPECT_FALSE(platform::readBlockDeviceStat(root, "../block/vda"));
}

}  // namespace
