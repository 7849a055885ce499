#pragma once

#include <string>
#include <vector>

namespace korvel::xpc {

// The message type of a route that carries no message, and the reply type of one that answers nothing.
struct NoMessage {
    friend bool operator==(const NoMessage&, const NoMessage&) = default;
};
struct NoReply {
    friend bool operator==(const NoReply&, const NoReply&) = default;
};
// The reply type of a route that answers with a stream of Element replies.
template <class Element>
struct SequenceOf {
    using ElementType = Element;
};

enum class ReplyKind { none, single, sequence };

// What both ends compare: the path and the stable names of the message and reply types (the element type for
// a sequence). An empty name stands for no message or no reply.
struct RouteDescriptor {
    std::vector<std::string> pathComponents;
    std::string messageTypeName;
    std::string replyTypeName;
    ReplyKind replyKind = ReplyKind::none;

    friend bool operator==(const RouteDescriptor&, const RouteDescriptor&) = default;
};

// A route with its C++ message and reply types, for the typed message layer to encode and decode with.
template <class Message, class Reply>
struct Route {
    using MessageType = Message;
    using ReplyType = Reply;

    RouteDescriptor descriptor;
};

}  // namespace korvel::xpc
