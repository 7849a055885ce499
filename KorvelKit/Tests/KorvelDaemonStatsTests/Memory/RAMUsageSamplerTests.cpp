#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::MemoryPageCounts;
using korvel::RAMUsageSampler;

class ProcRoot {
public:
    ProcRoot() : root_(fs::temp_directory_path() / ("korvel-ram-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(root_ / "proc");
    }
    ~ProcRoot() { fs::remove_all(root_); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root_ / "proc" / name) << text; }
    const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

platform::MemoryInfo memory(std::map<std::string, std::uint64_t, std::less<>> kilobytes) {
    platform::MemoryInfo info;
    for (const auto& [name, kb] : kilobytes) info.entries[name] = kb * 1024;
    return info;
}

TEST(MemoryPageCounts, SortsLinuxFiguresIntoPageKinds) {
    const auto info = memory({{"MemTotal", 16384}, {"MemFree", 4096}, {"Active", 2048}, {"Inactive", 1024},
                              {"Unevictable", 64}, {"SUnreclaim", 128}, {"KernelStack", 32}, {"PageTables", 32},
                              {"Zswap", 40}});
    platform::VirtualMemoryStatistics vm;
    vm.counters["nr_zspages"] = 5;
    const auto counts = MemoryPageCounts::from(info, vm, 4096);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->wired, (64u + 128u + 32u + 32u) / 4u);
    EXPECT_EQ(counts->active, 512u);
    EXPECT_EQ(counts->inactive, 256u);
    EXPECT_EQ(counts->free, 1024u);
    EXPECT_EQ(counts->compressed, 10u);  // zswap's 40 kB outweigh the 5 zsmalloc pages
    EXPECT_EQ(counts->totalBytes, 16384u * 1024u);

    vm.counters["nr_zspages"] = 25;  // zram in use
    EXPECT_EQ(MemoryPageCounts::from(info, vm, 4096)->compressed, 25u);
    EXPECT_EQ(MemoryPageCounts::from(info, std::nullopt, 16384)->compressed, 2u);
}

TEST(MemoryPageCounts, NeedsTheFiguresEveryKernelWrites) {
    const std::map<std::string, std::uint64_t, std::less<>> complete{
        {"MemFree", 4}, {"Active", 4}, {"Inactive", 4}, {"Unevictable", 4}};
    ASSERT_TRUE(MemoryPageCounts::from(memory(complete), std::nullopt, 4096));
    for (const auto& [name, kb] : complete) {
        auto partial = complete;
        partial.erase(name);
        EXPECT_FALSE(MemoryPageCounts::from(memory(partial), std::nullopt, 4096)) << name;
    }
    // optional figures: an old kernel without them still gives a reading, and no total gives 0
    EXPECT_EQ(MemoryPageCounts::from(memory(complete), std::nullopt, 4096)->totalBytes, 0u);
}

class RAMUsageSamplerTest : public testing::Test {
protected:
    ProcRoot root;
    RAMUsageSampler sampler{platform::MemInfoReader(root.path()), platform::VmStatReader(root.path())};
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
};

TEST_F(RAMUsageSamplerTest, SampleBuildsTheUsageFiguresFromThePageKinds) {
    const auto kb = page / 1024;
    root.write("meminfo", "MemTotal: " + std::to_string(1000 * kb) + " kB\nMemFree: " + std::to_string(100 * kb) +
                              " kB\nActive: " + std::to_string(300 * kb) + " kB\nInactive: " +
                              std::to_string(200 * kb) + " kB\nUnevictable: " + std::to_string(50 * kb) +
                              " kB\nSwapTotal: 1024 kB\nSwapFree: 1024 kB\n");
    root.write("vmstat", "nr_zspages 20\n");
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->wired, 50 * page);
    EXPECT_EQ(sample->active, 300 * page);
    EXPECT_EQ(sample->appMemory, 350 * page);
    EXPECT_EQ(sample->compressed, 20 * page);
    EXPECT_EQ(sample->available, 300 * page);
    EXPECT_EQ(sample->used, 370 * page);
    EXPECT_DOUBLE_EQ(sample->usedFraction, 0.37);
    EXPECT_DOUBLE_EQ(sample->availableFraction, 0.3);
}

TEST_F(RAMUsageSamplerTest, WithoutSwapNothingCountsAsCompressed) {
    root.write("meminfo", "MemFree: 8 kB\nActive: 8 kB\nInactive: 8 kB\nUnevictable: 0 kB\nSwapTotal: 0 kB\n");
    root.write("vmstat", "nr_zspages 20\n");  // a zram device used as a plain disk, not as swap
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->compressed, 0u);
}

TEST_F(RAMUsageSamplerTest, MissingVmStatStillGivesAReading) {
    root.write("meminfo", "MemFree: 8 kB\nActive: 8 kB\nInactive: 8 kB\nUnevictable: 0 kB\nSwapTotal: 8 kB\n");
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->compressed, 0u);
    EXPECT_DOUBLE_EQ(sample->usedFraction, 0.0);  // no total: fractions are 0, byte figures stay right
    EXPECT_EQ(sample->active, 8u * 1024u / page * page);
}

TEST_F(RAMUsageSamplerTest, UnreadableOrDamagedMemInfoGivesNoSample) {
    EXPECT_FALSE(sampler.sample());
    root.write("meminfo", "MemFree: lots\n");
    EXPECT_FALSE(sampler.sample());
}

struct SwapCase {
    const char* name;
    const char* meminfo;  // nullptr: no file
    std::uint64_t total, used, free;
    double fraction;
};

class SwapUsage : public RAMUsageSamplerTest, public testing::WithParamInterface<SwapCase> {};

TEST_P(SwapUsage, ComesFromSwapTotalAndSwapFree) {
    const auto& c = GetParam();
    if (c.meminfo) root.write("meminfo", c.meminfo);
    const auto swap = sampler.swapUsage();
    EXPECT_EQ(swap.total, c.total);
    EXPECT_EQ(swap.used, c.used);
    EXPECT_EQ(swap.free, c.free);
    EXPECT_DOUBLE_EQ(swap.fractionUsed, c.fraction);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapUsage,
    testing::Values(SwapCase{"in_use", "SwapTotal: 4000 kB\nSwapFree: 3000 kB\n", 4096000, 1024000, 3072000, 0.25},
                    SwapCase{"no_swap", "SwapTotal: 0 kB\nSwapFree: 0 kB\n", 0, 0, 0, 0.0},
                    SwapCase{"no_file", nullptr, 0, 0, 0, 0.0},
                    SwapCase{"free_above_total", "SwapTotal: 10 kB\nSwapFree: 20 kB\n", 10240, 0, 10240, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RAMUsageSamplerLive, ReadsThisMachine) {
    RAMUsageSampler sampler;
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->active + sample->available, 0u);
    EXPECT_LE(sample->usedFraction, 1.0);
}

}  // namespace
