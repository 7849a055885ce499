/*
 * Turns request and response envelopes into JSON values and back. Reading goes through small
 * checked getters that throw malformedFrame, so a caller gets a whole object or an exception, not
 * a half-filled one. Keys that are not asked for are ignored. A response carries just the fields
 * of its type, and its body, which can be large, is moved when the caller hands over an rvalue.
 */
#include "Platform/IPC/WireMessage.hpp"

namespace platform::ipc {

namespace {

using Json = nlohmann::json;

// Does not return, so the code after a failed check may rely on what was checked, as the
// dereferences of found and kind do.
[[noreturn]] void malformed(const std::string& what) {
    throw IPCError(IPCErrorCode::malformedFrame, what);
}

// The reference points into the given object and is valid only as long as that object is. A key
// holding null counts as present.
const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) malformed(std::string("missing \"") + key + "\"");
    return *found;
}

std::uint64_t unsignedMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    // Tests the stored kind of number, not its value: 3 parsed from text passes, while -1, 3.0 and
    // "3" do not. A C++ int counts as signed even when positive, so writers must store an unsigned
    // type, as toJson does with id.
    if (!value.is_number_unsigned()) malformed(std::string("\"") + key + "\" is not an unsigned integer");
    return value.get<std::uint64_t>();
}

std::string stringMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string()) malformed(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

}  // namespace

Json WireRequest::toJson() const {
    Json value = {{"id", id},
                  {"route", route.path},
                  {"message", route.messageType},
                  {"reply", route.replyType},
                  {"kind", std::string(rawValue(route.replyKind))}};
    if (body) value["body"] = *body;
    return value;
}

WireRequest WireRequest::fromJson(const Json& value) {
    if (!value.is_object()) malformed("request is not a map");
    WireRequest request;
    request.id = unsignedMember(value, "id");
    const Json& path = member(value, "route");
    if (!path.is_array() || path.empty()) malformed("\"route\" is not a list of path components");
    for (const Json& component : path) {
        // The order matters: get_ref reads the text without a copy but throws the library's own
        // exception for another type, so is_string has to come first. For ["stats", ""] the second
        // component is refused.
        if (!component.is_string() || component.get_ref<const std::string&>().empty())
            malformed("\"route\" holds a component that is not a non-empty text");
        request.route.path.push_back(component.get<std::string>());
    }
    request.route.messageType = stringMember(value, "message");
    request.route.replyType = stringMember(value, "reply");
    const std::optional<ReplyKind> kind = replyKindFromRawValue(stringMember(value, "kind"));
    // An unknown kind is refused, whereas an unknown error code in a response is accepted as
    // other.
    if (!kind) malformed("\"kind\" is not a reply kind");
    request.route.replyKind = *kind;
    // Uses find and not member, because a request without a body is valid.
    if (const auto body = value.find("body"); body != value.end()) request.body = *body;
    return request;
}

WireResponse WireResponse::hello() {
    WireResponse response;
    response.type = WireResponseType::hello;
    response.protocol = kWireProtocolVersion;
    return response;
}

WireResponse WireResponse::failure(std::uint64_t id, const IPCError& error) {
    WireResponse response;
    response.id = id;
    response.type = WireResponseType::error;
    response.errorCode = error.code();
    response.errorDescription = error.detail();
    return response;
}

// Copies the response and lets the rvalue overload do the work, so both share one switch. Without
// std::move the call would pick this overload again and recurse without end.
Json WireResponse::toJson() const& {
    WireResponse copy = *this;
    return std::move(copy).toJson();
}

Json WireResponse::toJson() && {
    Json value = {{"id", id}, {"type", std::string(rawValue(type))}};
    switch (type) {
    case WireResponseType::hello: value["protocol"] = protocol; break;
    case WireResponseType::reply:
    // A missing body is written as null, so that the key is there when fromJson asks for it.
    case WireResponseType::item: value["body"] = body ? std::move(*body) : Json(); break;
    case WireResponseType::error:
        value["code"] = std::string(rawValue(errorCode.value_or(IPCErrorCode::other)));
        value["description"] = errorDescription;
        break;
    case WireResponseType::end: break;
    }
    return value;
}

WireResponse WireResponse::fromJson(const Json& value) {
    // The copy is what loses its body to the move; the caller's value stays as it was.
    Json copy = value;
    return fromJson(std::move(copy));
}

WireResponse WireResponse::fromJson(Json&& value) {
    if (!value.is_object()) malformed("response is not a map");
    WireResponse response;
    response.id = unsignedMember(value, "id");
    const std::optional<WireResponseType> type = wireResponseTypeFromRawValue(stringMember(value, "type"));
    if (!type) malformed("\"type\" is not a response type");
    response.type = *type;
    switch (response.type) {
    case WireResponseType::hello: response.protocol = unsignedMember(value, "protocol"); break;
    case WireResponseType::reply:
    case WireResponseType::item: {
        // The body is most of a frame (a batch, a catalogue): taken over, not copied.
        member(value, "body");
        // On a value that is not const, operator[] would insert null for a missing key. The member
        // call above throws first, so an absent body is refused instead of read as null.
        response.body = std::move(value["body"]);
        break;
    }
    case WireResponseType::error:
        // Only an unknown text becomes other; a code that is missing or not a text is still
        // malformed.
        response.errorCode = ipcErrorCodeFromRawValue(stringMember(value, "code")).value_or(IPCErrorCode::other);
        response.errorDescription = stringMember(value, "description");
        break;
    case WireResponseType::end: break;
    }
    return response;
}

IPCError WireResponse::error() const {
    return IPCError(errorCode.value_or(IPCErrorCode::other), errorDescription);
}

}  // namespace platform::ipc
