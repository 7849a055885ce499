#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// The kind of storage object a disk item is.
// Travels as its raw text; any other text fails the decode (no fallback case).
enum class HardwareDiskKind { drive, container, volume, partition, snapshot, diskImage, network, other };

inline constexpr RawValueTable<HardwareDiskKind, std::string_view, 8> kHardwareDiskKindRawValues{{{
    {HardwareDiskKind::drive, "drive"},
    {HardwareDiskKind::container, "container"},
    {HardwareDiskKind::volume, "volume"},
    {HardwareDiskKind::partition, "partition"},
    {HardwareDiskKind::snapshot, "snapshot"},
    {HardwareDiskKind::diskImage, "diskImage"},
    {HardwareDiskKind::network, "network"},
    {HardwareDiskKind::other, "other"},
}}};

KORVEL_RAW_VALUE_CODING(HardwareDiskKind, kHardwareDiskKindRawValues)

}  // namespace korvel

// Hashes the raw text, so the hash follows the coded form rather than the declaration order.
template <>
struct std::hash<korvel::HardwareDiskKind> {
    std::size_t operator()(korvel::HardwareDiskKind value) const noexcept {
        return std::hash<std::string_view>{}(korvel::kHardwareDiskKindRawValues.rawValue(value));
    }
};
