/*
 * Checks that the meminfo reader turns a captured file into figures looked up by name, and that
 * the parser behind it refuses a whole text for one malformed line. The reader tests go through
 * fixture folders, the parser tests through a table of short texts. Both report failure as an
 * empty optional, never as partial figures.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Hardware/Proc/MemInfoReader.hpp"

namespace {

std::string fixture(const std::string& name) { return std::string(KORVEL_TEST_SOURCE_DIR) + "/fixtures/" + name; }

TEST(MemInfoReader, ConvertsKilobytesToBytesAndKeepsPlainCounts) {
    const auto info = platform::MemInfoReader(fixture("live-15cpu")).read();
    ASSERT_TRUE(info);
    // The ull suffix makes the product 64-bit: 24680704 * 1024 is 25273040896, beyond 32 bits.
    EXPECT_EQ(info->value("MemTotal"), 24680704ull * 1024);
    EXPECT_EQ(info->value("Active(anon)"), 76ull * 1024);
    // A figure of zero is still a present value, unlike the unknown name below, which gives an
    // empty optional.
    EXPECT_EQ(info->value("SwapTotal"), 0u);
    EXPECT_EQ(info->value("HugePages_Total"), 0u);
    EXPECT_EQ(info->value("Hugepagesize"), 2048ull * 1024);
    EXPECT_FALSE(info->value("NoSuchFigure"));
}

TEST(MemInfoReader, MissingOrDamagedFileIsAbsent) {
    EXPECT_FALSE(platform::MemInfoReader(fixture("missing")).read());
    EXPECT_FALSE(platform::MemInfoReader(fixture("damaged")).read());
}

struct ParseCase {
    const char* name;
    const char* text;
    bool valid;
};

class MemInfoParse : public testing::TestWithParam<ParseCase> {};

TEST_P(MemInfoParse, RejectsMalformedLines) {
    EXPECT_EQ(platform::parseMemInfo(GetParam().text).has_value(), GetParam().valid);
}

// An empty text is valid because it has no bad line. In the overflow case the number itself fits
// 64 bits, but times 1024 it does not; the largest that would is 18014398509481983. The case names
// become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MemInfoParse,
                         testing::Values(ParseCase{"empty", "", true},
                                         ParseCase{"good", "MemTotal:  10 kB\nHugePages_Free: 3\n", true},
                                         ParseCase{"no_colon", "MemTotal 10 kB\n", false},
                                         ParseCase{"unknown_unit", "MemTotal: 10 MB\n", false},
                                         ParseCase{"not_a_number", "MemTotal: ten kB\n", false},
                                         ParseCase{"repeated_name", "A: 1 kB\nA: 2 kB\n", false},
                                         ParseCase{"overflowing_kilobytes", "A: 18446744073709551615 kB\n", false},
                                         ParseCase{"empty_name", ": 1 kB\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
