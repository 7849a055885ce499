#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform::ipc {

/// What went wrong with a call or an endpoint. The client-side kinds (route missing, type mismatch, insecure
/// peer, invalid or interrupted connection, cancellation) are kept apart because callers treat them differently:
/// a mismatch or an insecure peer means "not the expected daemon", the connection kinds mean "try again later".
enum class IPCErrorCode {
    routeNotRegistered,     // the server has no route with that path
    routeMismatch,          // the route exists but its message or reply types differ
    insecure,               // a peer failed the other side's requirement
    connectionInvalid,      // no connection could be made (nobody listening, no socket)
    connectionInterrupted,  // the connection broke before the call was complete
    cancelled,              // the caller cancelled the call
    malformedFrame,         // a frame was too large or its body was not valid CBOR
    encodingFailed,         // a value could not be encoded
    decodingFailed,         // a message or reply did not decode as its type
    handlerFailed,          // the route's handler threw; the detail is its error's text
    misconfigured,          // an endpoint or requirement cannot be set up as asked
    other,
};

inline constexpr std::array<std::pair<IPCErrorCode, std::string_view>, 12> kIPCErrorCodeTable{{
    {IPCErrorCode::routeNotRegistered, "routeNotRegistered"},
    {IPCErrorCode::routeMismatch, "routeMismatch"},
    {IPCErrorCode::insecure, "insecure"},
    {IPCErrorCode::connectionInvalid, "connectionInvalid"},
    {IPCErrorCode::connectionInterrupted, "connectionInterrupted"},
    {IPCErrorCode::cancelled, "cancelled"},
    {IPCErrorCode::malformedFrame, "malformedFrame"},
    {IPCErrorCode::encodingFailed, "encodingFailed"},
    {IPCErrorCode::decodingFailed, "decodingFailed"},
    {IPCErrorCode::handlerFailed, "handlerFailed"},
    {IPCErrorCode::misconfigured, "misconfigured"},
    {IPCErrorCode::other, "other"},
}};

inline constexpr std::array<IPCErrorCode, 12> allCases(IPCErrorCode) {
    std::array<IPCErrorCode, 12> cases{};
    for (std::size_t i = 0; i < kIPCErrorCodeTable.size(); ++i) cases[i] = kIPCErrorCodeTable[i].first;
    return cases;
}

inline constexpr std::string_view rawValue(IPCErrorCode code) {
    for (const auto& [value, raw] : kIPCErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<IPCErrorCode> ipcErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kIPCErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

/// The readable summary of a code, the first half of every IPCError's text.
std::string_view summary(IPCErrorCode code);

/// The error of the message layer: a code and a detail naming what failed. what() is the code's summary,
/// ": " and the detail, for example "Peer refused (insecure): /usr/bin/env is not an accepted executable".
class IPCError : public std::runtime_error {
public:
    IPCError(IPCErrorCode code, std::string detail);
    IPCErrorCode code() const { return code_; }
    const std::string& detail() const { return detail_; }

private:
    IPCErrorCode code_;
    std::string detail_;
};

}  // namespace platform::ipc
