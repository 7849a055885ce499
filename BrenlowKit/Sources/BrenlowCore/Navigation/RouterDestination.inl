#pragma once

#include <QEvent>
#include <QObject>

#include "Platform/UI/Views/Environment.hpp"

namespace brenlow {

namespace detail {
class ShowWatcher final : public QObject {
public:
    ShowWatcher(QWidget* view, std::function<void()> onShow) : QObject(view), onShow_(std::move(onShow)) {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) onShow_();
        return false;
    }

private:
    std::function<void()> onShow_;
};
}  // namespace detail

template <class Route, class F>
void routerDestination(QWidget* view, F builder) {
    if (!view) return;
    new detail::ShowWatcher(view, [view, builder = std::move(builder)] {
        if (auto* router = platform::environment::value<NavigationRouterKey>(view))
            router->navigationDestination<Route>(builder);
    });
}

}  // namespace brenlow
