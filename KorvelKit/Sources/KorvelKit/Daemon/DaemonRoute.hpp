#pragma once

#include <stdexcept>

#include "KorvelXPC/Routes/RouteDefinition.hpp"
#include "Platform/IPC/Route.hpp"

namespace korvel {

// The route table's marker types as the message layer spells them.
template <class T>
struct DaemonRouteType {
    using type = T;
};
template <>
struct DaemonRouteType<xpc::NoMessage> {
    using type = platform::ipc::NoMessage;
};
template <>
struct DaemonRouteType<xpc::NoReply> {
    using type = platform::ipc::NoReply;
};
template <class Element>
struct DaemonRouteType<xpc::SequenceOf<Element>> {
    using type = platform::ipc::SequenceOf<Element>;
};

template <class Message, class Reply>
using DaemonIPCRoute =
    platform::ipc::Route<typename DaemonRouteType<Message>::type, typename DaemonRouteType<Reply>::type>;

/// A route of the shared route table as the message layer's typed route, for calling it from the programs.
template <class Message, class Reply>
DaemonIPCRoute<Message, Reply> clientRoute(const xpc::Route<Message, Reply>& route) {
    return DaemonIPCRoute<Message, Reply>(route.descriptor.pathComponents, route.descriptor.messageTypeName,
                                          route.descriptor.replyTypeName);
}

}  // namespace korvel
