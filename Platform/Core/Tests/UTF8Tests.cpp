#include <gtest/gtest.h>

#include <string>

#include "Platform/Core/UTF8.hpp"

namespace {

TEST(UTF8, WellFormedAndMalformedSequences) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"72\xC2\xB0" "F", true},                 // U+00B0
        {"\xE2\x80\x88%", true},                  // U+2008
        {"\xF0\x9F\x92\xBE", true},               // U+1F4BE
        {"\xF4\x8F\xBF\xBF", true},               // U+10FFFF, the last code point
        {std::string("a\0b", 3), true},           // NUL is UTF-8; callers refuse it where they must
        {"\xC0\xAF", false},                      // overlong "/"
        {"\xE0\x80\xAF", false},                  // overlong, three bytes
        {"\xED\xA0\x80", false},                  // a surrogate
        {"\xF4\x90\x80\x80", false},              // beyond U+10FFFF
        {"\xE2\x80", false},                      // truncated at the end
        {"\xE2" "A" "\x88", false},               // continuation byte missing
        {"\x80", false},                          // lone continuation byte
        {"\xF8\x88\x80\x80\x80", false},          // five-byte form
    };
    for (const auto& c : cases) EXPECT_EQ(platform::isValidUTF8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
