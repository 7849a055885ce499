#pragma once

#include <compare>
#include <cstddef>
#include <functional>

namespace korvel {

/// The place of an item: its section and its position in the section as displayed.
struct IndexPath {
    int section = 0;
    int item = 0;
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace korvel

template <>
struct std::hash<korvel::IndexPath> {
    std::size_t operator()(const korvel::IndexPath& p) const noexcept {
        return std::hash<long long>{}((static_cast<long long>(p.section) << 32) ^ static_cast<unsigned>(p.item));
    }
};
