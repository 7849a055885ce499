/*
 * Builds the text of the message layer's errors from a fixed summary per code and an optional
 * detail.
 */
#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

std::string_view summary(IPCErrorCode code) {
    switch (code) {
    case IPCErrorCode::routeNotRegistered: return "Route not registered";
    case IPCErrorCode::routeMismatch: return "Route message or reply type mismatch";
    case IPCErrorCode::insecure: return "Peer refused (insecure)";
    case IPCErrorCode::connectionInvalid: return "Connection invalid";
    case IPCErrorCode::connectionInterrupted: return "Connection interrupted";
    case IPCErrorCode::cancelled: return "Call cancelled";
    case IPCErrorCode::malformedFrame: return "Malformed frame";
    case IPCErrorCode::encodingFailed: return "Encoding failed";
    case IPCErrorCode::decodingFailed: return "Decoding failed";
    case IPCErrorCode::handlerFailed: return "Route handler failed";
    case IPCErrorCode::misconfigured: return "Endpoint misconfigured";
    case IPCErrorCode::other: return "Message layer failure";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Message layer failure";
}

namespace {
std::string composeText(IPCErrorCode code, const std::string& detail) {
    std::string text(summary(code));
    // An empty detail leaves the summary alone: cancelled then reads "Call cancelled", with no
    // trailing colon.
    if (!detail.empty()) text += ": " + detail;
    return text;
}
}  // namespace

// The base class is initialised first, so composeText() reads detail before it is moved into
// detail_.
IPCError::IPCError(IPCErrorCode code, std::string detail)
    : std::runtime_error(composeText(code, detail)), code_(code), detail_(std::move(detail)) {}

}  // namespace platform::ipc
