/*
 * Checks the arithmetic that turns raw CPU ticks, memory page counts and swap sizes into
 * fractions, byte counts and display text. The make functions do the calculation, and the tests
 * feed them small numbers that can be worked by hand, including zero totals and a product too
 * large for 64 bits. The report tests then show that decoding restores stored figures without
 * recalculating them.
 */
#include <gtest/gtest.h>

#include "KorvelFoundation/Stats/CPUUsageReport.hpp"
#include "KorvelFoundation/Stats/RAMUsageReport.hpp"

namespace korvel {
namespace {

TEST(CPUUsageSampleTest, Fractions) {
    struct Case {
        std::uint64_t user, system, idle, nice;
        double usage, userShare, systemShare, idleShare, niceShare;
    };
    // Usage is everything except idle, over the total. For 30/10/50/10 that is (30 + 10 + 10) /
    // 100 = 0.5, so niced work counts as busy. The first row has no ticks at all and must give
    // zeros, not the NaN of 0 / 0.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {30, 10, 60, 0, 0.4, 0.3, 0.1, 0.6, 0},
        {30, 10, 50, 10, 0.5, 0.3, 0.1, 0.5, 0.1},
        // Fully busy with niced work: busy, not idle.
        {0, 0, 0, 5, 1.0, 0, 0, 0, 1.0},
        {0, 0, 100, 0, 0, 0, 0, 1.0, 0},
    };
    for (const auto& c : cases) {
        const auto s = CPUUsageSample::make(c.user, c.system, c.idle, c.nice);
        SCOPED_TRACE(testing::Message() << c.user << "/" << c.system << "/" << c.idle << "/" << c.nice);
        EXPECT_DOUBLE_EQ(s.usageFraction, c.usage);
        EXPECT_DOUBLE_EQ(s.userFraction, c.userShare);
        EXPECT_DOUBLE_EQ(s.systemFraction, c.systemShare);
        EXPECT_DOUBLE_EQ(s.idleFraction, c.idleShare);
        EXPECT_DOUBLE_EQ(s.niceFraction, c.niceShare);
        // The four shares add up to 1 only when there were ticks; the all-zero sample is left out
        // because its shares add up to 0.
        if (c.user + c.system + c.idle + c.nice > 0) {
            EXPECT_DOUBLE_EQ(s.userFraction + s.systemFraction + s.idleFraction + s.niceFraction, 1.0);
        }
    }
}

TEST(CPUUsageReportTest, TotalIsRecomputedFromSummedTicks) {
    const auto report =
        CPUUsageReport::make({CPUUsageSample::make(10, 0, 10, 0), CPUUsageSample::make(0, 10, 10, 0)}, 1.7e9);
    // Ticks are added per kind before dividing: user 10 + 0, system 0 + 10, idle 10 + 10, which
    // gives 20 busy out of 40.
    EXPECT_EQ(report.total, CPUUsageSample::make(10, 10, 20, 0));
    EXPECT_DOUBLE_EQ(report.total.usageFraction, 0.5);
    // An empty core list is allowed and gives the same total as a sample without ticks.
    EXPECT_EQ(CPUUsageReport::make({}, 0).total, CPUUsageSample::make(0, 0, 0, 0));
    EXPECT_EQ(coding::decodeValue<CPUUsageReport>(coding::encodeValue(report)), report);
}

TEST(RAMUsageSampleTest, BytesFractionsAndPressure) {
    // The first five arguments are page counts, followed by installed memory in bytes and the page
    // size. Installed memory is 1000 pages here, so fractions read straight off the counts: 250
    // wired pages are 0.25.
    const auto sample = RAMUsageSample::make(250, 100, 50, 99, 400, 4096 * 1000, 4096);
    EXPECT_EQ(sample.wired, 250u * 4096);
    // Used memory adds the first, second and fourth counts; the third, 50, is left out.
    EXPECT_EQ(sample.used, (250u + 100 + 99) * 4096);
    EXPECT_DOUBLE_EQ(sample.wiredFraction, 0.25);
    EXPECT_DOUBLE_EQ(sample.availableFraction, 0.4);
    // Whole hundreds: w 2, a 1, v 4, c 0.
    EXPECT_DOUBLE_EQ(sample.pressureFraction, 2.0 / 7.0);

    // Counts are cut down to whole hundreds first. Here 250 gives 2 and 99 gives 0, so pressure is
    // 2 / 2. In the next case all counts fall to 0, and the empty denominator must yield 0.0.
    EXPECT_DOUBLE_EQ(RAMUsageSample::make(250, 0, 0, 99, 0, 1, 4096).pressureFraction, 1.0);
    EXPECT_DOUBLE_EQ(RAMUsageSample::make(99, 99, 0, 99, 99, 1, 4096).pressureFraction, 0.0);
}

TEST(RAMUsageSampleTest, NoInstalledMemoryGivesZeroFractions) {
    const auto sample = RAMUsageSample::make(10, 20, 30, 40, 50, 0, 4096);
    EXPECT_EQ(sample.active, 20u * 4096);
    // With zero installed bytes the fractions must be 0.0, not infinity or NaN, while the byte
    // counts above are still computed.
    for (const auto& [type, figures] : sample.usageByType()) {
        EXPECT_EQ(figures.second, 0.0) << rawValue(type);
    }
    EXPECT_EQ(sample.pressureFraction, 0.0);
    // The multiplication by page size saturates: a product beyond 64 bits stays at the maximum
    // instead of wrapping to a small number.
    EXPECT_EQ(RAMUsageSample::make(UINT64_MAX, 0, 0, 0, 0, 0, 4096).wired, UINT64_MAX);
}

TEST(RAMUsageSampleTest, UsageByTypeHasSixKindsAndNoPressure) {
    const auto sample = RAMUsageSample::make(1, 2, 3, 4, 5, 1000, 10);
    const auto byType = sample.usageByType();
    EXPECT_EQ(byType.size(), 6u);
    EXPECT_FALSE(byType.contains(RAMUsageSample::UsageType::pressure));
    // Three pages of 10 bytes make 30 bytes, and 30 / 1000 gives 0.03.
    EXPECT_EQ(byType.at(RAMUsageSample::UsageType::appMemory), (std::pair<std::uint64_t, double>{30, 0.03}));
    EXPECT_EQ(displayName(RAMUsageSample::UsageType::appMemory), "App Memory");
    EXPECT_EQ(fromRawValue<RAMUsageSample::UsageType>("appMemory"), RAMUsageSample::UsageType::appMemory);
    EXPECT_FALSE(fromRawValue<RAMUsageSample::UsageType>("AppMemory").has_value());
}

TEST(SwapUsageSampleTest, FractionAndText) {
    const auto none = SwapUsageSample::make(0, 5, 0);
    // A zero total gives 0.0 even though the used argument is 5, so nothing is divided by zero.
    EXPECT_EQ(none.fractionUsed, 0.0);
    const auto half = SwapUsageSample::make(2048, 1024, 1024);
    EXPECT_DOUBLE_EQ(half.fractionUsed, 0.5);
    const auto separator = half.formattedValue.find(" / ");
    ASSERT_NE(separator, std::string::npos);
    // Only the relation between the two sides is checked, not their wording: 1024 and 2048 must
    // read differently, while two zeros must read the same. The 3 skips the length of the
    // separator.
    EXPECT_NE(half.formattedValue.substr(0, separator), half.formattedValue.substr(separator + 3));
    const auto zero = SwapUsageSample::make(0, 0, 0);
    const auto zeroSeparator = zero.formattedValue.find(" / ");
    ASSERT_NE(zeroSeparator, std::string::npos);
    EXPECT_EQ(zero.formattedValue.substr(0, zeroSeparator), zero.formattedValue.substr(zeroSeparator + 3));
}

TEST(RAMUsageReportTest, DecodingTakesFiguresAsStored) {
    const RAMUsageReport report{SwapUsageSample::make(100, 10, 90),
                                RAMUsageSample::make(1, 2, 3, 4, 5, 100, 1), 5.0};
    JSON json = coding::encodeValue(report);
    json["ramUsage"]["usedFraction"] = 0.99;  // disagrees with the counts, and stays
    const auto decoded = coding::decodeValue<RAMUsageReport>(json);
    EXPECT_EQ(decoded.ramUsage.usedFraction, 0.99);
    // Stored figures are trusted over recalculation, but not invented: a missing swap field still
    // fails the whole report.
    json["swapUsage"].erase("free");
    EXPECT_THROW(coding::decodeValue<RAMUsageReport>(json), DecodingError);
}

}  // namespace
}  // namespace korvel
