/*
 * Shows a stack of routes as full-size screens and slides between them on push and pop. Each route
 * list goes through update: rebuildWrappers reuses wrappers whose position and route are
 * unchanged, placeTop sets the new top's starting offset, animateTransition moves both screens and
 * finishTransition hides the rest. An update takes a new animationID_, so the end of an overtaken
 * slide does nothing. wrappers_ and vcToRouteHashMap_ describe the same list and must be replaced
 * together. Title, back action and direction go into a shared navigation item that the window's
 * toolbar displays.
 */
#include "BrenlowCore/Navigation/StackNavigationController.hpp"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace brenlow {

using platform::ViewAnimation;

// ---- wrapper ---------------------------------------------------------------------------------------------------

class StackWrapperViewController::Shade final : public QWidget {
public:
    // A dimming layer over a screen's content. A change of opacity repaints it, and mouse events
    // pass through to what lies below.
    explicit Shade(QWidget* parent) : QWidget(parent), opacity(0.0, [this] { update(); }) {
        setObjectName(QStringLiteral("ShadeView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    platform::AnimatedValue<double> opacity;

protected:
    void paintEvent(QPaintEvent*) override {
        const double o = opacity.value();
        if (o <= 0) return;
        QPainter painter(this);
        QColor black(0, 0, 0);
        // The opacity is a fraction of the darkest shade, not the alpha itself: 1.0 paints black
        // at 55 percent, 0.5 at 27.5 percent.
        black.setAlphaF(static_cast<float>(0.55 * o));
        painter.fillRect(rect(), black);
    }
};

StackWrapperViewController::StackWrapperViewController(QWidget* viewController,
                                                       StackNavigationController* navigationController)
    : QWidget(navigationController),
      containerView_(new QWidget(this)),
      viewController_(viewController),
      navigationController_(navigationController),
      shadeView_(new Shade(this)),
      translation_(0.0, [this] { move(static_cast<int>(std::lround(translation_.value())), 0); }) {
    setAutoFillBackground(true);  // a covering screen hides the one below it
    auto* layout = new QVBoxLayout(containerView_);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of containerView_. stackNavigator relies on this chain
    // of content, container and wrapper.
    layout->addWidget(viewController_);
    // An explicit hide keeps the wrapper down when its parent is shown, and isAttached reports it
    // as off screen until placeTop shows it.
    hide();
}

void StackWrapperViewController::resizeEvent(QResizeEvent*) {
    containerView_->setGeometry(rect());
    shadeView_->setGeometry(rect());
}

void StackWrapperViewController::animateShade(bool show) {
    shadeView_->setGeometry(rect());
    shadeView_->show();
    shadeView_->raise();
    // The start value is set without animation, so the fade runs over its full range even if an
    // earlier one stopped halfway.
    shadeView_->opacity.set(show ? 0.0 : 1.0, std::nullopt);
    shadeView_->opacity.set(show ? 1.0 : 0.0, show ? ViewAnimation::easeOut(StackNavigationController::duration)
                                                   : ViewAnimation::easeIn(StackNavigationController::duration));
}

QWidget* StackWrapperViewController::shadeView() const { return shadeView_; }

double StackWrapperViewController::shadeOpacity() const {
    return shadeView_->isHidden() ? 0.0 : shadeView_->opacity.value();
}

void StackWrapperViewController::removeShade() {
    shadeView_->opacity.set(0.0, std::nullopt);
    shadeView_->hide();
}

// ---- controller ------------------------------------------------------------------------------------------------

StackNavigationController::StackNavigationController(std::shared_ptr<RootStackNavigator> navigator,
                                                     std::shared_ptr<NavigationRouter> router, QWidget* parent)
    : QWidget(parent), navigator_(std::move(navigator)), router_(std::move(router)) {
    QPointer<StackNavigationController> weak(this);
    // The flag lives on the heap because the subscriber's call operator is const and copies of it
    // must share one value.
    auto first = std::make_shared<bool>(true);
    cancellables_.push_back(navigator_->routesPublisher().sink([weak, first](const RouteList& routes) {
        if (std::exchange(*first, false)) return;  // the current list is applied below, at once
        platform::DispatchQueue::main().async([weak, routes] {
            if (weak) weak->update(routes);
        });
    }));
    // Applied directly and not through the main queue, so the first screen exists when the
    // constructor returns.
    update(navigator_->routes());
}

StackNavigationController::~StackNavigationController() { cancellables_.clear(); }

bool StackNavigationController::isAttached(StackWrapperViewController* wrapper) const {
    // isHidden() is the wrapper's own flag, so a screen still counts as attached while the whole
    // window is hidden; isVisible() would deny it.
    return wrapper && !wrapper->isHidden();
}

void StackNavigationController::update(const RouteList& routes) {
    const std::int64_t id = ++animationID_;
    // Copied before rebuildWrappers replaces wrappers_, since the old top is needed for the
    // transition.
    const auto oldList = wrappers_;
    const auto newList = rebuildWrappers(routes);
    StackWrapperViewController* oldTop = oldList.empty() ? nullptr : oldList.back();
    // Depth alone decides the direction. Replacing [A, B] with [A, C] keeps the count at 2, so C
    // comes in with the pop animation.
    const bool isPush = oldList.size() < newList.size();
    StackWrapperViewController* newTop = newList.empty() ? nullptr : newList.back();
    if (newTop) {
        placeTop(oldTop, newTop, isPush);
        if (oldTop) {
            animateTransition(oldTop, newTop, isPush, id);
        } else if (animationID_ == id) {
            // There is no old screen to slide against. placeTop has put the new one a full width
            // to the right, as the count grew from 0, so it is set flush at once.
            detachAllExcept(newTop);
            newTop->translation().set(0.0, std::nullopt);
            newTop->removeShade();
        }
    } else if (animationID_ == id) {
        // The stack is empty, so the remaining wrappers are hidden and, being absent from
        // wrappers_, deleted.
        detachAllExcept(nullptr);
    }
    updateNavigationItem(newTop, static_cast<long>(newList.size()) - 1);
}

std::vector<StackWrapperViewController*> StackNavigationController::rebuildWrappers(const RouteList& routes) {
    struct Triple {
        std::size_t index;
        AnyRoute route;
        StackWrapperViewController* wrapper;
    };
    std::vector<Triple> current;
    for (std::size_t i = 0; i < wrappers_.size(); ++i) {
        auto it = vcToRouteHashMap_.find(wrappers_[i]->viewController());
        if (it != vcToRouteHashMap_.end()) current.push_back({i, it->second, wrappers_[i]});
    }
    std::vector<StackWrapperViewController*> list;
    std::unordered_map<const QWidget*, AnyRoute> map;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        StackWrapperViewController* wrapper = nullptr;
        // A wrapper is reused only at the same position with the same route. Going from [A, B] to
        // [B], position 0 held A, so B gets a new wrapper and both old ones are dropped.
        for (auto& t : current)
            if (t.index == i && t.route == routes[i]) {
                wrapper = t.wrapper;
                break;
            }
        if (!wrapper) {
            wrapper = new StackWrapperViewController(router_->viewController(routes[i]), this);
            wrapper->setGeometry(rect());
        }
        list.push_back(wrapper);
        map.emplace(wrapper->viewController(), routes[i]);
    }
    // Dropped wrappers that are not on screen go now; those on screen go when their transition ends.
    for (auto* old : wrappers_)
        if (std::find(list.begin(), list.end(), old) == list.end() && !isAttached(old)) old->deleteLater();
    // Replaced only after the loop above has read the old list. From here on, absence from
    // wrappers_ marks a child as dropped.
    wrappers_ = list;
    vcToRouteHashMap_ = std::move(map);
    return list;
}

void StackNavigationController::placeTop(StackWrapperViewController* from, StackWrapperViewController* to,
                                         bool isPush) {
    const double w = width();
    // At a width of 800, a pushed screen starts at 800, just off the right edge, and a screen
    // revealed by a pop starts at -200.
    to->translation().set(isPush ? w : -0.25 * w, std::nullopt);
    if (!isAttached(to)) {
        // The x coordinate is kept because it belongs to the translation; using rect() here would
        // put the screen flush before its slide.
        to->setGeometry(QRect(to->x(), 0, width(), height()));
        to->show();
        if (isPush || !from || from == to) to->raise();
        else to->stackUnder(from);
    }
}

// The lower screen moves a quarter of the width while the upper one moves all of it, and the shade
// is on the lower one both ways. At a width of 800, a push takes `from` to -200 and `to` from 800
// to 0; a pop takes `from` to 800 and `to` from -200 to 0. Both slides last equally long, so one
// completion is enough.
void StackNavigationController::animateTransition(StackWrapperViewController* from, StackWrapperViewController* to,
                                                  bool isPush, std::int64_t id) {
    if (isPush) from->animateShade(true);
    else to->animateShade(false);
    const double w = width();
    const auto slide = ViewAnimation::easeOut(duration);
    QPointer<StackNavigationController> weak(this);
    // A later update may delete either wrapper before the slide ends, so the completion holds them
    // weakly.
    QPointer<StackWrapperViewController> weakFrom(from), weakTo(to);
    from->translation().set(isPush ? -0.25 * w : w, slide);
    to->translation().set(0.0, slide, [weak, id, weakFrom, weakTo] {
        if (weak) weak->finishTransition(id, weakFrom, weakTo);
    });
}

void StackNavigationController::finishTransition(std::int64_t id, QPointer<StackWrapperViewController> from,
                                                 QPointer<StackWrapperViewController> to) {
    if (animationID_ != id) return;  // a newer change took over; its end tidies up
    // `from` keeps its shifted position; placeTop sets a new one before showing it again.
    if (from) from->removeShade();
    if (to) {
        to->removeShade();
        to->translation().set(0.0, std::nullopt);
    }
    detachAllExcept(to);
}

void StackNavigationController::detachAllExcept(StackWrapperViewController* keep) {
    // Asks Qt for the children because dropped wrappers are no longer in wrappers_. Direct
    // children suffice, and the limit leaves the screens of a nested stack alone. Wrappers still
    // in the list are just hidden, so a later pop finds their content as it was.
    for (auto* child : findChildren<StackWrapperViewController*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == keep) continue;
        child->hide();
        child->removeShade();
        if (std::find(wrappers_.begin(), wrappers_.end(), child) == wrappers_.end()) child->deleteLater();
    }
}

void StackNavigationController::updateNavigationItem(StackWrapperViewController* top, long index) {
    auto& item = *navigationItem_;
    if (top) {
        // Must run before item.index is overwritten. A first screen compares -1 with 0 and gives
        // trailing; a pop from index 2 to 1 gives leading.
        item.transitionDirection = item.index.get().value_or(-1) < index ? Edge::trailing : Edge::leading;
        const QString title = top->viewController()->windowTitle();
        item.title = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
        item.index = static_cast<int>(index);
        // The root screen has nothing to return to, so its back action is empty.
        if (wrappers_.size() > 1) {
            QPointer<StackNavigationController> weak(this);
            item.backAction = [weak] {
                if (weak) weak->navigator_->pop();
            };
        } else {
            item.backAction.set(std::function<void()>{});
        }
    } else {
        item.title = std::nullopt;
        item.backAction.set(std::function<void()>{});
        item.index = std::nullopt;
    }
}

void StackNavigationController::installNavigationItem() {
    QWidget* w = window();
    // window() returns the controller itself while it has no parent window. Here and without a
    // toolbar installedWindow_ stays unchanged, so a later Show or ParentChange event tries again.
    if (w == this) return;
    Toolbar* toolbar = attachedToolbar(w);
    if (!toolbar) return;
    installedWindow_ = w;
    // The toolbar keeps this closure, and a weak reference stops it from keeping the item alive.
    std::weak_ptr<NavigationItem> item = navigationItem_;
    toolbar->model().leadingContent = [item]() -> QWidget* {
        auto locked = item.lock();
        return locked ? new NavigationItemView(locked) : nullptr;
    };
}

bool StackNavigationController::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // Events in a window that is already served are ignored. Installation is posted to the
        // main queue, so it runs after the current event and looks the window up afresh.
        if (window() != this && window() != installedWindow_) {
            QPointer<StackNavigationController> weak(this);
            platform::DispatchQueue::main().async([weak] {
                if (weak) weak->installNavigationItem();
            });
        }
    }
    return QWidget::event(event);
}

