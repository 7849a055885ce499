/*
 * Puts the front route of a queue on screen as a single sheet over a host widget, and pops that
 * route when the user ends the sheet. A queue change is reduced to its front route, hops to the
 * main dispatch queue and reaches handleRouteChange, which presents or dismisses. While the host's
 * window is hidden the route waits in pendingRoute_, and the event filter on the host retries once
 * the window shows. A pop changes the front, so the next sheet arrives along the same path and not
 * by a direct call. The coordinator factory at the end wires router, queue and controller
 * together.
 */
#include "BrenlowCore/Navigation/Presentation/Sheet/SheetController.hpp"

#include <QDialog>
#include <QEvent>
#include <QWidget>

#include "BrenlowCore/Navigation/Presentation/Sheet/SheetCoordinator.hpp"
#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

namespace {
std::string describe(const std::optional<AnyRoute>& route) {
    return route ? "Optional(" + route->description() + ")" : "nil";
}
// Qt sizes are whole numbers, so the decimals are plain text: 400 x 300 is logged as "(400.0,
// 300.0)".
std::string describe(QSize size) {
    return "(" + std::to_string(size.width()) + ".0, " + std::to_string(size.height()) + ".0)";
}
}  // namespace

SheetController::SheetController(QWidget* host, std::shared_ptr<QueueNavigator> navigator,
                                 std::shared_ptr<NavigationRouter> router)
    : host_(host), navigator_(std::move(navigator)), router_(std::move(router)) {
    AppLogger::setIcon("\U0001F4C3");
    AppLogger::debug("Initialized");
    observeHostWindowChanges(host);
    QPointer<SheetController> weak(this);
    // Only a change of the front route gets through: going from [A, B] to [A, C] yields A twice,
    // the second is filtered, and the open sheet is not rebuilt. An empty queue becomes nullopt,
    // which handleRouteChange takes as the signal to dismiss.
    cancellables_.push_back(navigator_->routesPublisher()
                                .map([](const RouteList& list) -> std::optional<AnyRoute> {
                                    if (list.empty()) return std::nullopt;
                                    return list.front();
                                })
                                .removeDuplicates()
                                .sink([weak](const std::optional<AnyRoute>& first) {
                                    // The work runs later, so a pop made in handleSheetDismissal
                                    // does not build the next sheet inside that call. The
                                    // controller may be gone by then, hence the weak pointer.
                                    platform::DispatchQueue::main().async([weak, first] {
                                        if (weak) weak->handleRouteChange(first);
                                    });
                                }));
}

// Ends the subscription first, then the sheet. The disconnect must precede close(), because
// closing can emit finished, which would pop a route from a queue that may outlive this
// controller.
SheetController::~SheetController() {
    cancellables_.clear();
    if (presented_) {
        QObject::disconnect(presented_, nullptr, this, nullptr);
        presented_->close();
        presented_->deleteLater();
    }
}

// The fallback replaces both sides together: a hint of 500 x 0 gives 400 x 300, not 500 x 300. A
// widget without a layout usually reports an invalid hint and lands here too.
QSize SheetController::sheetSize(QSize hint) {
    if (hint.width() > 0 && hint.height() > 0) return hint;
    return {400, 300};
}

// window() returns the widget itself when it has no parent window, so a top-level host counts by
// its own visibility.
bool SheetController::hostHasWindow() const {
    if (!host_) return false;
    QWidget* window = host_->window();
    return window && window->isVisible();
}

void SheetController::observeHostWindowChanges(QWidget* host) {
    if (!host) return;
    host->installEventFilter(this);
    // A host that is already shown may send no further Show event, so its present state is
    // recorded here.
    hostWindowMayHaveChanged();
}

bool SheetController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange ||
                             event->type() == QEvent::Hide))
        hostWindowMayHaveChanged();
    return QObject::eventFilter(watched, event);
}

void SheetController::hostWindowMayHaveChanged() {
    // The host "has a window" while its top-level window is shown; only a change of that counts.
    const bool has = hostHasWindow();
    QWidget* window = has ? host_->window() : nullptr;
    // The window is compared as well as the flag, so a move straight from one shown window to
    // another also retries. Hiding stores a null window, so showing the same one again counts as a
    // change.
    if (has == hadWindow_ && window == lastWindow_) return;
    hadWindow_ = has;
    lastWindow_ = window;
    if (!has) return;
    AppLogger::debug("Host window became non-nil, trying to present pending route");
    tryPresentPendingRoute();
}

