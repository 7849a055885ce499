/*
 * Checks how memory figures turn into a RAM usage sample, first from figures given directly and
 * then through the whole sampler. The first tests pass a MemoryInfo, built in code or parsed from
 * a stored reading, to MemoryPageCounts::from and hand the counts to makeRAMUsageSample. The
 * fixture-based tests point the meminfo and vmstat readers at a temporary folder and write the
 * proc files there before asking for a sample. The last test samples the running machine and so
 * asserts loose bounds instead of exact figures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "KorvelDaemonStats/Memory/RAMUsageSampler.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::MemoryPageCounts;
using korvel::RAMUsageSampler;

// Acts as the root directory of a machine: what write() stores lands under proc, where readers
// given path() look for it.
class ProcRoot {
public:
    ProcRoot() { fs::create_directories(root_ / "proc"); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root_ / "proc" / name) << text; }
    const fs::path& path() const { return root_; }

private:
    // Must stay declared before root_, which is initialised from its path; the constructor body
    // then creates proc inside it.
    korvel::testsupport::TemporaryFolder folder_{"korvel-ram"};
    fs::path root_ = folder_.path();
};

// Takes figures in kB, as meminfo prints them, and stores them in bytes, so 40000 becomes
// 40,960,000.
platform::MemoryInfo memory(std::map<std::string, std::uint64_t, std::less<>> kilobytes) {
    platform::MemoryInfo info;
    for (const auto& [name, kb] : kilobytes) info.entries[name] = kb * 1024;
    return info;
}

// A reading of every kind in whole pages of 4 KiB, small enough to check by hand.
const std::map<std::string, std::uint64_t, std::less<>> kSmallMachine{
    {"MemTotal", 40000}, {"MemFree", 8000},        {"MemAvailable", 20000}, {"Active(anon)", 2000},
    {"Inactive(anon)", 6000}, {"Active(file)", 7000}, {"Inactive(file)", 5000}, {"SReclaimable", 1200},
    {"Unevictable", 400}, {"SUnreclaim", 800},     {"KernelStack", 200},    {"PageTables", 400},
    {"Zswap", 4000},     {"Active", 9000},         {"Inactive", 11000}};

TEST(MemoryPageCounts, SortsThePagesByWhatTheyHold) {
    const auto counts = MemoryPageCounts::from(memory(kSmallMachine), std::nullopt, 4096);
    ASSERT_TRUE(counts);
    // The table also holds Active and Inactive, which are sums of these lists (2000 + 7000 and
    // 6000 + 5000). Adding them in would count the same pages twice.
    EXPECT_EQ(counts->program, (2000u + 6000u) / 4u);      // both anon lists, whatever their age
    EXPECT_EQ(counts->cachedFiles, (7000u + 5000u) / 4u);  // both file lists
    EXPECT_EQ(counts->reclaimable, 1200u / 4u);
    EXPECT_EQ(counts->free, 8000u / 4u);
    EXPECT_EQ(counts->compressed, 4000u / 4u);
    // what is left of the total: the 1 800 kB the kernel names and 5 000 kB it does not
    EXPECT_EQ(counts->wired, (40000u - 8000u - 8000u - 12000u - 1200u - 4000u) / 4u);
    // Worked out from the page kinds, 21200 kB or 5300 pages. It differs from availableBytes
    // below, which carries the kernel's own MemAvailable of 20000 kB.
    EXPECT_EQ(counts->available(), (12000u + 1200u + 8000u) / 4u);
    EXPECT_EQ(counts->totalBytes, 40000u * 1024u);
    EXPECT_EQ(counts->availableBytes, 20000u * 1024u);

    const auto sample = korvel::makeRAMUsageSample(*counts, 4096);
    // The same 18800 kB is reached from the other side: 8000 program, 6800 wired and 4000
    // compressed.
    EXPECT_EQ(sample.used, (40000u - 8000u - 12000u - 1200u) * 1024u);  // every page but free and reclaimable
    EXPECT_EQ(sample.used + sample.available, 40000u * 1024u);  // every page is one or the other
    EXPECT_EQ(sample.active, 8000u * 1024u);
    // Compressed pages stay out of appMemory although they are part of used: 8000 + 6800 = 14800
    // kB.
    EXPECT_EQ(sample.appMemory, sample.active + sample.wired);
    EXPECT_DOUBLE_EQ(sample.pressureFraction, 0.5);  // 1 - MemAvailable / MemTotal
}

// The table's Zswap of 4000 kB is 1000 pages. With 5 zspages the result stays 1000 and with 2500
// it becomes 2500; a sum would give 1005 and 3500.
TEST(MemoryPageCounts, CompressedIsTheLargerOfZswapAndZsmalloc) {
    platform::VirtualMemoryStatistics vm;
    vm.counters["nr_zspages"] = 5;
    EXPECT_EQ(MemoryPageCounts::from(memory(kSmallMachine), vm, 4096)->compressed, 1000u);
    vm.counters["nr_zspages"] = 2500;  // zram in use
    EXPECT_EQ(MemoryPageCounts::from(memory(kSmallMachine), vm, 4096)->compressed, 2500u);
}

TEST(MemoryPageCounts, WiredNeverFallsBelowTheNamedKernelFigures) {
    auto figures = kSmallMachine;
    figures.erase("MemTotal");  // no total: nothing to take the remainder of
    auto counts = MemoryPageCounts::from(memory(figures), std::nullopt, 4096);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->wired, (400u + 800u + 200u + 400u) / 4u);
    EXPECT_EQ(counts->totalBytes, 0u);
    EXPECT_EQ(korvel::makeRAMUsageSample(*counts, 4096).pressureFraction, 0.0);

    figures = kSmallMachine;
    // The other kinds now exceed the total, so the remainder would be negative and would wrap
    // around in unsigned arithmetic. The named figures, 1800 kB or 450 pages, hold as the floor.
    figures["MemTotal"] = 1000;  // figures read while they moved add up to more than the total
    counts = MemoryPageCounts::from(memory(figures), std::nullopt, 4096);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->wired, 450u);
    EXPECT_EQ(korvel::makeRAMUsageSample(*counts, 4096).pressureFraction, 0.0);  // MemAvailable capped at the total
}

TEST(MemoryPageCounts, NeedsTheFiguresEveryKernelWrites) {
    const std::map<std::string, std::uint64_t, std::less<>> complete{
        {"MemFree", 4}, {"Active(anon)", 4}, {"Inactive(anon)", 4}, {"Active(file)", 4}, {"Inactive(file)", 4}};
    ASSERT_TRUE(MemoryPageCounts::from(memory(complete), std::nullopt, 4096));
    // Drops one figure at a time, so each of the five is shown to be required by itself. MemTotal
    // is not among them, as a reading without it is still accepted.
    for (const auto& [name, kb] : complete) {
        auto partial = complete;
        partial.erase(name);
        EXPECT_FALSE(MemoryPageCounts::from(memory(partial), std::nullopt, 4096)) << name;
    }
    // Bytes are divided by the page size to get pages, so a size of 0 gives no counts.
    EXPECT_FALSE(MemoryPageCounts::from(memory(complete), std::nullopt, 0));
}

// Readings of a 24 GiB machine with a warm page cache, taken just before and just after a program allocated
// and touched 1 GiB.
platform::MemoryInfo fixture(const char* name) {
    std::ifstream in(fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / name);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = platform::parseMemInfo(text);
    // Throws because the fatal gtest assertions work only in functions returning void; gtest
    // reports the exception as a failure of the calling test.
    if (!info || info->entries.empty()) throw std::runtime_error(std::string("unreadable fixture ") + name);
    return *info;
}

// The page size is fixed at 4096 because the stored readings do not depend on the machine running
// the test.
korvel::RAMUsageSample sampleOf(const platform::MemoryInfo& info) {
    const auto counts = MemoryPageCounts::from(info, std::nullopt, 4096);
    if (!counts) throw std::runtime_error("no page counts");
    return korvel::makeRAMUsageSample(*counts, 4096);
}

// "Used" as htop 3.2 shows it (checked against its meter on Debian 12): everything but free memory, buffers
// and the reclaimable caches, shared memory counted as used.
std::uint64_t usedAsHtopShowsIt(const platform::MemoryInfo& info) {
    const auto v = [&](const char* name) { return info.value(name).value_or(0); };
    // Cached includes Shmem, so Shmem is taken back out of the caches and thereby stays in the
    // used figure.
    return v("MemTotal") - v("MemFree") - v("Buffers") - (v("Cached") + v("SReclaimable") - v("Shmem"));
}

TEST(MemoryFigures, UsedAgreesWithTheStandardTools) {
    for (const char* name : {"warm-cache.meminfo", "warm-cache-1GiB-touched.meminfo"}) {
        const auto info = fixture(name);
        const double expected = static_cast<double>(usedAsHtopShowsIt(info));
        // The two formulas group pages differently, so they agree only roughly. The 5% share takes
        // over from the 100 MB floor once the expected figure passes 2 GB.
        const double tolerance = std::max(0.05 * expected, 100.0 * 1000 * 1000);
        EXPECT_NEAR(static_cast<double>(sampleOf(info).used), expected, tolerance) << name;
    }
}

TEST(MemoryFigures, ATouchedAllocationMovesUsedActiveAndPressure) {
    const auto before = sampleOf(fixture("warm-cache.meminfo"));
    const auto after = sampleOf(fixture("warm-cache-1GiB-touched.meminfo"));
    const double gib = 1024.0 * 1024 * 1024;
    // The byte counts are converted before subtracting, so a fall shows as a negative number
    // instead of wrapping. For available, which shrinks, the operands are swapped.
    EXPECT_NEAR(static_cast<double>(after.used) - static_cast<double>(before.used), gib, 0.05 * gib);
    EXPECT_NEAR(static_cast<double>(after.active) - static_cast<double>(before.active), gib, 0.05 * gib);
    EXPECT_NEAR(static_cast<double>(before.available) - static_cast<double>(after.available), gib, 0.05 * gib);
    // 1 GiB of 23.5 GiB
    EXPECT_NEAR(after.pressureFraction - before.pressureFraction, gib / (24678064.0 * 1024), 0.005);
}

// Holds just the five required figures and no MemTotal; the tests append the SwapTotal they need.
const std::string kMinimal =
    "MemFree: 8 kB\nActive(anon): 8 kB\nInactive(anon): 0 kB\nActive(file): 8 kB\nInactive(file): 8 kB\n";

// The sampler is built over a still empty proc folder, so root has to be declared first. Tests
// write their files afterwards, and sample() must pick them up then.
class RAMUsageSamplerTest : public testing::Test {
protected:
    ProcRoot root;
    RAMUsageSampler sampler{platform::MemInfoReader(root.path()), platform::VmStatReader(root.path())};
    // Expected values are multiples of the running machine's page size, so they do not assume 4
    // KiB.
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
};

TEST_F(RAMUsageSamplerTest, SampleBuildsTheUsageFiguresFromThePageKinds) {
    const auto kb = page / 1024;
    const auto line = [&](const char* name, std::uint64_t pages) {
        return std::string(name) + ": " + std::to_string(pages * kb) + " kB\n";
    };
    root.write("meminfo", line("MemTotal", 1000) + line("MemFree", 100) + line("MemAvailable", 500) +
                              line("Active(anon)", 200) + line("Inactive(anon)", 100) + line("Active(file)", 250) +
                              line("Inactive(file)", 50) + line("SReclaimable", 40) + line("Unevictable", 50) +
                              "SwapTotal: 1024 kB\nSwapFree: 1024 kB\n");
    // These 20 pages count as compressed because the meminfo above has a SwapTotal over 0; the
    // next test shows the opposite case.
    root.write("vmstat", "nr_zspages 20\n");
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    // The remainder wins here because it is above the 50 Unevictable pages, the one named kernel
    // figure in this reading.
    EXPECT_EQ(sample->wired, 240 * page);  // 1000 - 100 - 300 - 300 - 40 - 20
    EXPECT_EQ(sample->active, 300 * page);
    EXPECT_EQ(sample->appMemory, 540 * page);
    EXPECT_EQ(sample->compressed, 20 * page);
    EXPECT_EQ(sample->available, 440 * page);
    EXPECT_EQ(sample->used, 560 * page);
    EXPECT_DOUBLE_EQ(sample->usedFraction, 0.56);
    EXPECT_DOUBLE_EQ(sample->availableFraction, 0.44);
    EXPECT_DOUBLE_EQ(sample->pressureFraction, 0.5);
}

TEST_F(RAMUsageSamplerTest, WithoutSwapNothingCountsAsCompressed) {
    root.write("meminfo", kMinimal + "SwapTotal: 0 kB\n");
    root.write("vmstat", "nr_zspages 20\n");  // a zram device used as a plain disk, not as swap
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->compressed, 0u);
}

TEST_F(RAMUsageSamplerTest, MissingVmStatStillGivesAReading) {
    root.write("meminfo", kMinimal + "SwapTotal: 8 kB\n");
    const auto sample = sampler.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->compressed, 0u);
    EXPECT_DOUBLE_EQ(sample->usedFraction, 0.0);  // no total: fractions are 0, byte figures stay right
    // Dividing and multiplying back rounds down to whole pages: 8192 bytes with 4 KiB pages, 0
    // with 64 KiB pages.
    EXPECT_EQ(sample->active, 8u * 1024u / page * page);
}

// Covers two failures in turn: no meminfo at all, then one whose value is not a number.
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
    // The no_file case writes nothing, and swapUsage() then answers with zeros instead of an empty
    // optional.
    if (c.meminfo) root.write("meminfo", c.meminfo);
    const auto swap = sampler.swapUsage();
    EXPECT_EQ(swap.total, c.total);
    EXPECT_EQ(swap.used, c.used);
    EXPECT_EQ(swap.free, c.free);
    EXPECT_DOUBLE_EQ(swap.fractionUsed, c.fraction);
}

// Byte figures are kB times 1024, so 4000 kB gives 4096000. In free_above_total the free 20 kB is
// capped at the total of 10 kB, which keeps used at 0 instead of wrapping.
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
