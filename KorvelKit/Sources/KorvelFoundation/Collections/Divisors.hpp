#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace korvel {

/// Euclid's algorithm from (larger, smaller), remainders taking the dividend's sign; gcd(0, 0) is 0.
std::int64_t gcd(std::int64_t a, std::int64_t b);
/// (a / gcd) × b. lcm(0, 0) is 0; a product beyond 64 bits throws std::overflow_error.
std::int64_t lcm(std::int64_t a, std::int64_t b);
/// lcm folded over the values from 1; 1 for none.
template <class Sequence>
std::int64_t lcm(const Sequence& values) {
    std::int64_t result = 1;
    for (std::int64_t value : values) result = lcm(result, value);
    return result;
}
inline std::int64_t lcm(std::initializer_list<std::int64_t> values) { return lcm<std::initializer_list<std::int64_t>>(values); }

}  // namespace korvel