void SheetController::handleRouteChange(const std::optional<AnyRoute>& route) {
    AppLogger::debug("Route changed: " + describe(route));
    if (route) {
        present(*route);
        return;
    }
    // A route deferred for a hidden host was withdrawn with the rest of the queue: nothing is left to show.
    pendingRoute_.reset();
    dismissCurrentSheet();
}

void SheetController::present(const AnyRoute& route) {
    if (!host_) {
        AppLogger::debug("No host controller");
        return;
    }
    if (!hostHasWindow()) {
        AppLogger::debug("Host view has no window \u2014 deferring route " + route.description());
        // One route is held at most. If the front goes from A to B while the host is hidden, B
        // overwrites A and is the one shown later.
        pendingRoute_ = route;
        return;
    }
    AppLogger::debug("Presenting sheet for route: " + route.description());
    pendingRoute_.reset();
    dismissCurrentSheet();

    QWidget* content = router_->viewController(route);
    // Polishing applies the style first, so the size hint below reflects the final fonts and
    // margins.
    content->ensurePolished();
    const QSize size = sheetSize(content->sizeHint());
    AppLogger::debug("Preferred content size: " + describe(size));

    QWidget* window = host_->window();
    if (!window->isVisible() || !window->isActiveWindow()) {
        AppLogger::debug("host.window is not key or visible \u2014 calling makeKeyAndOrderFront");
        window->show();
        window->raise();
        window->activateWindow();
    }

    // The one sheet: a content that can close itself (a SheetView) ends it as the user's closing would.
    SheetWindow* sheet = presentSheet(host_, content, content->windowTitle(), size);
    // Without a sheet nothing is recorded, and the route stays in the queue.
    if (!sheet) return;
    QPointer<QDialog> weakSheet(sheet);
    // Naming `this` as the context lets the disconnect calls in the destructor and in
    // dismissCurrentSheet find this connection.
    connect(sheet, &QDialog::finished, this, [this, weakSheet] { handleSheetDismissal(weakSheet); });
    presented_ = sheet;
    presentedRoute_ = route;
    AppLogger::debug("Sheet presentation triggered");
}

void SheetController::dismissCurrentSheet() {
    if (!host_ || !presented_) return;
    AppLogger::debug("Dismissing current sheet");
    QDialog* sheet = presented_;
    // The members are cleared before close(), so code that reacts to the closing no longer sees
    // this sheet as current; the local pointer carries it to the end.
    presented_.clear();
    presentedRoute_.reset();
    // Our own dismissal is not an end of the sheet that should take a route off the queue.
    QObject::disconnect(sheet, nullptr, this, nullptr);
    sheet->close();
    sheet->deleteLater();
}

void SheetController::handleSheetDismissal(QDialog* sheet) {
    AppLogger::debug("Received didEndSheetNotification");
    if (!host_ || !sheet || sheet != presented_) {
        AppLogger::debug("Sheet dismissal skipped \u2014 sheets still active");
        return;
    }
    const std::optional<AnyRoute> ended = presentedRoute_;
    presented_.clear();
    presentedRoute_.reset();
    // The sheet is still emitting finished at this point, so it may be deleted only after control
    // returns to the event loop.
    sheet->deleteLater();
    // With [A, B] queued, closing A finds A in front and pops it; B becomes the front and comes
    // back through handleRouteChange.
    if (ended && navigator_->first() == ended) {
        AppLogger::debug("Sheet dismissed \u2014 dequeueing next");
        navigator_->popFirst();
    } else {
        AppLogger::debug("Sheet dismissed \u2014 its route already left the front of the queue");
    }
}

void SheetController::tryPresentPendingRoute() {
    if (!pendingRoute_) {
        AppLogger::debug("No pending route to present");
        return;
    }
    // A copy is needed: present() resets pendingRoute_ while it still uses its argument, so a
    // reference into that member would dangle.
    const AnyRoute route = *pendingRoute_;
    AppLogger::debug("Trying to present deferred route: " + route.description());
    present(route);
}

std::unique_ptr<SheetCoordinator> SheetCoordinator::make(QWidget* host, RouteList routes,
                                                         const std::function<void(NavigationRouter&)>& registerRoutes) {
    auto coordinator = std::make_unique<SheetCoordinator>();
    coordinator->router = std::make_shared<NavigationRouter>();
    coordinator->navigator = std::make_shared<QueueNavigator>(std::move(routes));
    // Routes are registered before the controller subscribes, so the router knows them by the time
    // one is presented.
    if (registerRoutes) registerRoutes(*coordinator->router);
    coordinator->controller =
        std::make_unique<SheetController>(host, coordinator->navigator, coordinator->router);
    return coordinator;
}

}  // namespace brenlow