void StackNavigationController::resizeEvent(QResizeEvent*) {
    for (auto* child : findChildren<StackWrapperViewController*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->resize(size());
        // A resting screen stays flush; a moving one keeps its place in the slide.
        if (!child->translation().isAnimating()) child->move(static_cast<int>(std::lround(child->translation().value())), 0);
    }
}

// Climbs from a screen's content through its container to the wrapper. The checks accept only the
// content widget itself: a widget nested deeper inside it, or one without that chain, gets null.
std::shared_ptr<RootStackNavigator> stackNavigator(const QWidget* controller) {
    if (!controller || !controller->parentWidget()) return nullptr;
    auto* wrapper = dynamic_cast<StackWrapperViewController*>(controller->parentWidget()->parentWidget());
    if (!wrapper || wrapper->containerView() != controller->parentWidget() || wrapper->viewController() != controller)
        return nullptr;
    auto* navigation = wrapper->navigationController();
    return navigation ? navigation->navigator() : nullptr;
}

StackNavigationCoordinator::StackNavigationCoordinator(RouteList routes,
                                                       const std::function<void(NavigationRouter&)>& registerRoutes)
    : router(std::make_shared<NavigationRouter>()), navigator(std::make_shared<RootStackNavigator>(std::move(routes))) {
    // Registration must come first, because the controller's constructor resolves the initial
    // routes through the router at once.
    if (registerRoutes) registerRoutes(*router);
    controller = new StackNavigationController(navigator, router);
}

StackNavigationCoordinator::~StackNavigationCoordinator() {
    // Deletes the controller only if it still exists and no widget tree has taken it over.
    if (controller && !controller->parentWidget()) delete controller.data();
}

}  // namespace brenlow
