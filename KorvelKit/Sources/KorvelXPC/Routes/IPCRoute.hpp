#pragma once

#include <stdexcept>

#include "KorvelXPC/Routes/RouteDefinition.hpp"
#include "Platform/IPC/Route.hpp"

namespace korvel {

// The route table's marker types as the message layer spells them.
template <class T>
struct IPCType {
    using type = T;
};
template <>
struct IPCType<xpc::NoMessage> {
    using type = platform::ipc::NoMessage;
};
template <>
struct IPCType<xpc::NoReply> {
    using type = platform::ipc::NoReply;
};
template <class Element>
struct IPCType<xpc::SequenceOf<Element>> {
    using type = platform::ipc::SequenceOf<Element>;
};

/// A route of the route table as the message layer's typed route, for registering handlers and calling it.
/// Throws std::invalid_argument when the table's names or kind do not fit its types.
template <class Message, class Reply>
platform::ipc::Route<typename IPCType<Message>::type, typename IPCType<Reply>::type> ipcRoute(
    const xpc::Route<Message, Reply>& route) {
    const xpc::RouteDescriptor& descriptor = route.descriptor;
    platform::ipc::Route<typename IPCType<Message>::type, typename IPCType<Reply>::type> converted(
        descriptor.pathComponents, descriptor.messageTypeName, descriptor.replyTypeName);
    const platform::ipc::ReplyKind expected = descriptor.replyKind == xpc::ReplyKind::none   ? platform::ipc::ReplyKind::none
                                              : descriptor.replyKind == xpc::ReplyKind::single ? platform::ipc::ReplyKind::single
                                                                                               : platform::ipc::ReplyKind::sequence;
    if (converted.descriptor().replyKind != expected)
        throw std::invalid_argument("route " + converted.descriptor().pathText() + ": reply kind does not fit its type");
    return converted;
}

}  // namespace korvel
