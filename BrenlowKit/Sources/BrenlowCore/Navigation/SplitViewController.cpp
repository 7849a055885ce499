/*
 * Lays out one pane per distinct route in a horizontal splitter and keeps the window toolbar's
 * leading inset at the left edge of the second pane. A route list from the navigator hops to the
 * main queue and reaches updateItems, which drops the panes of routes that left, keeps those that
 * stay and asks the router for the rest. routeToItem_ carries the panes from one update to the
 * next. Splitter drags, resizes, shows and pane moves all end in syncToolbarLeading. The
 * coordinator creates the controller without a parent, and SplitNavigationView places it in a
 * widget tree.
 */
#include "BrenlowCore/Navigation/SplitViewController.hpp"

#include <algorithm>

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "BrenlowCore/Bridges/WindowBridges.hpp"
#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

SplitViewController::SplitViewController(std::shared_ptr<CollectionNavigator> navigator,
                                         std::shared_ptr<NavigationRouter> router, QWidget* parent)
    : QWidget(parent), navigator_(std::move(navigator)), router_(std::move(router)), splitter_(new QSplitter(this)) {
    splitter_->setOrientation(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { syncToolbarLeading(); });
    QPointer<SplitViewController> weak(this);
    cancellables_.push_back(navigator_->routesPublisher().sink([weak](const RouteList& routes) {
        platform::DispatchQueue::main().async([weak, routes] {
            if (weak) weak->updateItems(routes);
        });
    }));
}

SplitViewController::~SplitViewController() { cancellables_.clear(); }

// The map holds guarded pointers, so a pane destroyed elsewhere also yields null, although its
// route is still listed.
QWidget* SplitViewController::pane(const AnyRoute& route) const {
    auto it = routeToItem_.find(route);
    return it == routeToItem_.end() ? nullptr : it->second.data();
}

QWidget* SplitViewController::makePane(const AnyRoute& route, bool first) {
    QWidget* controller = router_->viewController(route);
    // Hosted content does not drive the pane's size.
    if (dynamic_cast<HostingController*>(controller))
        controller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    else
        controller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // An equal minimum and maximum pin the first pane at 200; later panes get just the lower
    // bound.
    controller->setMinimumWidth(paneThickness);
    if (first) controller->setMaximumWidth(paneThickness);
    // Panes move when the split lays out; the toolbar follows the second one.
    controller->installEventFilter(this);
    return controller;
}

void SplitViewController::updateItems(const RouteList& incoming) {
    // The raw list is compared, duplicates included. Going from [A, A] to [A] passes this check,
    // but both reduce to [A] and no pane changes.
    if (incoming == currentRoutes_) return;
    currentRoutes_ = incoming;
    // One route, one pane: a route listed twice shows once, at its first place.
    RouteList routes;
    for (const auto& route : incoming)
        if (std::find(routes.begin(), routes.end(), route) == routes.end()) routes.push_back(route);

    for (auto it = routeToItem_.begin(); it != routeToItem_.end();) {
        if (std::find(routes.begin(), routes.end(), it->first) == routes.end()) {
            if (it->second) {
                it->second->hide();
                // Unparenting takes the pane out of the splitter at once, so the counts and
                // indexes used below are right, while the deletion itself waits for the event
                // loop.
                it->second->setParent(nullptr);
                it->second->deleteLater();
            }
            it = routeToItem_.erase(it);
        } else {
            ++it;
        }
    }
    // Places are settled from left to right, and inserting a widget the splitter already holds
    // moves it. From [A, B, C] to [C, A, B], C is moved to 0, after which A and B already stand at
    // 1 and 2.
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const int index = static_cast<int>(i);
        auto it = routeToItem_.find(routes[i]);
        if (it != routeToItem_.end() && it->second) {
            if (index < splitter_->count() && splitter_->widget(index) != it->second)
                splitter_->insertWidget(index, it->second);
            continue;
        }
        // Reached for a new route and also for a known one whose pane was destroyed; the map entry
        // is then overwritten.
        QWidget* pane = makePane(routes[i], i == 0);
        splitter_->insertWidget(std::min(index, splitter_->count()), pane);
        splitter_->setCollapsible(splitter_->indexOf(pane), false);
        // Extra width goes to the panes with factor 1, not to the first column.
        splitter_->setStretchFactor(splitter_->indexOf(pane), i == 0 ? 0 : 1);
        routeToItem_[routes[i]] = pane;
    }
    syncToolbarLeading();
}

// Leaves the inset as it was when the window has no toolbar or there are fewer than two panes.
// With the controller at the window's left edge, a 200 wide first pane and the 1 wide handle give
// 201.
void SplitViewController::syncToolbarLeading() {
    Toolbar* toolbar = attachedToolbar(window());
    const auto tracked = trackedItemIndex();
    if (!toolbar || !tracked || *tracked >= splitter_->count()) return;
    QWidget* second = splitter_->widget(*tracked);
    // The splitter fills this controller; the toolbar spans the window, so the edge is taken in window terms.
    const int x = second->mapTo(window(), QPoint(0, 0)).x();
    toolbar->model().leading = static_cast<double>(x);
}

void SplitViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncToolbarLeading();
}

// The filter sits on the panes made here, but the position is checked when the event arrives, so a
// reorder needs no reinstalling. The count check comes first because widget(1) is null with a
// single pane.
bool SplitViewController::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && splitter_->count() > 1 &&
        watched == splitter_->widget(1))
        syncToolbarLeading();
    return QWidget::eventFilter(watched, event);
}

void SplitViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Earlier calls may have run before the controller was in its window, and so found no toolbar
    // or measured against another widget.
    syncToolbarLeading();
}

SplitViewCoordinator::SplitViewCoordinator(RouteList routes, const std::function<void(NavigationRouter&)>& registerRoutes)
    : navigator(std::make_shared<CollectionNavigator>(std::move(routes))), router(std::make_shared<NavigationRouter>()) {
    if (registerRoutes) registerRoutes(*router);
    controller = new SplitViewController(navigator, router);
}

SplitViewCoordinator::~SplitViewCoordinator() {
    // The guarded pointer is null if a widget tree has already deleted the controller, and a
    // parent means the tree will do so. Deleting in either case would free it twice.
    if (controller && !controller->parentWidget()) delete controller.data();
}

SplitNavigationView::SplitNavigationView(std::shared_ptr<SplitViewCoordinator> coordinator,
                                         std::function<void(NavigationRouter&)> registerRoutes, QWidget* parent)
    : QWidget(parent), coordinator_(std::move(coordinator)), registerRoutes_(std::move(registerRoutes)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (coordinator_ && coordinator_->controller) layout->addWidget(wrapViewController(coordinator_->controller, true));
}

void SplitNavigationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This runs on the same router at each show, so the callback must tolerate being repeated.
    if (registerRoutes_ && coordinator_ && coordinator_->router) registerRoutes_(*coordinator_->router);
}

}  // namespace brenlow
