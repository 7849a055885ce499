#pragma once

#include <string>

namespace brenlow {

/// The shortest decimal text that reads back as the same double, always with a fraction part ("500.0",
/// "123.5", "0.0001"). Magnitudes below 1e-4 and from 2^53 on (where whole numbers stop being exact) use an
/// exponent of at least two digits with its sign: "1.5e-05", "1e+16". Not-a-number is "nan", infinities "inf" and
/// "-inf".
std::string doubleDescription(double value);

}  // namespace brenlow
