#include "Platform/UI/Views/FocusRing.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <vector>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace platform {

FocusRing::FocusRing(QWidget* parent, double radius) : QWidget(parent), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::showAround(const QRect& frame) {
    if (geometry() != frame) setGeometry(frame);
    raise();
    show();
    update();
}

void FocusRing::setRadius(double radius) {
    radius_ = radius;
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppearanceService::shared().appearance().accent, lineWidth));
    p.setBrush(Qt::NoBrush);
    const double inset = lineWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
}

namespace {

// Watches the program's input for the next pointer press, only while a handler waits for one: a filter on the
// application sees every event of the program.
class PointerPressWatch final : public QObject {
public:
    static PointerPressWatch& shared() {
        static auto* watch = [] {
            auto* made = new PointerPressWatch;
            if (QCoreApplication::instance()) made->setParent(QCoreApplication::instance());
            return made;
        }();
        return *watch;
    }
    void arm(QObject* context, std::function<void()> handler) {
        for (auto& entry : waiting_)
            if (entry.context == context) {
                entry.handler = std::move(handler);
                return;
            }
        Entry entry{context, std::move(handler), {}};
        entry.gone = connect(context, &QObject::destroyed, this, [this, context] { forget(context); });
        waiting_.push_back(std::move(entry));
        listen();
    }
    void forget(QObject* context) {
        const auto before = waiting_.size();
        std::erase_if(waiting_, [&](const Entry& entry) {
            if (entry.context != context && entry.context) return false;
            disconnect(entry.gone);
            return true;
        });
        if (waiting_.size() != before && !firing_) listen();
    }
    bool listening() const { return listening_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::TouchBegin) return false;
        // A press reaches the filter once at its native window and again at each widget it is offered to: the
        // window's is the one that counts.
        if (!watched->isWindowType()) return false;
        auto fired = std::move(waiting_);
        waiting_.clear();
        firing_ = true;
        for (auto& entry : fired) {
            disconnect(entry.gone);
            if (entry.context) entry.handler();  // a handler may wait again
        }
        firing_ = false;
        listen();
        return false;
    }

private:
    // Installs the filter while a handler waits and removes it once none does. A handler that waits again from
    // within the filter keeps it installed, so the application's list of filters does not change while it runs.
    void listen() {
        auto* app = QCoreApplication::instance();
        const bool wanted = !waiting_.empty();
        if (!app || wanted == listening_) return;
        if (wanted) app->installEventFilter(this);
        else app->removeEventFilter(this);
        listening_ = wanted;
    }

    struct Entry {
        QPointer<QObject> context;
        std::function<void()> handler;
        QMetaObject::Connection gone;
    };
    std::vector<Entry> waiting_;
    bool listening_ = false;
    bool firing_ = false;
};

}  // namespace

namespace {

// The focus that leaves in the focus change under way: which widget, and whether it was the keyboard's. Qt sends
// the focus-out before the focus-in of one change and tells of the change as a whole afterwards, which ends it.
struct LeavingFocus {
    bool known = false;
    QPointer<QWidget> widget;
    bool fromKeyboard = false;
};

LeavingFocus& leavingFocus() {
    static LeavingFocus leaving;
    return leaving;
}

}  // namespace

void focusLeaves(QWidget* widget, bool fromKeyboard) {
    // The end of each focus change forgets what left in it (a program's tests may make another application).
    static QPointer<QApplication> watched;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && watched != app) {
        QObject::connect(app, &QApplication::focusChanged, app, [] { leavingFocus() = {}; });
        watched = app;
    }
    leavingFocus() = {true, widget, fromKeyboard};
}

bool focusCameFromKeyboard(const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason: {
        // A control that can no longer hold the focus passes it on; a key never leaves one of those.
        const LeavingFocus& leaving = leavingFocus();
        const bool passedOn = leaving.known && (!leaving.widget || !leaving.widget->isEnabled() || !leaving.widget->isVisible());
        return passedOn ? leaving.fromKeyboard : true;
    }
    default:
        return true;
    }
}

void onNextPointerPress(QObject* context, std::function<void()> handler) {
    if (context) PointerPressWatch::shared().arm(context, std::move(handler));
}

