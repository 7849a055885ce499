#pragma once

#include <functional>
#include <memory>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetController.hpp"

namespace brenlow {

/// A router, a queue navigator and a sheet controller for one host.
class SheetCoordinator {
public:
    /// Creates the router, then the queue with `routes`, calls `registerRoutes` with the router, then creates the
    /// controller.
    static std::unique_ptr<SheetCoordinator> make(QWidget* host, RouteList routes = {},
                                                  const std::function<void(NavigationRouter&)>& registerRoutes = {});

    /// Queues a route (no duplicate is queued).
    void show(const AnyRoute& route) { navigator->push(route); }
    /// Drops the first queued route.
    void dismissCurrent() { navigator->popFirst(); }
    /// Removes every queued route equal to `route`, in one change.
    void dismiss(const AnyRoute& route) { navigator->remove(route); }
    void dismissAll() { navigator->removeAll(); }

    std::shared_ptr<NavigationRouter> router;
    std::shared_ptr<QueueNavigator> navigator;
    std::unique_ptr<SheetController> controller;
};

}  // namespace brenlow
