/*
 * Checks that vmstat counters are read by name as plain numbers, and that one malformed line makes
 * the whole result absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Hardware/Proc/VmStatReader.hpp"

namespace {

std::string fixture(const std::string& name) { return std::string(KORVEL_TEST_SOURCE_DIR) + "/fixtures/" + name; }

TEST(VmStatReader, ReadsCountersByName) {
    const auto statistics = platform::VmStatReader(fixture("live-15cpu")).read();
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->value("nr_free_pages"), 1096971u);
    // A counter at zero is present; only an unknown name gives an empty optional.
    EXPECT_EQ(statistics->value("nr_zspages"), 0u);
    EXPECT_FALSE(statistics->value("nr_no_such_counter"));
}

TEST(VmStatReader, MissingOrDamagedFileIsAbsent) {
    EXPECT_FALSE(platform::VmStatReader(fixture("missing")).read());
    EXPECT_FALSE(platform::VmStatReader(fixture("damaged")).read());  // a negative counter
}

TEST(VmStatParse, RejectsLinesThatAreNotNameAndNumber) {
    // Blank lines and a missing final newline are accepted. A missing name or number, a third
    // field or a repeated name is not.
    EXPECT_TRUE(platform::parseVmStat("a 1\n\nb 2"));
    EXPECT_FALSE(platform::parseVmStat("a\n"));
    EXPECT_FALSE(platform::parseVmStat(" 1\n"));
    EXPECT_FALSE(platform::parseVmStat("a 1 2\n"));
    EXPECT_FALSE(platform::parseVmStat("a 1\na 2\n"));
}

}  // namespace
