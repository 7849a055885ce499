#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ipc {

/// How a route answers: with one reply, with completion only, or with a sequence of replies that the server
/// finishes.
enum class ReplyKind { single, none, sequence };

inline constexpr std::array<std::pair<ReplyKind, std::string_view>, 3> kReplyKindTable{{
    {ReplyKind::single, "single"},
    {ReplyKind::none, "none"},
    {ReplyKind::sequence, "sequence"},
}};

inline constexpr std::array<ReplyKind, 3> allCases(ReplyKind) {
    return {ReplyKind::single, ReplyKind::none, ReplyKind::sequence};
}

inline constexpr std::string_view rawValue(ReplyKind kind) {
    for (const auto& [value, raw] : kReplyKindTable)
        if (value == kind) return raw;
    return {};
}

inline constexpr std::optional<ReplyKind> replyKindFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kReplyKindTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// A route as both sides know it: its path components and the names of its message and reply types. Client and
/// server compare all of it, so a client built against another version of a route gets a mismatch instead of
/// a body it misreads. An empty type name means "no message" or "no reply".
struct RouteDescriptor {
    std::vector<std::string> path;
    std::string messageType;
    std::string replyType;
    ReplyKind replyKind = ReplyKind::single;

    bool operator==(const RouteDescriptor&) const = default;

    /// The path components joined with "/", for messages and logs.
    std::string pathText() const;
};

}  // namespace platform::ipc
