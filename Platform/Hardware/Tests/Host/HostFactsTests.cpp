/*
 * Checks how a folder laid out like a machine's file system, together with a machine string,
 * becomes host facts. The reader tests build a HostFactsReader from a folder under kFixtures and
 * compare its result field by field, so they do not depend on the computer that runs them. The
 * parser tests pass text straight in and expect no value, not a guess, when it is malformed. Facts
 * that cannot be read stay at their defaults.
 */
#include "Platform/Hardware/Host/HostFacts.hpp"

#include <gtest/gtest.h>

#include "Platform/Hardware/Host/CpuTopology.hpp"

namespace platform {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

TEST(HostFactsTest, ArmBoardWithTwoClusters) {
    const auto facts = HostFactsReader(kFixtures / "arm", "aarch64").read();
    EXPECT_EQ(facts.logicalCPUCount, 6);
    EXPECT_EQ(facts.physicalCPUCount, 6);
    EXPECT_EQ(facts.cpuBrandString, "");
    EXPECT_EQ(facts.cpuFamily, 0u);
    // The figure is in bytes: 3,969,600 × 1024 = 4,064,870,400. That overflows a 32-bit int, so
    // the literal is widened before the multiplication.
    EXPECT_EQ(facts.physicalMemory, 3969600ull * 1024);
    EXPECT_EQ(facts.model, "Pine64 RockPro64 v2.1");
    EXPECT_FALSE(facts.isAppleSilicon);
    EXPECT_EQ(facts.architectureText(), "ARM64");
    EXPECT_EQ(facts.performanceLevels, (std::vector<PerformanceLevelFacts>{{"Performance", 2, 2}, {"Efficiency", 4, 4}}));

    const auto figures = HostFactsReader(kFixtures / "arm", "aarch64").speedAndCaches();
    EXPECT_EQ(figures.frequencyHz, 1'416'000'000u);
    EXPECT_EQ(figures.l2CacheBytes, 512 * 1024);
    EXPECT_EQ(figures.l3CacheBytes, std::nullopt);
}

TEST(HostFactsTest, IntelHybridCountsThreadsAndCoresPerKind) {
    const auto facts = HostFactsReader(kFixtures / "hybrid", "x86_64").read();
    EXPECT_EQ(facts.logicalCPUCount, 8);
    EXPECT_EQ(facts.physicalCPUCount, 6);
    EXPECT_EQ(facts.cpuBrandString, "12th Gen Intel(R) Core(TM) i5-1235U");
    EXPECT_EQ(facts.cpuFamily, 6u);
    EXPECT_EQ(facts.model, "21AH00A1GE");
    EXPECT_EQ(facts.physicalMemory, 0u);  // a damaged meminfo gives no figure, not a wrong one
    EXPECT_EQ(facts.architectureText(), "Intel x86-64");
    // Each level holds its name, its cores and its threads, and the levels add up to the totals
    // above: 2 + 4 = 6 cores and 4 + 4 = 8 threads.
    EXPECT_EQ(facts.performanceLevels, (std::vector<PerformanceLevelFacts>{{"Performance", 2, 4}, {"Efficiency", 4, 4}}));
    EXPECT_EQ(HostFactsReader(kFixtures / "hybrid", "x86_64").speedAndCaches(), ProcessorSpeedAndCaches{});
}

TEST(HostFactsTest, AppleSiliconIsKnownFromTheDeviceTree) {
    const auto facts = HostFactsReader(kFixtures / "apple", "aarch64").read();
    EXPECT_TRUE(facts.isAppleSilicon);
    EXPECT_EQ(facts.architectureText(), "Apple Silicon");
    EXPECT_EQ(facts.model, "Apple MacBook Air (M1, 2020)");
    // The same tree on another architecture is not an Apple system on chip.
    EXPECT_FALSE(HostFactsReader(kFixtures / "apple", "x86_64").read().isAppleSilicon);
}

TEST(HostFactsTest, NothingReadableGivesEmptyFacts) {
    const auto facts = HostFactsReader(kFixtures / "missing", "").read();
    EXPECT_EQ(facts, HostFacts{});
    EXPECT_EQ(facts.architectureText(), "");
}

TEST(HostFactsTest, ArchitectureNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"x86_64", "x86-64"}, {"i686", "x86"},       {"aarch64", "ARM64"},
        {"armv7l", "ARM"},    {"riscv64", "RISC-V 64"}, {"s390x", "s390x"},
    };
    // A machine string without a friendlier name comes back unchanged, as s390x does.
    for (const auto& [machine, name] : cases) EXPECT_EQ(architectureName(machine), name) << machine;
    HostFacts amd;
    amd.machine = "x86_64";
    amd.cpuVendor = "AMD";
    EXPECT_EQ(amd.architectureText(), "AMD x86-64");
}

TEST(CpuTopologyTest, CpuLists) {
    EXPECT_EQ(parseCpuList("0-3,8,10-11\n"), (std::set<unsigned>{0, 1, 2, 3, 8, 10, 11}));
    // An empty list is valid and names no CPU; the malformed ones below give no value at all.
    EXPECT_EQ(parseCpuList(""), std::set<unsigned>{});
    for (const char* bad : {"3-1", "a", "1,,2", "0-", "0-999999"}) EXPECT_FALSE(parseCpuList(bad)) << bad;
}

TEST(CpuTopologyTest, CacheSizes) {
    EXPECT_EQ(parseCacheSize("32K"), 32768u);
    EXPECT_EQ(parseCacheSize("8M"), 8u * 1024 * 1024);
    EXPECT_EQ(parseCacheSize("512"), 512u);
    // The last size has too many digits for 64 bits even before K multiplies it.
    for (const char* bad : {"", "K", "12Q", "-1K", "99999999999999999999K"}) EXPECT_FALSE(parseCacheSize(bad)) << bad;
}

TEST(CpuTopologyTest, CpuInfoKeepsOnlyProcessorBlocks) {
    // A value starts after the first colon, so "A: B" stays whole. The line without a colon is
    // skipped inside its block, and the last block is dropped because it has no processor key.
    const auto blocks = parseCpuInfo("processor\t: 0\nmodel name\t: A: B\n\nprocessor : 1\nno colon here\n\nHardware : X\n");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].at("model name"), "A: B");
    EXPECT_EQ(blocks[1].at("processor"), "1");
}

}  // namespace
}  // namespace platform
