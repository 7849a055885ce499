#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/IPC/RouteDescriptor.hpp"

namespace platform::ipc {

/// The message type of a route that takes no message.
struct NoMessage {
    bool operator==(const NoMessage&) const = default;
};
/// The reply type of a route that answers with completion only.
struct NoReply {
    bool operator==(const NoReply&) const = default;
};
/// The reply type of a route that answers with a sequence of `Element` replies.
template <class Element>
struct SequenceOf {
    using element_type = Element;
};

template <class T>
struct IsSequence : std::false_type {};
template <class Element>
struct IsSequence<SequenceOf<Element>> : std::true_type {};

/// A route with its message and reply types. The types travel in their keyed coding (to_json / from_json);
/// their names, given here, are what both sides compare.
template <class Message, class Reply>
class Route {
public:
    using message_type = Message;
    using reply_type = Reply;

    /// `messageType` names Message and must be empty for NoMessage; `replyType` names the reply (the element
    /// of a sequence) and must be empty for NoReply. Throws std::invalid_argument otherwise, or for an empty path.
    Route(std::vector<std::string> path, std::string messageType = {}, std::string replyType = {}) {
        if (path.empty()) throw std::invalid_argument("a route needs at least one path component");
        for (const std::string& component : path)
            if (component.empty()) throw std::invalid_argument("a route's path components must not be empty");
        if (std::is_same_v<Message, NoMessage> != messageType.empty())
            throw std::invalid_argument("route " + descriptorPath(path) + ": message type name does not fit");
        if (std::is_same_v<Reply, NoReply> != replyType.empty())
            throw std::invalid_argument("route " + descriptorPath(path) + ": reply type name does not fit");
        descriptor_.path = std::move(path);
        descriptor_.messageType = std::move(messageType);
        descriptor_.replyType = std::move(replyType);
        descriptor_.replyKind = std::is_same_v<Reply, NoReply> ? ReplyKind::none
                                : IsSequence<Reply>::value     ? ReplyKind::sequence
                                                               : ReplyKind::single;
    }

    const RouteDescriptor& descriptor() const { return descriptor_; }

private:
    static std::string descriptorPath(const std::vector<std::string>& path) {
        RouteDescriptor descriptor;
        descriptor.path = path;
        return descriptor.pathText();
    }

    RouteDescriptor descriptor_;
};

}  // namespace platform::ipc
