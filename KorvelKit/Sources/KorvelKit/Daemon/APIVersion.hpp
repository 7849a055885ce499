#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvel {

/// The interface version in a ping reply: "v" (lower case) followed by a decimal integer with an optional sign,
/// nothing else, within the signed 64-bit range ("v19" gives 19, "v-3" gives -3). Anything else gives none.
std::optional<std::int64_t> apiVersionFromPingReply(std::string_view reply);

}  // namespace korvel
