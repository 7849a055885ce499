/*
 * Edits the route lists of a queue, a stack and an indexed collection. Edits are made on a
 * separate list, never on the one routes() refers to, and publish() then puts the whole result in
 * place. Calls with an index out of range return before publishing, as do pop() and popFirst()
 * when there is nothing to take. Equality of routes decides what counts as a repeat or a match.
 */
#include "BrenlowCore/Navigation/Navigator.hpp"

#include <algorithm>

namespace brenlow {

namespace {
bool contains(const RouteList& list, const AnyRoute& route) {
    return std::find(list.begin(), list.end(), route) != list.end();
}
RouteList without(RouteList list, const AnyRoute& route) {
    list.erase(std::remove(list.begin(), list.end(), route), list.end());
    return list;
}
}  // namespace

void QueueNavigator::push(const AnyRoute& route) {
    if (contains(routes(), route)) return;
    RouteList list = routes();
    list.push_back(route);
    publish(std::move(list));
}

void QueueNavigator::push(const RouteList& added) {
    RouteList list = routes();
    // Repeats are judged against the list as it was, not against routes added in this call:
    // pushing B, B, A onto [A] gives [A, B, B].
    const RouteList before = list;
    for (const auto& route : added)
        if (!contains(before, route)) list.push_back(route);
    publish(std::move(list));
}

std::optional<AnyRoute> QueueNavigator::popFirst() {
    if (routes().empty()) return std::nullopt;
    RouteList list = routes();
    AnyRoute first = list.front();
    list.erase(list.begin());
    publish(std::move(list));
    return first;
}

std::optional<AnyRoute> QueueNavigator::first() const {
    if (routes().empty()) return std::nullopt;
    return routes().front();
}

void QueueNavigator::remove(const AnyRoute& route) { publish(without(routes(), route)); }

void QueueNavigator::removeAll() { publish({}); }

void RootStackNavigator::push(const AnyRoute& route) {
    RouteList list = routes();
    list.push_back(route);
    publish(std::move(list));
}

void RootStackNavigator::pop() {
    if (routes().size() <= 1) return;
    RouteList list = routes();
    list.pop_back();
    publish(std::move(list));
}

void RootStackNavigator::popTo(const AnyRoute& route) {
    const RouteList& list = routes();
    // The search runs from the top: in [A, B, A, C], popping to A finds the one at 2, and base()
    // points just past it, so [A, B, A] stays.
    auto found = std::find(list.rbegin(), list.rend(), route);
    if (found == list.rend() || found == list.rbegin()) return;
    // list refers to the published routes, so the kept part is copied into a new list before
    // publish() replaces them.
    publish(RouteList(list.begin(), found.base()));
}

void RootStackNavigator::popToRoot() {
    if (routes().empty()) return;
    publish(RouteList{routes().front()});
}

void RootStackNavigator::setRoutes(RouteList list) {
    if (list.empty()) return;
    publish(std::move(list));
}

void RootStackNavigator::setRoot(const AnyRoute& route) {
    RouteList list = routes();
    if (list.empty()) list.push_back(route);
    else list.front() = route;
    publish(std::move(list));
}

std::optional<AnyRoute> RootStackNavigator::root() const {
    if (routes().empty()) return std::nullopt;
    return routes().front();
}

// The filter keeps back() off an empty list. Emptying the stack therefore emits nothing, and
// refilling it with the same top as before emits nothing either.
platform::Publisher<AnyRoute> RootStackNavigator::currentRoute() const {
    return routesPublisher()
        .filter([](const RouteList& list) { return !list.empty(); })
        .map([](const RouteList& list) { return list.back(); })
        .removeDuplicates();
}

void CollectionNavigator::insert(const AnyRoute& route, long index) {
    // The signed count lets a negative index be compared as such instead of wrapping to a large
    // one.
    const long count = static_cast<long>(routes().size());
    if (index < 0 || index > count) return;
    RouteList list = routes();
    list.insert(list.begin() + index, route);
    publish(std::move(list));
}

void CollectionNavigator::append(const AnyRoute& route) {
    RouteList list = routes();
    list.push_back(route);
    publish(std::move(list));
}

void CollectionNavigator::replace(long index, const AnyRoute& route) {
    if (index < 0 || index >= static_cast<long>(routes().size())) return;
    RouteList list = routes();
    list[static_cast<std::size_t>(index)] = route;
    publish(std::move(list));
}

void CollectionNavigator::remove(long index) {
    if (index < 0 || index >= static_cast<long>(routes().size())) return;
    RouteList list = routes();
    list.erase(list.begin() + index);
    publish(std::move(list));
}

void CollectionNavigator::remove(const AnyRoute& route) { publish(without(routes(), route)); }

// The target is a place in the final list. Moving 0 to 2 in [A, B, C] publishes [B, C], then [B,
// C, A]; after the erase 2 is the end, still a valid insertion point. Equal indices also publish
// twice.
void CollectionNavigator::move(long from, long to) {
    const long count = static_cast<long>(routes().size());
    if (from < 0 || from >= count || to < 0 || to >= count) return;
    RouteList list = routes();
    AnyRoute moved = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    publish(list);
    list.insert(list.begin() + to, moved);
    publish(std::move(list));
}

}  // namespace brenlow
