#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/IPC/IPCError.hpp"
#include "Platform/IPC/RouteDescriptor.hpp"

namespace platform::ipc {

/// Version of the envelope below, sent in the server's greeting.
inline constexpr std::uint64_t kWireProtocolVersion = 1;

/// One call, client to server: {"id", "route": [components], "message", "reply", "kind", "body"}; "body" is
/// absent for a route without message.
struct WireRequest {
    std::uint64_t id = 0;
    RouteDescriptor route;
    std::optional<nlohmann::json> body;

    bool operator==(const WireRequest&) const = default;

    nlohmann::json toJson() const;
    /// Throws IPCError(malformedFrame) for anything but the exact shape above.
    static WireRequest fromJson(const nlohmann::json& value);
};

/// What a server sends: the greeting after the peer check ("hello"), a single reply, an item of a sequence, the
/// end of a sequence or the completion of a route without reply ("end"), or an error.
enum class WireResponseType { hello, reply, item, end, error };

inline constexpr std::array<std::pair<WireResponseType, std::string_view>, 5> kWireResponseTypeTable{{
    {WireResponseType::hello, "hello"},
    {WireResponseType::reply, "reply"},
    {WireResponseType::item, "item"},
    {WireResponseType::end, "end"},
    {WireResponseType::error, "error"},
}};

inline constexpr std::string_view rawValue(WireResponseType type) {
    for (const auto& [value, raw] : kWireResponseTypeTable)
        if (value == type) return raw;
    return {};
}

inline constexpr std::optional<WireResponseType> wireResponseTypeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kWireResponseTypeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// One frame server to client: {"id", "type", and "body" (reply, item), "code" + "description" (error) or
/// "protocol" (hello)}. The greeting and a refusal carry id 0.
struct WireResponse {
    std::uint64_t id = 0;
    WireResponseType type = WireResponseType::end;
    std::optional<nlohmann::json> body;
    std::optional<IPCErrorCode> errorCode;
    std::string errorDescription;
    std::uint64_t protocol = 0;

    bool operator==(const WireResponse&) const = default;

    static WireResponse hello();
    static WireResponse failure(std::uint64_t id, const IPCError& error);

    nlohmann::json toJson() const&;
    /// The same envelope, with the body moved into it rather than copied.
    nlohmann::json toJson() &&;
    /// Throws IPCError(malformedFrame) for anything but the shapes above. An error code this version does not
    /// know reads as IPCErrorCode::other.
    static WireResponse fromJson(const nlohmann::json& value);
    /// The same, with the body moved out of `value` rather than copied.
    static WireResponse fromJson(nlohmann::json&& value);
    /// The error a failure frame stands for.
    IPCError error() const;
};

}  // namespace platform::ipc
