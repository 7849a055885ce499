/*
 * Finds out which window a view is shown in by listening to the view's own events. A watcher
 * object filters the view's parent, show and hide events, works out the window afresh and calls
 * back only when a report is due. Both functions that take a callback or binding hang such a
 * watcher on the view as its child, so it needs no other owner and goes when the view goes. The
 * two sizing functions keep no state.
 */
#include "BrenlowCore/Bridges/WindowBridges.hpp"

#include <memory>

#include <QEvent>
#include <QPointer>

namespace brenlow {

namespace {

// The window a view is shown in: the top-level widget above it, when it is visible in it.
QWidget* windowOf(QWidget* view) {
    QWidget* top = view->window();
    if (top == view || !view->isVisible()) return nullptr;
    return top;
}

class WindowWatcher final : public QObject {
public:
    WindowWatcher(QWidget* view, std::function<void(QWidget*)> moved) : QObject(view), view_(view), moved_(std::move(moved)) {
        watch();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == view_) {
                watch();
                report();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void watch() {
        // Qt keeps a filter installed once per object and only moves it to the front when it is
        // installed again, so calling this on later events does not double the reports.
        if (view_) view_->installEventFilter(this);
    }
    void report() {
        QWidget* window = view_ ? windowOf(view_) : nullptr;
        // `last_` starts out null, so without `reported_` a first result of no window would pass
        // for unchanged and be dropped.
        if (window == last_ && reported_) return;
        last_ = window;
        reported_ = true;
        moved_(window);
    }

    QPointer<QWidget> view_;
    std::function<void(QWidget*)> moved_;
    QPointer<QWidget> last_;
    bool reported_ = false;
};

}  // namespace

void bindWindow(QWidget* view, Binding<QWidget*> window) {
    if (!view) return;
    new WindowWatcher(view, [window](QWidget* now) { window.set(now); });
}

void configureWindow(QWidget* view, std::function<void(QWidget*)> configure) {
    if (!view || !configure) return;
    auto didRun = std::make_shared<bool>(false);
    new WindowWatcher(view, [didRun, configure = std::move(configure)](QWidget* window) {
        if (*didRun || !window) return;
        *didRun = true;
        // The flag is already set here, so if `configure` itself shows or reparents the view, the
        // nested report returns at once.
        configure(window);
    });
}

QWidget* wrapViewController(QWidget* controller, bool fill) {
    if (controller && fill) controller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return controller;
}

QSize sizeThatFits(const QWidget* controller, bool fill, std::optional<int> proposedWidth, std::optional<int> proposedHeight) {
    const QSize preferred = controller ? controller->sizeHint() : QSize();
    if (!fill) return preferred;
    // Each side falls back on its own: a preferred 200 by 80 with only a width of 300 proposed
    // gives 300 by 80.
    return QSize(proposedWidth.value_or(preferred.width()), proposedHeight.value_or(preferred.height()));
}

}  // namespace brenlow
