#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "KorvelDaemonStats/CPU/CPUUsageSampler.hpp"
#include "Platform/Core/ManualClock.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using korvel::CPUTickRecord;
using korvel::CPUUsageSampler;

// A fake root with a /proc/stat the test rewrites between readings.
class ProcRoot {
public:
    ProcRoot() { fs::create_directories(root_ / "proc"); }
    void write(const std::string& stat) const { std::ofstream(root_ / "proc/stat") << stat; }
    void remove() const { fs::remove(root_ / "proc/stat"); }
    const fs::path& path() const { return root_; }

private:
    korvel::testsupport::TemporaryFolder folder_{"korvel-cpu"};
    fs::path root_ = folder_.path();
};

// user nice system idle iowait irq softirq steal
std::string stat(const std::vector<std::string>& cores) {
    std::string text = "cpu  1 1 1 1 0 0 0 0 0 0\n";
    for (std::size_t i = 0; i < cores.size(); ++i) text += "cpu" + std::to_string(i) + " " + cores[i] + " 0 0\n";
    return text + "intr 1 2 3\nbtime 1700000000\n";
}

class CPUUsageSamplerTest : public testing::Test {
protected:
    ProcRoot root;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    CPUUsageSampler sampler{platform::ProcStatReader(root.path()), clock};
};

TEST_F(CPUUsageSamplerTest, FirstReadingOnlyPrimesThenEachCallMeasuresTheInterval) {
    root.write(stat({"100 0 100 800 0 0 0 0", "0 0 0 1000 0 0 0 0"}));
    EXPECT_FALSE(sampler.sample());

    root.write(stat({"160 0 120 820 0 0 0 0", "0 0 0 1100 0 0 0 0"}));
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->cores.size(), 2u);
    EXPECT_EQ(report->cores[0].user, 60u);
    EXPECT_EQ(report->cores[0].system, 20u);
    EXPECT_EQ(report->cores[0].idle, 20u);
    EXPECT_DOUBLE_EQ(report->cores[0].usageFraction, 0.8);
    EXPECT_DOUBLE_EQ(report->cores[1].usageFraction, 0.0);
    EXPECT_DOUBLE_EQ(report->total.usageFraction, 80.0 / 200.0);
    EXPECT_DOUBLE_EQ(report->timestamp, korvel::Date::fromTimePoint(clock->now()).unixTime());

    // immediately again: nothing ticked, every fraction 0
    const auto still = sampler.sample();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->cores[0].user + still->cores[0].system + still->cores[0].idle, 0u);
    EXPECT_DOUBLE_EQ(still->total.idleFraction, 0.0);
}

TEST_F(CPUUsageSamplerTest, InterruptsCountAsSystemIOWaitAsIdleAndStealAsNothing) {
    root.write(stat({"0 0 0 0 0 0 0 0"}));
    sampler.sample();
    //               user nice system idle iowait irq softirq steal
    root.write(stat({"10 50 10 40 20 5 15 99"}));
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    const auto& core = report->cores[0];
    EXPECT_EQ(core.user, 10u);
    EXPECT_EQ(core.system, 30u);
    EXPECT_EQ(core.idle, 60u);
    EXPECT_EQ(core.nice, 50u);
    EXPECT_DOUBLE_EQ(core.usageFraction, 90.0 / 150.0);  // niced work is busy time; stolen time counts nowhere
}

TEST_F(CPUUsageSamplerTest, ProcessorCountChangeStartsANewBaseline) {
    root.write(stat({"1 0 1 1 0 0 0 0", "1 0 1 1 0 0 0 0"}));
    sampler.sample();
    root.write(stat({"2 0 2 2 0 0 0 0"}));  // a processor went offline
    EXPECT_FALSE(sampler.sample());
    root.write(stat({"3 0 2 5 0 0 0 0"}));
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->cores.size(), 1u);
    EXPECT_EQ(report->cores[0].idle, 3u);
}

TEST_F(CPUUsageSamplerTest, UnreadableCountersKeepTheLastGoodReading) {
    root.write(stat({"100 0 0 100 0 0 0 0"}));
    sampler.sample();
    root.remove();
    EXPECT_FALSE(sampler.sample());
    root.write("cpu garbage\n");
    EXPECT_FALSE(sampler.sample());
    root.write(stat({"150 0 0 150 0 0 0 0"}));
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->cores[0].user, 50u);  // measured from the reading before the failures
}

TEST(CPUTickDifference, CountersThatGoBackwardsCountNothing) {
    EXPECT_EQ(CPUUsageSampler::tickDifference(5, 4294967290u), 0u);
    EXPECT_EQ(CPUUsageSampler::tickDifference(4294967301u, 4294967290u), 11u);  // past 2^32: 64-bit counters
    EXPECT_EQ(CPUUsageSampler::tickDifference(7, 7), 0u);
}

TEST_F(CPUUsageSamplerTest, CounterGoingBackwardsDoesNotSwampTheCore) {
    root.write(stat({"100 0 100 800 50 0 0 0"}));
    sampler.sample();
    root.write(stat({"150 0 150 850 40 0 0 0"}));  // I/O wait fell by 10: idle grew by 40 only
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->cores[0].idle, 40u);
    EXPECT_NEAR(report->cores[0].usageFraction, 100.0 / 140.0, 1e-12);
}

TEST(CPUUsageSamplerLive, ReadsThisMachine) {
    CPUUsageSampler sampler;
    sampler.sample();
    const auto report = sampler.sample();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->cores.empty());
    EXPECT_GE(report->total.usageFraction, 0.0);
    EXPECT_LE(report->total.usageFraction, 1.0);
}

}  // namespace