void forgetPointerPress(QObject* context) { PointerPressWatch::shared().forget(context); }

bool pointerPressWatched() { return PointerPressWatch::shared().listening(); }

KeyboardFocusRing::KeyboardFocusRing(QWidget* target, double radius)
    : QObject(target), target_(target), radius_(radius) {
    setObjectName(QStringLiteral("platform.keyboardFocusRing"));
    target->installEventFilter(this);
}

KeyboardFocusRing* KeyboardFocusRing::attach(QWidget* target, double radius) {
    if (auto* existing = of(target)) {
        existing->setRadius(radius);
        return existing;
    }
    return new KeyboardFocusRing(target, radius);
}

KeyboardFocusRing* KeyboardFocusRing::of(const QWidget* target) {
    return target->findChild<KeyboardFocusRing*>(QStringLiteral("platform.keyboardFocusRing"),
                                                 Qt::FindDirectChildrenOnly);
}

void KeyboardFocusRing::setRadius(double radius) {
    radius_ = radius;
    if (ring_) ring_->setRadius(radius);
}

void KeyboardFocusRing::keyboardUsed() {
    fromKeyboard_ = true;
    update();
}

bool KeyboardFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus a window hands back (or gives its first control) when it becomes active is no keyboard move.
        fromKeyboard_ = focusCameFromKeyboard(*static_cast<QFocusEvent*>(event));
        update();
        break;
    case QEvent::FocusOut:
        // A pop-up taking the focus for a moment leaves the ring as it was.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            focusLeaves(target_, fromKeyboard_);
            fromKeyboard_ = false;
        }
        update();
        break;
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) keyboardUsed();
        // Tab moves the focus from the keyboard; in a window whose only control is this one it comes back to it
        // without a focus event, and still the user has to see where it is. Should it move on, the focus leaving
        // takes the ring away again before anything is drawn.
        const bool movesFocus = key == Qt::Key_Backtab || key == Qt::Key_Tab;
        if (movesFocus && !(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) keyboardUsed();
        break;
    }
    case QEvent::MouseButtonPress:
        fromKeyboard_ = false;
        update();
        break;
    case QEvent::Resize:
    case QEvent::Show:
        update();
        break;
    default: break;
    }
    return false;
}

void KeyboardFocusRing::update() {
    // The pointer used anywhere ends a ring from the keyboard: the press is watched for only while it may show.
    if (fromKeyboard_) {
        onNextPointerPress(this, [this] {
            if (!fromKeyboard_) return;
            fromKeyboard_ = false;
            update();
        });
    } else {
        forgetPointerPress(this);
    }
    if (!(fromKeyboard_ && target_->hasFocus())) {
        if (ring_) ring_->hide();
        return;
    }
    if (!ring_) ring_ = new FocusRing(target_, radius_);
    ring_->showAround(target_->rect());
}

namespace {

class PushButtonAccessible final : public QAccessibleWidget {
public:
    PushButtonAccessible(QWidget* control, std::function<void()> press)
        : QAccessibleWidget(control, QAccessible::PushButton), press_(std::move(press)) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled() && press_) press_();
    }

private:
    std::function<void()> press_;
};

const char* const pushButtonProperty = "platformAccessiblePushButton";

struct PressHolder final : QObject {
    PressHolder(QObject* parent, std::function<void()> press) : QObject(parent), press(std::move(press)) {}
    std::function<void()> press;
};

QAccessibleInterface* pushButtonFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant holder = widget->property(pushButtonProperty);
    if (!holder.isValid()) return nullptr;
    auto* press = static_cast<PressHolder*>(holder.value<QObject*>());
    return new PushButtonAccessible(widget, press ? press->press : std::function<void()>());
}

}  // namespace

void markAsPushButton(QWidget* control, std::function<void()> press) {
    static const bool installed = [] {
        QAccessible::installFactory(pushButtonFactory);
        return true;
    }();
    (void)installed;
    auto* holder = new PressHolder(control, std::move(press));
    control->setProperty(pushButtonProperty, QVariant::fromValue<QObject*>(holder));
}

}  // namespace platform
