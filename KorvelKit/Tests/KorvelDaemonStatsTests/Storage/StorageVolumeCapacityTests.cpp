/*
 * Checks how a volume's total, free, available, used and purgeable bytes come out of file-system
 * block counts combined with optional resource values. A table feeds both inputs to the
 * measurement through a fixed statistics object and compares the whole result, or its absence. A
 * second test covers the helpers that pick a positive number from a list of optionals.
 */
#include <gtest/gtest.h>

#include "KorvelDaemonStats/Storage/StorageVolumeCapacity.hpp"

namespace {

using korvel::StorageVolumeCapacity;
using Values = StorageVolumeCapacity::ResourceValues;
using platform::FileSystemFigures;

// An empty statfs leaves /v out of the statistics, so only the resource values remain; an empty
// expected means no capacity is reported.
struct Case {
    const char* label;
    std::optional<FileSystemFigures> statfs;  // block size 1, so counts are bytes
    std::optional<Values> values;
    std::optional<StorageVolumeCapacity> expected;  // total, free, available, used, purgeable
};

TEST(StorageVolumeCapacity, CrossChecksFileSystemFiguresAndResourceValues) {
    // Used is total minus free and purgeable is available minus free: with 1000 total, 100 free
    // and 250 available, that is 900 and 150. The overflow row multiplies 2^40 by 2^30, which does
    // not fit in 64 bits.
    const Case cases[] = {
        {"file system only", FileSystemFigures{1, 1000, 300, 250}, std::nullopt, StorageVolumeCapacity{1000, 300, 300, 700, 0}},
        {"larger resource total wins", FileSystemFigures{1, 400, 100, 100}, Values{500, {}, {}, {}},
         StorageVolumeCapacity{500, 100, 100, 400, 0}},
        {"zero resource total, working statfs", FileSystemFigures{1, 800, 80, 80}, Values{0, {}, {}, {}},
         StorageVolumeCapacity{800, 80, 80, 720, 0}},
        {"no positive total anywhere", std::nullopt, Values{-5, 0, {}, {}}, std::nullopt},
        {"free blocks 0: available blocks are free", FileSystemFigures{1, 1000, 0, 200}, std::nullopt,
         StorageVolumeCapacity{1000, 200, 200, 800, 0}},
        {"no free figure at all", FileSystemFigures{1, 1000, 0, 0}, Values{{}, {}, 400, {}},
         StorageVolumeCapacity{1000, 0, 400, 1000, 400}},
        {"important usage makes space purgeable", FileSystemFigures{1, 1000, 100, 100}, Values{{}, 100, 250, {}},
         StorageVolumeCapacity{1000, 100, 250, 900, 150}},
        {"free beyond total is cut", FileSystemFigures{1, 1000, 5000, 5000}, std::nullopt,
         StorageVolumeCapacity{1000, 1000, 1000, 0, 0}},
        {"block size 0 is no figure", FileSystemFigures{0, 1000, 10, 10}, std::nullopt, std::nullopt},
        {"overflowing product is no figure", FileSystemFigures{1ull << 40, 1ull << 30, 1, 1}, std::nullopt, std::nullopt},
        {"blocks of 4 KiB", FileSystemFigures{4096, 1000, 100, 50}, std::nullopt,
         StorageVolumeCapacity{4096000, 409600, 409600, 3686400, 0}},
    };
    for (const Case& c : cases) {
        std::map<std::string, FileSystemFigures> figures;
        if (c.statfs) figures["/v"] = *c.statfs;
        const platform::FixedFileSystemStatistics fileSystems(figures);
        EXPECT_EQ(StorageVolumeCapacity::measure("/v", c.values, fileSystems), c.expected) << c.label;
    }
}

// With nothing above zero, or an empty list, the result is nullopt and not 0.
TEST(StorageVolumeCapacity, PositiveHelpersSkipAbsentAndZero) {
    EXPECT_EQ(korvel::largestPositive({std::nullopt, 0, 7, 3}), 7u);
    EXPECT_EQ(korvel::firstPositive({std::nullopt, 0, 7, 3}), 7u);
    EXPECT_EQ(korvel::largestPositive({std::nullopt, 0}), std::nullopt);
    EXPECT_EQ(korvel::firstPositive({}), std::nullopt);
}

}  // namespace
