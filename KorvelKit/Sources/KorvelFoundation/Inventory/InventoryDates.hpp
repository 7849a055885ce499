#pragma once

#include "KorvelFoundation/Coding/Date.hpp"

namespace korvel {

// The distant past: the first day of year 1 (Julian reckoning, as the platforms' calendars count dates that
// early), 63114076800 s before the reference date. The empty catalogues carry it as `generatedAt`, which
// tells a reader that nothing was received yet.
inline constexpr Date kDistantPast{-63114076800.0};

}  // namespace korvel
