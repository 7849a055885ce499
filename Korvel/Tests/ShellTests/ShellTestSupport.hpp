#pragma once

#include <ostream>

namespace korvel::test {

/// Parameterised cases print as their names, never as raw bytes.
template <class T>
    requires requires(const T& c) { c.name; }
void PrintTo(const T& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace korvel::test
