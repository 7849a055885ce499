#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "BrenlowCore/Navigation/NavigationRouter.hpp"
#include "BrenlowCore/Navigation/Navigator.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QSplitter;

namespace brenlow {

/// One pane per route, side by side in route order, on a QSplitter: the first pane is a fixed 200-point column,
/// every other pane is at least 200 points wide and shares the rest. A route keeps its pane while it stays in
/// the list; a new route is resolved through the router. The toolbar of the window follows the left edge of the
/// second pane (its leading inset). Route lists arrive on the main queue. Main thread only.
class SplitViewController final : public QWidget {
public:
    static constexpr int paneThickness = 200;

    SplitViewController(std::shared_ptr<CollectionNavigator> navigator, std::shared_ptr<NavigationRouter> router,
                        QWidget* parent = nullptr);
    ~SplitViewController() override;

    QSplitter* splitView() const { return splitter_; }
    const RouteList& currentRoutes() const { return currentRoutes_; }
    /// The pane of a route, or null.
    QWidget* pane(const AnyRoute& route) const;
    /// The pane whose left edge the toolbar follows.
    std::optional<int> trackedItemIndex() const { return 1; }

    void updateItems(const RouteList& routes);
    void syncToolbarLeading();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makePane(const AnyRoute& route, bool first);

    std::shared_ptr<CollectionNavigator> navigator_;
    std::shared_ptr<NavigationRouter> router_;
    QSplitter* splitter_;
    std::vector<platform::AnyCancellable> cancellables_;
    RouteList currentRoutes_;
    std::unordered_map<AnyRoute, QPointer<QWidget>> routeToItem_;
};

/// A collection navigator, a router and a split controller, with the list edits forwarded to the navigator.
class SplitViewCoordinator {
public:
    SplitViewCoordinator(RouteList routes, const std::function<void(NavigationRouter&)>& registerRoutes);
    ~SplitViewCoordinator();

    void setRoutes(RouteList routes) { navigator->setRoutes(std::move(routes)); }
    void insert(const AnyRoute& route, long index) { navigator->insert(route, index); }
    void replace(long index, const AnyRoute& route) { navigator->replace(index, route); }
    void append(const AnyRoute& route) { navigator->append(route); }
    void remove(long index) { navigator->remove(index); }
    void remove(const AnyRoute& route) { navigator->remove(route); }
    void move(long from, long to) { navigator->move(from, to); }
    void removeAll() { navigator->removeAll(); }

    std::shared_ptr<CollectionNavigator> navigator;
    std::shared_ptr<NavigationRouter> router;
    /// Owned by the coordinator until placed in a widget tree.
    QPointer<SplitViewController> controller;
};

/// The split coordinator in scope for a widget tree (environment value `splitViewCoordinator`).
struct SplitViewCoordinatorKey {
    using Value = SplitViewCoordinator*;
    static Value defaultValue() { return nullptr; }
};

/// A coordinator's split controller placed in a widget tree: it takes all the space it is offered, and each time
/// the view is shown it hands the coordinator's router to `registerRoutes`.
class SplitNavigationView final : public QWidget {
public:
    SplitNavigationView(std::shared_ptr<SplitViewCoordinator> coordinator,
                        std::function<void(NavigationRouter&)> registerRoutes, QWidget* parent = nullptr);

    const std::shared_ptr<SplitViewCoordinator>& coordinator() const { return coordinator_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<SplitViewCoordinator> coordinator_;
    std::function<void(NavigationRouter&)> registerRoutes_;
};

}  // namespace brenlow
