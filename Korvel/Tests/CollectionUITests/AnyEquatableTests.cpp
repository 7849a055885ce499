/*
 * Checks that a type-erased value compares by both its stored type and its content, and that
 * hashing agrees with that. A table of operand pairs runs through one parameterised test, which
 * compares the two optionals and, where they are equal and present, their hashes as well. Two
 * separate tests cover copies with typed access, and the hash of an optional.
 */
#include <gtest/gtest.h>

#include "CollectionTestSupport.hpp"

#include <cmath>
#include <limits>

#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"

namespace korvel {
namespace {

using testing::PrintTo;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
// Has the same fields as Point but is a distinct type, so a comparison by fields or bytes alone
// would fail the table's mixed pair.
struct SameFields {
    int x = 0, y = 0;
    bool operator==(const SameFields&) const = default;
};

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
struct EqualityCase {
    const char* name;
    std::optional<AnyEquatable> left, right;
    bool equal;
};

class AnyEquatableEqualTest : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(AnyEquatableEqualTest, ComparesByTheLeftOperandsTypeAndValue) {
    const auto& c = GetParam();
    EXPECT_EQ(anyEquatableEqual(c.left, c.right), c.equal);
    // Unequal values may share a hash, so only equal pairs are checked; BothAbsent is equal too
    // but has nothing to dereference.
    if (c.equal && c.left && c.right) {
        EXPECT_EQ(c.left->hashValue(), c.right->hashValue());
    }
}

// Five bytes here against six below for the same visible text, so a bytewise comparison or hash
// would tell them apart.
const std::string composedE = "caf\xC3\xA9";       // precomposed é
const std::string decomposedE = "cafe\xCC\x81";    // e + combining acute

// 1.5 is exact in both float and double, so only the type separates that pair. The signed zeros
// differ in their bits yet must also hash alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnyEquatableEqualTest,
    ::testing::Values(
        EqualityCase{"BothAbsent", std::nullopt, std::nullopt, true},
        EqualityCase{"AbsentAndPresent", std::nullopt, AnyEquatable(1), false},
        EqualityCase{"PresentAndAbsent", AnyEquatable(1), std::nullopt, false},
        EqualityCase{"EqualInts", AnyEquatable(5), AnyEquatable(5), true},
        EqualityCase{"IntAndUnsigned64", AnyEquatable(std::int64_t{5}), AnyEquatable(std::uint64_t{5}), false},
        EqualityCase{"FloatAndDouble", AnyEquatable(1.5f), AnyEquatable(1.5), false},
        EqualityCase{"NaNIsNotItself", AnyEquatable(std::nan("")), AnyEquatable(std::nan("")), false},
        EqualityCase{"SignedZeros", AnyEquatable(0.0), AnyEquatable(-0.0), true},
        EqualityCase{"CanonicallyEqualTexts", AnyEquatable(composedE), AnyEquatable(decomposedE), true},
        EqualityCase{"DifferentTexts", AnyEquatable(std::string("a")), AnyEquatable(std::string("b")), false},
        EqualityCase{"EqualBytes", AnyEquatable(QByteArray("ab")), AnyEquatable(QByteArray("ab")), true},
        EqualityCase{"EmptyAndOneByte", AnyEquatable(QByteArray()), AnyEquatable(QByteArray("a")), false},
        EqualityCase{"EqualRecords", AnyEquatable(Point{1, 2}), AnyEquatable(Point{1, 2}), true},
        EqualityCase{"RecordsOfOtherTypesWithSameFields", AnyEquatable(Point{1, 2}), AnyEquatable(SameFields{1, 2}), false},
        EqualityCase{"EqualColours", AnyEquatable(QColor(10, 20, 30)), AnyEquatable(QColor(10, 20, 30)), true}),
    [](const ::testing::TestParamInfo<EqualityCase>& info) { return std::string(info.param.name); });

TEST(AnyEquatableTest, CopiesShareTheValueAndGiveItBackByType) {
    AnyEquatable value(Point{3, 4});
    AnyEquatable copy = value;
    ASSERT_NE(copy.get<Point>(), nullptr);
    EXPECT_EQ(copy.get<Point>()->y, 4);
    // Asking for a type other than the stored one gives null, even when the fields match.
    EXPECT_EQ(copy.get<SameFields>(), nullptr);
    EXPECT_TRUE(copy.isEqual(value));
}

TEST(AnyEquatableTest, OptionalHashSeparatesAbsentFromPresent) {
    // Zero is the present value most easily confused with absence.
    EXPECT_NE(anyEquatableHash(std::nullopt), anyEquatableHash(AnyEquatable(0)));
    EXPECT_EQ(anyEquatableHash(AnyEquatable(composedE)), anyEquatableHash(AnyEquatable(decomposedE)));
}

}  // namespace
}  // namespace korvel
