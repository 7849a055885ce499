#include <gtest/gtest.h>

#include <string>

#include "KorvelFoundation/Formatters/TemperatureUnitFormat.hpp"
#include "KorvelFoundation/Strings/CaseInsensitiveRawValue.hpp"
#include "KorvelFoundation/Strings/StringHelpers.hpp"

using namespace korvel;

TEST(StringHelpers, RemovingCharactersWorksOnScalars) {
    // A no-break space and a narrow no-break space, as some locales put before "%".
    EXPECT_EQ(removingCharacters("46\u00A0%", isWhitespace), "46%");
    EXPECT_EQ(removingCharacters("1\u202F234 \t%", isWhitespace), "1234%");
    EXPECT_EQ(removingCharacters("a-b_c", std::string_view("-_")), "abc");
    // The combining accent is a scalar of its own: removing it leaves the base letter.
    EXPECT_EQ(removingCharacters("e\u0301!", std::string_view("\u0301")), "e!");
    EXPECT_EQ(removingCharacters("ab\xFF", std::string_view("a")), "b\xFF");
}

TEST(StringHelpers, DigitsOnlyKeepsEveryDecimalDigit) {
    EXPECT_EQ(digitsOnly("x1y2z3"), "123");
    EXPECT_EQ(digitsOnly("\u0661\u0662-\uFF13"), "\u0661\u0662\uFF13");  // Arabic-Indic and full-width digits
    EXPECT_EQ(digitsOnly("\u00B2\u2155"), "");  // a superscript two and a fraction are not decimal digits
}

TEST(StringHelpers, Slicing) {
    EXPECT_EQ(substringBetween("a[b]c[d]", "[", "]"), "b");
    EXPECT_EQ(substringBetween("a[b]c[d]", "[", "x"), std::nullopt);
    EXPECT_EQ(substringBetween("a]b[c", "[", "]"), std::nullopt);  // the end marker must follow the start
    EXPECT_EQ(substringBetween("<>", "<", ">"), "");
    EXPECT_EQ(substring("héllo", 1, 3), "él");
    EXPECT_EQ(substring("e\u0301x", 0, 1), "e\u0301");  // a letter and its accent are one character
    EXPECT_EQ(substring("abc", 2, 10), "c");
}

TEST(StringHelpers, CharacterOffsets) {
    struct Case {
        std::string_view text, needle;
        std::optional<std::size_t> offset;
    } cases[] = {
        {"abc", "c", 2},         {"abc", "z", std::nullopt}, {"héllo", "llo", 2},
        {"e\u0301e", "e", 1},  // the first "e" carries an accent, so it is another character
        {"\U0001F1E9\U0001F1EA!", "!", 1},  // a flag is one character
        {"abc", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(characterOffset(c.text, c.needle), c.offset) << c.text;
}

TEST(CaseInsensitiveRawValue, PrefersAnyCaseMatchInDeclarationOrder) {
    EXPECT_EQ(fromCaseInsensitiveRawValue<TemperatureUnitFormat>("CELSIUS"), TemperatureUnitFormat::celsius);
    EXPECT_EQ(fromCaseInsensitiveRawValue<TemperatureUnitFormat>("Kelvin"), TemperatureUnitFormat::kelvin);
    EXPECT_EQ(fromCaseInsensitiveRawValue<TemperatureUnitFormat>("kelvins"), std::nullopt);

    enum class Mode { lower, upper };
    constexpr RawValueTable<Mode, std::string_view, 2> table{{{{Mode::lower, "auto"}, {Mode::upper, "AUTO"}}}};
    EXPECT_EQ(fromCaseInsensitiveRawValue(table, "AUTO"), Mode::lower);  // the first case in order wins
}
