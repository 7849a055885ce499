#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "BrenlowCore/Navigation/NavigationItem.hpp"
#include "BrenlowCore/Navigation/NavigationRouter.hpp"
#include "BrenlowCore/Navigation/Navigator.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {

class StackNavigationController;

/// Wraps the controller of one stacked route, with the darkening shade laid over it while it is covered.
class StackWrapperViewController final : public QWidget {
public:
    StackWrapperViewController(QWidget* viewController, StackNavigationController* navigationController);

    QWidget* containerView() const { return containerView_; }
    QWidget* viewController() const { return viewController_; }
    StackNavigationController* navigationController() const { return navigationController_; }
    QWidget* shadeView() const;

    /// Fades the shade in (0 to 1, ease-out) or out (1 to 0, ease-in) over 0.35 s.
    void animateShade(bool show);
    /// The shade's opacity now (0 when it is not shown).
    double shadeOpacity() const;
    void removeShade();

    /// The horizontal translation of the wrapper, animated.
    platform::AnimatedValue<double>& translation() { return translation_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    class Shade;
    QWidget* containerView_;
    QWidget* viewController_;
    QPointer<StackNavigationController> navigationController_;
    Shade* shadeView_;
    platform::AnimatedValue<double> translation_;
};

/// Shows the top of a stack of routes: a push slides the new screen in from the right edge over the old one,
/// which recedes by a quarter of the width under a darkening shade; a pop reverses it (0.35 s, ease-out). A
/// route that keeps its position keeps its controller. After every change the navigation item holds the top
/// screen's title (its window title), position and back action; in a window with a toolbar the item is shown
/// as the toolbar's leading content. Route lists reach the controller on the main queue. Main thread only.
class StackNavigationController final : public QWidget {
public:
    static constexpr double duration = 0.35;

    StackNavigationController(std::shared_ptr<RootStackNavigator> navigator, std::shared_ptr<NavigationRouter> router,
                              QWidget* parent = nullptr);
    ~StackNavigationController() override;

    const std::shared_ptr<RootStackNavigator>& navigator() const { return navigator_; }
    const std::shared_ptr<NavigationItem>& navigationItem() const { return navigationItem_; }
    const std::vector<StackWrapperViewController*>& wrappers() const { return wrappers_; }
    std::int64_t animationID() const { return animationID_; }

    /// Brings wrappers, views, animation and navigation item in line with `routes`.
    void update(const RouteList& routes);
    void installNavigationItem();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* event) override;

private:
    std::vector<StackWrapperViewController*> rebuildWrappers(const RouteList& routes);
    void placeTop(StackWrapperViewController* from, StackWrapperViewController* to, bool isPush);
    void animateTransition(StackWrapperViewController* from, StackWrapperViewController* to, bool isPush,
                           std::int64_t animationID);
    void finishTransition(std::int64_t animationID, QPointer<StackWrapperViewController> from,
                          QPointer<StackWrapperViewController> to);
    void updateNavigationItem(StackWrapperViewController* top, long index);
    void detachAllExcept(StackWrapperViewController* keep);
    bool isAttached(StackWrapperViewController* wrapper) const;

    std::shared_ptr<RootStackNavigator> navigator_;
    std::shared_ptr<NavigationRouter> router_;
    std::shared_ptr<NavigationItem> navigationItem_ = std::make_shared<NavigationItem>();
    std::vector<platform::AnyCancellable> cancellables_;
    std::vector<StackWrapperViewController*> wrappers_;
    std::unordered_map<const QWidget*, AnyRoute> vcToRouteHashMap_;
    std::vector<QPointer<StackWrapperViewController>> attached_;
    std::int64_t animationID_ = 0;
    QPointer<QWidget> installedWindow_;
};

/// The navigator of the stack that shows `controller` (a controller the stack wraps directly), or null.
std::shared_ptr<RootStackNavigator> stackNavigator(const QWidget* controller);

/// A router, a stack navigator and a controller, ready to use.
class StackNavigationCoordinator {
public:
    StackNavigationCoordinator(RouteList routes, const std::function<void(NavigationRouter&)>& registerRoutes);

    void push(const AnyRoute& route) { navigator->push(route); }
    void pop() { navigator->pop(); }
    void popToRoot() { navigator->popToRoot(); }

    std::shared_ptr<NavigationRouter> router;
    std::shared_ptr<RootStackNavigator> navigator;
    /// Owned by the coordinator until placed in a widget tree.
    QPointer<StackNavigationController> controller;
    ~StackNavigationCoordinator();
};

}  // namespace brenlow
