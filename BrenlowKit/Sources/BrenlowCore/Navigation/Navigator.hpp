#pragma once

#include <optional>
#include <vector>

#include "BrenlowCore/Navigation/AnyRoute.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"

namespace brenlow {

using RouteList = std::vector<AnyRoute>;

/// The observable model of one navigation container: an ordered list of routes. Every change of the list is
/// one notification (will-change, then the new list on routesPublisher(), which also gives a new subscriber the
/// current list at once). Main thread only.
class Navigator : public platform::ObservableObject {
public:
    explicit Navigator(RouteList routes = {}) : routes_(std::move(routes), &objectWillChange()) {}

    const RouteList& routes() const { return routes_.get(); }
    platform::Publisher<RouteList> routesPublisher() const { return routes_.publisher(); }
    /// Replaces the list in one change (the base form, without a container's rules).
    void assignRoutes(RouteList routes) { routes_.set(std::move(routes)); }

protected:
    void publish(RouteList routes) { routes_.set(std::move(routes)); }

private:
    platform::Published<RouteList> routes_;
};

/// A queue of sheets: the first route is the sheet on screen.
class QueueNavigator final : public Navigator {
public:
    using Navigator::Navigator;

    /// Appends the route unless an equal one is queued (then nothing, not even a notification).
    void push(const AnyRoute& route);
    /// Appends, in one change, each route that had no equal in the list before the call (published even when
    /// nothing was appended).
    void push(const RouteList& routes);
    /// Removes and returns the first route; nothing (and no notification) on an empty queue.
    std::optional<AnyRoute> popFirst();
    std::optional<AnyRoute> first() const;
    /// Removes every route equal to `route`, in one change (published even when nothing matched).
    void remove(const AnyRoute& route);
    void removeAll();
    void setRoutes(RouteList routes) { publish(std::move(routes)); }
};

/// A stack: the first route is the root, the last is on top. The stack operations never empty it.
class RootStackNavigator final : public Navigator {
public:
    using Navigator::Navigator;
    explicit RootStackNavigator(AnyRoute root) : Navigator(RouteList{std::move(root)}) {}

    void push(const AnyRoute& route);
    /// Removes the top route when more than one is stacked; otherwise nothing.
    void pop();
    /// Pops to the upper occurrence of `route`; nothing when it is not stacked or already on top.
    void popTo(const AnyRoute& route);
    /// Keeps only the root (published even when only the root was stacked); nothing on an empty stack.
    void popToRoot();
    /// Replaces the list; an empty list is ignored.
    void setRoutes(RouteList routes);
    /// Replaces the root; on an empty stack the list becomes the route alone.
    void setRoot(const AnyRoute& route);
    /// The root; absent only for a stack emptied through assignRoutes.
    std::optional<AnyRoute> root() const;
    /// The top route: the current one at once, then each new top (repeats are not emitted again).
    platform::Publisher<AnyRoute> currentRoute() const;
};

/// A list edited by index, one route per pane.
class CollectionNavigator final : public Navigator {
public:
    using Navigator::Navigator;

    void setRoutes(RouteList routes) { publish(std::move(routes)); }
    /// Inserts at an index in 0...count (count appends); any other index changes nothing.
    void insert(const AnyRoute& route, long index);
    void append(const AnyRoute& route);
    void replace(long index, const AnyRoute& route);
    void remove(long index);
    /// Removes every route equal to `route` (published even when nothing matched).
    void remove(const AnyRoute& route);
    /// Moves the route at `from` so that it ends at `to` (both in 0...count - 1); two changes: the list without
    /// it, then the list with it inserted.
    void move(long from, long to);
    void removeAll() { publish({}); }
};

}  // namespace brenlow
