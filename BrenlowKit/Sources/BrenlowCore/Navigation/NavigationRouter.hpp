#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <QWidget>

#include "BrenlowCore/Navigation/AnyRoute.hpp"

namespace brenlow {

/// Turns a route into the widget that shows it. Each route type registers one destination, either a view (a
/// widget that is the screen's content) or a view controller (a widget that owns a whole screen); resolution
/// looks the route up by the exact type of its value and builds a new widget every time (the builder decides
/// whether it reuses one). The caller owns what it gets. Main thread only; every container owns its router.
class NavigationRouter {
public:
    using Builder = std::function<QWidget*(const AnyRoute&)>;
    struct Destination {
        enum class Kind { view, viewController };
        Kind kind = Kind::view;
        Builder build;
    };
    /// Selects the view-controller form of navigationDestination.
    struct ViewControllerForm {};
    static constexpr ViewControllerForm viewControllerForm{};

    NavigationRouter();
    virtual ~NavigationRouter() = default;
    NavigationRouter(const NavigationRouter&) = delete;
    NavigationRouter& operator=(const NavigationRouter&) = delete;

    /// Registers a view destination for `Route`, replacing whatever that type had. Returns the router.
    template <class Route, class F>
    NavigationRouter& navigationDestination(F builder) {
        store(typeid(Route), {Destination::Kind::view, typed<Route>(std::move(builder))});
        return *this;
    }
    /// Registers a view-controller destination for `Route`, replacing whatever that type had.
    template <class Route, class F>
    NavigationRouter& navigationDestination(ViewControllerForm, F builder) {
        store(typeid(Route), {Destination::Kind::viewController, typed<Route>(std::move(builder))});
        return *this;
    }

    /// The route's view: a view controller is wrapped (ViewControllerWrapper); an unregistered route gives an
    /// empty widget. Never null.
    QWidget* view(const AnyRoute& route) const;
    /// The route's view controller: a view is hosted (HostingController); an unregistered route gives an empty
    /// controller. Never null.
    QWidget* viewController(const AnyRoute& route) const;

    bool hasDestination(std::type_index type) const { return factories_.count(type) != 0; }

private:
    template <class Route, class F>
    static Builder typed(F builder) {
        return [builder = std::move(builder)](const AnyRoute& route) -> QWidget* {
            const Route* value = route.as<Route>();
            if (!value) routeTypeMismatch(typeid(Route), route.typeInfo());
            return builder(*value);
        };
    }
    [[noreturn]] static void routeTypeMismatch(const std::type_info& expected, const std::type_info& actual);
    void store(const std::type_info& type, Destination destination);

    std::unordered_map<std::type_index, Destination> factories_;
};

/// A view that shows exactly the controller it was given (the router's wrapping of a controller as a view).
class ViewControllerWrapper final : public QWidget {
public:
    explicit ViewControllerWrapper(QWidget* controller, QWidget* parent = nullptr);
    QWidget* controller() const { return controller_; }

private:
    QWidget* controller_;
};

/// A controller hosting a view (the router's wrapping of a view as a controller). Containers that do not want
/// the view to drive their size look for this type.
class HostingController final : public QWidget {
public:
    explicit HostingController(QWidget* rootView, QWidget* parent = nullptr);
    QWidget* rootView() const { return rootView_; }

private:
    QWidget* rootView_;
};

/// The router in scope for a widget tree (environment value `navigationRouter`).
struct NavigationRouterKey {
    using Value = NavigationRouter*;
    static Value defaultValue() { return nullptr; }
};

/// Registers a view destination on the router in `view`'s environment each time `view` is shown; nothing
/// without a router. The registration stays after the view goes away.
template <class Route, class F>
void routerDestination(QWidget* view, F builder);

}  // namespace brenlow

#include "BrenlowCore/Navigation/RouterDestination.inl"
