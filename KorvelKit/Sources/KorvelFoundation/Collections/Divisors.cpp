#include "KorvelFoundation/Collections/Divisors.hpp"

#include <algorithm>
#include <utility>

namespace korvel {

std::int64_t gcd(std::int64_t a, std::int64_t b) {
    std::int64_t first = std::max(a, b);
    std::int64_t second = std::min(a, b);
    while (second != 0) {
        // x % -1 is 0, but the smallest value % -1 overflows in the processor: answer it directly.
        const std::int64_t remainder = second == -1 ? 0 : first % second;
        first = std::exchange(second, remainder);
    }
    return first;
}

std::int64_t lcm(std::int64_t a, std::int64_t b) {
    const std::int64_t divisor = gcd(a, b);
    if (divisor == 0) return 0;
    // The smallest value / -1 (or its negation) overflows: refuse it before computing the quotient.
    if (divisor == -1 && a == INT64_MIN) throw std::overflow_error("least common multiple beyond 64 bits");
    const std::int64_t quotient = divisor == -1 ? -a : a / divisor;
    std::int64_t product = 0;
    if (__builtin_mul_overflow(quotient, b, &product)) throw std::overflow_error("least common multiple beyond 64 bits");
    return product;
}

}  // namespace korvel
