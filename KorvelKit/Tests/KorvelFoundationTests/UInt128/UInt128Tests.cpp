#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "KorvelFoundation/UInt128/UInt128.hpp"

using korvel::DecodingError;
using korvel::JSON;
using korvel::UInt128;
using korvel::UInt128Error;

namespace {
const UInt128 kMax = UInt128::max();
const UInt128 kTwo64{1, 0};
const std::string kMaxDecimal = "340282366920938463463374607431768211455";

UInt128Error::Code codeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const UInt128Error& error) {
        return error.code();
    }
    ADD_FAILURE() << "no error";
    return UInt128Error::Code::outOfRange;
}
}  // namespace

TEST(UInt128, Parsing) {
    struct Case {
        std::string text;
        std::optional<UInt128> value;
    } cases[] = {
        {"0x1F", UInt128(31)},   {"0b101", UInt128(5)},  {"0o17", UInt128(15)},     {"255", UInt128(255)},
        {"0X1F", std::nullopt},  {"0x", std::nullopt},   {"", std::nullopt},        {"0x+1f", UInt128(31)},
        {"-0", UInt128(0)},      {"-1", std::nullopt},   {"+", std::nullopt},       {"0b102", std::nullopt},
        {kMaxDecimal, kMax},     {"340282366920938463463374607431768211456", std::nullopt},
        {"0xffffffffffffffffffffffffffffffff", kMax}, {"1 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UInt128::parse(c.text), c.value) << c.text;
    EXPECT_EQ(UInt128::fromStringLiteral("abc"), UInt128(0));
    EXPECT_EQ(codeOf([] { UInt128::fromText("abc"); }), UInt128Error::Code::invalidString);
    EXPECT_EQ(UInt128::fromDecimal("0x1F"), std::nullopt);
    EXPECT_EQ(UInt128::fromDecimal(kMaxDecimal), kMax);
}

TEST(UInt128, Text) {
    EXPECT_EQ(UInt128(255).toString(16), "ff");
    EXPECT_EQ(UInt128(255).toString(16, true), "FF");
    EXPECT_EQ(UInt128(0).toString(2), "0");
    EXPECT_EQ(UInt128(0).toString(36), "0");
    EXPECT_EQ(kMax.toString(2), std::string(128, '1'));
    EXPECT_EQ(kMax.description(), kMaxDecimal);
    EXPECT_EQ(UInt128(35).toString(36), "z");
    EXPECT_EQ(codeOf([] { UInt128(1).toString(37); }), UInt128Error::Code::outOfRange);
}

TEST(UInt128, ReportingArithmetic) {
    EXPECT_EQ(kMax.addingReportingOverflow(1), std::make_pair(UInt128(0), true));
    EXPECT_EQ(UInt128(0).subtractingReportingOverflow(1), std::make_pair(kMax, true));
    EXPECT_EQ(kTwo64.multipliedFullWidth(kTwo64), std::make_pair(UInt128(1), UInt128(0)));
    EXPECT_EQ(kTwo64.multipliedReportingOverflow(kTwo64), std::make_pair(UInt128(0), true));
    EXPECT_EQ(kMax.multipliedFullWidth(kMax), std::make_pair(UInt128{~0ull, ~0ull - 1}, UInt128(1)));
    EXPECT_EQ(kMax.wrappingMultiply(2), UInt128(~0ull, ~0ull - 1));
    EXPECT_EQ(UInt128(7).dividedReportingOverflow(0), std::make_pair(UInt128(7), true));
    EXPECT_EQ(UInt128(7).remainderReportingOverflow(0), std::make_pair(UInt128(7), true));
    EXPECT_EQ(UInt128(7).dividedReportingOverflow(2), std::make_pair(UInt128(3), false));
}

TEST(UInt128, CheckedArithmeticFailsInsteadOfWrapping) {
    EXPECT_EQ(UInt128(7) / 2, UInt128(3));
    EXPECT_EQ(UInt128(7) % 2, UInt128(1));
    EXPECT_EQ((kMax / kTwo64), UInt128(~0ull));
    // Division by zero is an error, not the dividend.
    EXPECT_EQ(codeOf([] { (void)(UInt128(7) / 0); }), UInt128Error::Code::divisionByZero);
    EXPECT_EQ(codeOf([] { (void)(UInt128(7) % 0); }), UInt128Error::Code::divisionByZero);
    EXPECT_EQ(codeOf([] { UInt128(0).quotientAndRemainder(0); }), UInt128Error::Code::divisionByZero);
    EXPECT_EQ(codeOf([] { (void)(kMax + 1); }), UInt128Error::Code::overflow);
    EXPECT_EQ(codeOf([] { (void)(UInt128(0) - 1); }), UInt128Error::Code::overflow);
    EXPECT_EQ(codeOf([] { (void)(kTwo64 * kTwo64); }), UInt128Error::Code::overflow);
    EXPECT_EQ(codeOf([] { UInt128(-1); }), UInt128Error::Code::outOfRange);
    EXPECT_TRUE(UInt128(0).isMultiple(0));
    EXPECT_FALSE(UInt128(7).isMultiple(0));
    EXPECT_TRUE(UInt128(12).isMultiple(4));
}

TEST(UInt128, FullWidthDivision) {
    // (2^128 + 5) / 2 = 2^127 + 2, remainder 1.
    const auto [q, r] = UInt128(2).dividingFullWidth({UInt128(1), UInt128(5)});
    EXPECT_EQ(q, (UInt128(1) << 127) + 2);
    EXPECT_EQ(r, UInt128(1));
    // Divide a full-width product back: (max × max) / max = max.
    const auto product = kMax.multipliedFullWidth(kMax);
    EXPECT_EQ(kMax.dividingFullWidth(product), std::make_pair(kMax, UInt128(0)));
    EXPECT_EQ(UInt128(3).dividingFullWidth({UInt128(0), UInt128(0)}), std::make_pair(UInt128(0), UInt128(0)));
}

TEST(UInt128, BitsAndShifts) {
    EXPECT_EQ(UInt128(1) << 127, UInt128(1ull << 63, 0));
    EXPECT_EQ(UInt128(1) << 128, UInt128(0));
    EXPECT_EQ(UInt128(1) << -1, UInt128(0));
    EXPECT_EQ(UInt128(4) << -1, UInt128(2));
    EXPECT_EQ(kTwo64 >> 64, UInt128(1));
    EXPECT_EQ(UInt128(1) >> std::numeric_limits<std::int64_t>::min(), UInt128(0));
    EXPECT_EQ(UInt128(1).maskingShiftLeft(129), UInt128(2));
    EXPECT_EQ(UInt128(1).maskingShiftLeft(0), UInt128(1));
    EXPECT_EQ(UInt128(1).byteSwapped(), UInt128(1ull << 56, 0));
    EXPECT_EQ(UInt128(1).bigEndian(), UInt128(1ull << 56, 0));
    EXPECT_EQ((UInt128(1, 5).words()), (std::array<std::uint64_t, 2>{5, 1}));
    EXPECT_EQ(UInt128(0).leadingZeroBitCount(), 128);
    EXPECT_EQ(UInt128(0).trailingZeroBitCount(), 128);
    EXPECT_EQ(UInt128(1).leadingZeroBitCount(), 127);
    EXPECT_EQ(UInt128(1).trailingZeroBitCount(), 0);
    EXPECT_EQ(kTwo64.trailingZeroBitCount(), 64);
    EXPECT_EQ(kMax.nonzeroBitCount(), 128);
    EXPECT_EQ(kTwo64.significantBitCount(), UInt128(65));
    EXPECT_EQ(kTwo64.log2(), 64);
    EXPECT_EQ((~UInt128(0)), kMax);
    EXPECT_EQ((UInt128(6) & UInt128(3)) | UInt128(8), UInt128(10));
}

TEST(UInt128, ConversionsAndOrder) {
    EXPECT_EQ(UInt128::truncating(-1), kMax);
    EXPECT_EQ(UInt128::clamping(-5), UInt128(0));
    EXPECT_EQ(UInt128::exactly(-5), std::nullopt);
    EXPECT_EQ(UInt128::exactlyFromDouble(0.0), UInt128(0));
    EXPECT_EQ(UInt128::exactlyFromDouble(0.5), std::nullopt);
    EXPECT_EQ(UInt128::exactlyFromDouble(3.0), UInt128(3));
    EXPECT_EQ(UInt128::exactlyFromDouble(-3.0), std::nullopt);
    EXPECT_EQ(UInt128::exactlyFromDouble(0x1p64), std::nullopt);
    EXPECT_EQ(UInt128::fromDouble(2.9), UInt128(2));
    EXPECT_EQ(kTwo64.toDouble(), std::nullopt);
    EXPECT_EQ(UInt128(5).toDouble(), 5.0);
    EXPECT_LT(UInt128(0, ~0ull), kTwo64);
    EXPECT_EQ(UInt128(10).distance(3), -7);
    EXPECT_EQ(UInt128(3).advanced(-3), UInt128(0));
    EXPECT_EQ(codeOf([] { UInt128(0).distance(UInt128::max()); }), UInt128Error::Code::overflow);
    EXPECT_EQ(UInt128::stride(0, 7, 3), (std::vector<UInt128>{0, 3, 6}));
    EXPECT_EQ(UInt128::stride(kMax - 1, kMax, 5), (std::vector<UInt128>{kMax - 1}));
    EXPECT_EQ(UInt128::stride(2, 0, -5), (std::vector<UInt128>{2}));
    EXPECT_EQ(UInt128::stride(9, 2, -3), (std::vector<UInt128>{9, 6, 3}));
    std::unordered_set<UInt128> set{UInt128(1), kTwo64, UInt128(1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(UInt128, KeyedCoding) {
    EXPECT_EQ(JSON(UInt128(1, 5)).dump(), R"({"lowerBits":5,"upperBits":1})");
    EXPECT_EQ(JSON(kMax), JSON::parse(R"({"upperBits":18446744073709551615,"lowerBits":18446744073709551615})"));
    EXPECT_EQ(JSON(kMax).get<UInt128>(), kMax);
    for (const char* bad : {R"({"upperBits":1})", R"({"upperBits":1,"lowerBits":-1})",
                            R"({"upperBits":1,"lowerBits":1.5})", R"({"upperBits":null,"lowerBits":1})", "[1,2]"})
        EXPECT_THROW(JSON::parse(bad).get<UInt128>(), DecodingError) << bad;
}
