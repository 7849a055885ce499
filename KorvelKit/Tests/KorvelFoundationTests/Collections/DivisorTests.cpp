#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "KorvelFoundation/Collections/Divisors.hpp"

using namespace korvel;

TEST(Divisors, GcdAndLcm) {
    struct Case {
        std::int64_t a, b, gcd, lcm;
    } cases[] = {{12, 18, 6, 36}, {0, 5, 5, 0}, {5, 0, 5, 0}, {4, 6, 2, 12}, {7, 7, 7, 7}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(gcd(c.a, c.b), c.gcd) << c.a << "," << c.b;
        EXPECT_EQ(lcm(c.a, c.b), c.lcm) << c.a << "," << c.b;
    }
    EXPECT_EQ(lcm(std::vector<std::int64_t>{1, 2, 4, 6, 12, 24, 48}), 48);
    EXPECT_EQ(lcm(std::vector<std::int64_t>{}), 1);
}

TEST(Divisors, ExtremesNeitherTrapNorWrap) {
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(gcd(smallest, -1), -1);
    EXPECT_THROW(lcm(std::int64_t{1} << 40, (std::int64_t{1} << 40) + 1), std::overflow_error);
    EXPECT_THROW(lcm(smallest, -1), std::overflow_error);
}
