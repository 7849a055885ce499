#include "KorvelKit/Daemon/APIVersion.hpp"

#include <charconv>

namespace korvel {

std::optional<std::int64_t> apiVersionFromPingReply(std::string_view reply) {
    if (reply.empty() || reply.front() != 'v') return std::nullopt;
    std::string_view rest = reply.substr(1);
    if (rest.empty()) return std::nullopt;
    // from_chars takes a minus sign but not a plus sign; a sign must be followed by digits.
    if (rest.front() == '+') {
        rest.remove_prefix(1);
        if (rest.empty() || rest.front() == '-' || rest.front() == '+') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

}  // namespace korvel
