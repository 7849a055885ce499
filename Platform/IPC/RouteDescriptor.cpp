/*
 * Joins a route's path components with slashes: "a" and "b" give "a/b".
 */
#include "Platform/IPC/RouteDescriptor.hpp"

namespace platform::ipc {

std::string RouteDescriptor::pathText() const {
    std::string text;
    for (const std::string& component : path) {
        if (!text.empty()) text += '/';
        text += component;
    }
    return text;
}

}  // namespace platform::ipc
