#include <gtest/gtest.h>

#include <chrono>
#include <unordered_set>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {
namespace {

TEST(UUIDText, ParsesCanonicalFormInEitherCaseAndWritesLowerCase) {
    const auto upper = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(upper->uuidString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), upper);
}

TEST(UUIDText, RejectsAnythingButTheCanonicalForm) {
    for (const char* text :
         {"", "e621e1f8c36c495a93fc0c247a3e6e5f", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}",
          "e621e1f8-c36c-495a-93fc-0c247a3e6e5", "e621e1f8-c36c-495a-93fc-0c247a3e6e5g",
          "e621e1f8-c36c-495a-93fc0-c247a3e6e5f", "e621e1f8 c36c 495a 93fc 0c247a3e6e5f"}) {
        EXPECT_FALSE(UUID::fromString(text).has_value()) << text;
    }
}

TEST(UUIDRandom, IsVersionFourAndDistinct) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 64; ++i) {
        const auto uuid = UUID::random();
        EXPECT_EQ(uuid.uuidString()[14], '4');
        EXPECT_EQ(uuid.bytes()[8] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}

TEST(DateCoding, CountsSecondsFromTheReferenceDate) {
    EXPECT_EQ(coding::encodeValue(Date::fromUnixTime(978307200.0)), JSON(0.0));
    EXPECT_EQ(coding::encodeValue(Date{-1.5}), JSON(-1.5));
    EXPECT_EQ(coding::decodeValue<Date>(JSON(0)), Date{});
    EXPECT_DOUBLE_EQ(coding::decodeValue<Date>(JSON(86400.25)).unixTime(), 978393600.25);
    EXPECT_THROW(coding::decodeValue<Date>(JSON("2001-01-01T00:00:00Z")), DecodingError);
}

TEST(DateConversion, RoundTripsThroughTheSystemClock) {
    using namespace std::chrono;
    const sys_seconds referenceDate = sys_days{year{2001} / January / 1};
    EXPECT_EQ(Date::fromTimePoint(referenceDate), Date{});
    EXPECT_EQ(Date{3600}.timePoint(), referenceDate + hours{1});
    EXPECT_LT(Date{1}, Date{2});
}

}  // namespace
}  // namespace korvel
