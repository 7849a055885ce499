/*
 * Checks the parsers for environment files and hexadecimal numbers on fixed text, and the kernel
 * identity on the machine that runs the tests.
 */
#include "Platform/Hardware/Host/SystemRelease.hpp"

#include <gtest/gtest.h>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"

namespace platform {
namespace {

TEST(SystemReleaseTest, EnvironmentFileValues) {
    const auto entries = parseEnvironmentFile(
        "# comment\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "ID=debian\n"
        "PRETTY_NAME='Single quoted'\n"
        "ESCAPED=\"say \\\"hi\\\"\"\n"
        "  VERSION_ID=\"12\"  \n"
        "UNCLOSED=\"oops\n"
        "bad key=1\n"
        "=novalue\n"
        "EMPTY=\n");
    // The comment, the unclosed quote, the key with a space and the line without a key are dropped
    // without spooling their neighbours, while EMPTY stays with an empty value.
    const std::map<std::string, std::string> expected{
        {"NAME", "Debian GNU/Linux"}, {"ID", "debian"}, {"PRETTY_NAME", "Single quoted"},
        {"ESCAPED", "say \"hi\""},    {"VERSION_ID", "12"}, {"EMPTY", ""}};
    EXPECT_EQ(entries, expected);
}

TEST(SystemReleaseTest, KernelIdentityOfThisMachineHasANameAndRelease) {
    const auto kernel = readKernelIdentity();
    // Release and machine differ between computers, so they need only be present.
    EXPECT_EQ(kernel.sysname, "Linux");
    EXPECT_FALSE(kernel.release.empty());
    EXPECT_FALSE(kernel.machine.empty());
}

TEST(SysfsAttributeTest, Hexadecimal) {
    EXPECT_EQ(parseHexadecimal("0x8086"), 0x8086u);
    EXPECT_EQ(parseHexadecimal("1d6b"), 0x1d6bu);
    // A prefix needs digits after it, and trailing spaces or signs are refused.
    for (const char* bad : {"", "0x", "12 ", "g1", "0x-1"}) EXPECT_FALSE(parseHexadecimal(bad)) << bad;
}

}  // namespace
}  // namespace platform
