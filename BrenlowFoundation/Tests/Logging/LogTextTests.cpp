/*
 * Checks the escaping that turns any text into a single readable log line, as a table of named
 * cases run through one parameterised test.
 */
#include "BrenlowFoundation/Logging/LogText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* name;
    // A std::string rather than a char pointer, because one case contains a zero byte; that case
    // passes its length of 4 explicitly.
    std::string text;
    std::string expected;
};

class LogTextEscaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(LogTextEscaping, KeepsTheLineOneLineAndReadable) {
    EXPECT_EQ(brenlow::AppLogger::escaped(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogTextEscaping,
    testing::Values(
        EscapeCase{"plain_path", "/home/ann/Documents/Report 2024.pdf", "/home/ann/Documents/Report 2024.pdf"},
        EscapeCase{"forged_line", "/tmp/x\nDeleting userConfirmedCleanup item: /etc",
                   "/tmp/x\\nDeleting userConfirmedCleanup item: /etc"},
        EscapeCase{"carriage_return_and_tab", "a\rb\tc", "a\\rb\\tc"},
        EscapeCase{"terminal_sequence", "x\x1b[2Jy", "x\\x1b[2Jy"},
        EscapeCase{"nul_and_delete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        EscapeCase{"backslash_cannot_forge_an_escape", "a\\nb", "a\\\\nb"},
        EscapeCase{"letters_of_other_scripts_stay", "/home/jörg/Фото/写真", "/home/jörg/Фото/写真"},
        EscapeCase{"c1_control", "a\xc2\x85z", "a\\u{0085}z"},
        EscapeCase{"line_separator", "a\xe2\x80\xa8z", "a\\u{2028}z"},
        EscapeCase{"bidirectional_override", "invoice\xe2\x80\xaeTXT.exe", "invoice\\u{202e}TXT.exe"},
        EscapeCase{"invalid_bytes", "a\xff\xc3(z", "a\\xff\\xc3(z"},
        EscapeCase{"truncated_sequence_at_the_end", "a\xe2\x80", "a\\xe2\\x80"},
        EscapeCase{"overlong_slash", "a\xc0\xafz", "a\\xc0\\xafz"},
        EscapeCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
