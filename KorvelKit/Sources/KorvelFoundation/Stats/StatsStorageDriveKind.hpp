#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The kind of drive that holds a volume.
enum class StatsStorageDriveKind {
    solidState,
    rotational,
};

inline constexpr RawValueTable<StatsStorageDriveKind, std::string_view, 2> kStatsStorageDriveKindRawValues{{{
    {StatsStorageDriveKind::solidState, "solidState"},
    {StatsStorageDriveKind::rotational, "rotational"},
}}};
KORVEL_RAW_VALUE_CODING(StatsStorageDriveKind, kStatsStorageDriveKindRawValues)

}  // namespace korvel
