/*
 * Checks how format texts are parsed into a list of argument kinds, and how formatText() then
 * fills them. FormatString::parse() either yields a format with a signature or throws an Error
 * whose code gives the reason. formatText() measures the arguments against that signature and
 * throws the same Error type if they don't fit, so a text and its arguments are checked in two
 * separate stages.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Korvel/LocalizedText/FormatString.hpp"
#include "Korvel/LocalizedText/TextFormatter.hpp"
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

namespace korvel {
namespace {

using Kind = FormatArgumentKind;
using Code = FormatString::ErrorCode;

struct SignatureCase {
    std::string name;
    std::string text;
    std::vector<Kind> signature;
};

class FormatSignatures : public testing::TestWithParam<SignatureCase> {};

// The signature follows argument numbers, not places in the text: "%2$d copies of %1$@" mentions
// the integer first but yields {value, integer}.
TEST_P(FormatSignatures, AreTheArgumentKindsInArgumentOrder) {
    EXPECT_EQ(FormatString::parse(GetParam().text).signature(), GetParam().signature);
}

// "%%" is a literal percent sign and adds no argument. The length forms ld, lld and qd all give
// the same integer kind as a plain i or d.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatSignatures,
    testing::Values(SignatureCase{"Plain", "Battery", {}},
                    SignatureCase{"DoubledPercent", "100%% sure", {}},
                    SignatureCase{"Value", "%@ selected", {Kind::value}},
                    SignatureCase{"ValueThenInteger", "%@ (%d copies)", {Kind::value, Kind::integer}},
                    SignatureCase{"IntegerForms", "%i %ld %lld %qd", {Kind::integer, Kind::integer, Kind::integer, Kind::integer}},
                    SignatureCase{"PositionsInOrder", "%1$@ of %2$@", {Kind::value, Kind::value}},
                    SignatureCase{"PositionsReversed", "%2$d copies of %1$@", {Kind::value, Kind::integer}}),
    [](const testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

struct ErrorCase {
    std::string name;
    std::string text;
    Code code;
};

class MalformedFormats : public testing::TestWithParam<ErrorCase> {};

// FAIL() is reached only if parse() accepts the text, and it returns from the test. An exception
// of another type isn't caught here, and GoogleTest reports it as a failure.
TEST_P(MalformedFormats, AreRefusedWithTheirReason) {
    try {
        FormatString::parse(GetParam().text);
        FAIL() << "parsed " << GetParam().text;
    } catch (const FormatString::Error& error) {
        EXPECT_EQ(error.code(), GetParam().code) << error.what();
    }
}

// "100%" ends right after the sign and is unterminated, while in "100% sure" a space follows,
// which is an unknown specifier. Positions must start at 1 and leave no gap, so "%1$@ %3$@" fails
// for want of 2; each may be used once, and a text may not mix numbered and unnumbered arguments.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedFormats,
    testing::Values(ErrorCase{"CString", "%s", Code::unknownSpecifier},
                    ErrorCase{"WritesMemory", "%n", Code::unknownSpecifier},
                    ErrorCase{"Hex", "%x", Code::unknownSpecifier},
                    ErrorCase{"Width", "%5d", Code::unknownSpecifier},
                    ErrorCase{"LengthOnValue", "%l@", Code::unknownSpecifier},
                    ErrorCase{"LonePercentAtEnd", "100%", Code::unterminatedSpecifier},
                    ErrorCase{"LonePercentInside", "100% sure", Code::unknownSpecifier},
                    ErrorCase{"Mixed", "%1$@ and %@", Code::mixedPositions},
                    ErrorCase{"PositionZero", "%0$@", Code::badPosition},
                    ErrorCase{"PositionTooLarge", "%100$@", Code::badPosition},
                    ErrorCase{"Gap", "%1$@ %3$@", Code::badPosition},
                    ErrorCase{"Twice", "%1$@ %1$@", Code::repeatedArgument}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// The arguments must match the signature {value, integer} in number and in kind. One too many is
// refused just like one too few, and so are the right kinds in the wrong order.
TEST(TextFormatter, NeverReadsAnArgumentItWasNotGiven) {
    const platform::PlainFormattingBackend backend;
    const auto format = FormatString::parse("%@ (%d copies)");
    const std::vector<FormatArgument> tooFew = {std::string("a")};
    const std::vector<FormatArgument> wrongKinds = {std::int64_t{1}, std::string("a")};
    const std::vector<FormatArgument> tooMany = {std::string("a"), std::int64_t{1}, std::int64_t{2}};
    EXPECT_THROW(formatText(format, tooFew, backend), FormatString::Error);
    EXPECT_THROW(formatText(format, wrongKinds, backend), FormatString::Error);
    EXPECT_THROW(formatText(format, tooMany, backend), FormatString::Error);
    const std::vector<FormatArgument> right = {std::string("a"), std::int64_t{2}};
    EXPECT_EQ(formatText(format, right, backend), "a (2 copies)");
    // The same arguments fit both texts, because positions let a translation change the word order
    // without the caller changing the order of its arguments.
    EXPECT_EQ(formatText(FormatString::parse("%2$d copies of %1$@"), right, backend), "2 copies of a");
    EXPECT_EQ(formatText(FormatString::parse("100%% sure"), {}, backend), "100% sure");
}

}  // namespace
}  // namespace korvel
