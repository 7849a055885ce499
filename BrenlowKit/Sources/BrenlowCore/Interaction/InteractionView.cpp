/*
 * Translates Qt input events into delegate calls, with positions flipped to upward coordinates. A
 * handler accepts its event, asks `ready` whether the delegate wants that kind of input, and only
 * then converts and forwards it. Press, move and release share the last position and the drag
 * state, so what a move reports depends on the events before it. InteractiveView lays such a view
 * over its content and adapts the calls to plain callbacks, while ScrollGestureView handles wheel
 * events on its own.
 */
#include "BrenlowCore/Interaction/InteractionView.hpp"

#include <cmath>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "Platform/UI/Geometry/Coordinates.hpp"

namespace brenlow {

namespace {

// Momentum after the fingers lift counts as `changed`. A device that reports no phases, such as an
// ordinary mouse wheel, gives `none`.
GesturePhase phaseOf(Qt::ScrollPhase phase) {
    switch (phase) {
    case Qt::ScrollBegin: return GesturePhase::began;
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum: return GesturePhase::changed;
    case Qt::ScrollEnd: return GesturePhase::ended;
    default: return GesturePhase::none;
    }
}

}  // namespace

InteractionView::InteractionView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    updateTracking();
}

void InteractionView::setDelegate(std::weak_ptr<InteractionViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    updateTracking();
}

// Without tracking, Qt sends move events only while a button is held. The options are read once
// here, unlike in `ready`, so a delegate that starts wanting movement later needs another call.
void InteractionView::updateTracking() {
    auto delegate = delegate_.lock();
    const auto options = delegate ? delegate->options() : InteractionViewOptions{};
    setMouseTracking(options.contains(InteractionViewOptions::hover) || options.contains(InteractionViewOptions::mouseMove) ||
                     options.contains(InteractionViewOptions::drag));
}

// The returned shared pointer keeps the delegate alive through the caller's callback, even if its
// owner lets go of it meanwhile. Null means that interaction is disabled, the delegate is gone or
// it did not ask for `member`.
std::shared_ptr<InteractionViewDelegate> InteractionView::ready(InteractionViewOptions::Member member) const {
    if (!enabled_) return nullptr;
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->options().contains(member)) return nullptr;
    return delegate;
}

QPointF InteractionView::location(const QPointF& qtPosition) const {
    return platform::coordinates::fromQt(qtPosition, height());
}

// Returns the step since the last recorded position and records the new one, both kept in Qt's
// downward coordinates. Going from (10, 50) to (14, 40) gives (4, 10); with no earlier position
// the step is zero.
QPointF InteractionView::movement(const QPointF& qtPosition) {
    const QPointF previous = lastPosition_.value_or(qtPosition);
    lastPosition_ = qtPosition;
    // In upward coordinates: moving up is a positive dy.
    return QPointF(qtPosition.x() - previous.x(), previous.y() - qtPosition.y());
}

void InteractionView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Recorded before any filtering, so the first move inside is measured from the entry point and
    // not from where the pointer last left.
    lastPosition_ = event->position();
    if (!window()->isActiveWindow()) return;
    if (auto delegate = ready(InteractionViewOptions::hover)) delegate->hoverChanged(true);
}

void InteractionView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!window()->isActiveWindow()) return;
    if (auto delegate = ready(InteractionViewOptions::hover)) delegate->hoverChanged(false);
}

void InteractionView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    lastPosition_ = event->position();
    if (event->button() != Qt::LeftButton) return;
    auto delegate = ready(InteractionViewOptions::mouseDown);
    if (!delegate) return;
    lastWasDrag_ = false;
    delegate->mouseDown(location(event->position()));
    // Cleared after the callback, so during `mouseDown` `isDragging()` still tells of the previous
    // gesture.
    dragging_ = false;
}

void InteractionView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    auto delegate = ready(InteractionViewOptions::mouseUp);
    if (!delegate) return;
    lastWasDrag_ = false;
    delegate->mouseUp(location(event->position()));
}

void InteractionView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Taken before the checks below, so movement that is not forwarded does not pile up into one
    // large step later.
    const QPointF delta = movement(event->position());
    if (event->buttons() & Qt::LeftButton) {
        auto delegate = ready(InteractionViewOptions::drag);
        if (!delegate) return;
        // With a minimum of 5, steps of (2, 1) and (1, 2) bring the distance to 3 and then 6. The
        // second step starts the drag and is reported with a translation of (1, 2); the first is
        // not part of it.
        dragDistance_ += std::abs(delta.x()) + std::abs(delta.y());
        if (!dragging_) {
            // `lastWasDrag_` is cleared by a forwarded press, release or plain move, so the
            // translation restarts only after one of these.
            if (!lastWasDrag_) dragDelta_ = QPointF(0, 0);
            const double minimum = delegate->minimumDragDistance();
            // Comparisons with NaN are false, so without the explicit tests a NaN minimum would
            // start the drag at once.
            if (std::isnan(minimum) || std::isnan(dragDistance_) || dragDistance_ < minimum) return;
            dragging_ = true;
        }
        lastWasDrag_ = true;
        dragDelta_ += delta;
        delegate->mouseDragged(location(event->position()), delta, dragDelta_);
        return;
    }
    if (!window()->isActiveWindow()) return;
    auto delegate = ready(InteractionViewOptions::mouseMove);
    if (!delegate) return;
    lastWasDrag_ = false;
    delegate->mouseMoved(location(event->position()), delta);
}

void InteractionView::wheelEvent(QWheelEvent* event) {
    event->accept();
    auto delegate = ready(InteractionViewOptions::scroll);
    if (!delegate) return;
    // Pixel deltas are preferred as the finer measure. Angle deltas come in eighths of a degree,
    // so a common wheel notch of 120 becomes 15.
    const QPointF amount = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 8.0;
    // The divisions are done as they are: a view of zero width or height reports non-finite amounts.
    delegate->scrolled(QPointF(amount.x() / width(), amount.y() / height()), phaseOf(event->phase()));
}

bool InteractionView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        event->accept();
        // Other native gestures, such as rotation, are accepted and dropped here.
        if (gesture->gestureType() != Qt::ZoomNativeGesture && gesture->gestureType() != Qt::BeginNativeGesture &&
            gesture->gestureType() != Qt::EndNativeGesture)
            return true;
        auto delegate = ready(InteractionViewOptions::magnify);
        if (!delegate) return true;
        const QPointF at = location(gesture->position());
        // Maps 0...width to -1...1: in a view 200 wide, x = 150 gives 0.5.
        const QPointF normalized(2 * at.x() / width() - 1, 2 * at.y() / height() - 1);
        const GesturePhase phase = gesture->gestureType() == Qt::BeginNativeGesture ? GesturePhase::began
                                   : gesture->gestureType() == Qt::EndNativeGesture ? GesturePhase::ended
                                                                                    : GesturePhase::changed;
        delegate->magnified(gesture->value(), at, normalized, phase);
        return true;
    }
    return QWidget::event(event);
}

namespace {

// Adapts delegate calls to three callbacks, any of which may be empty; each is tested first
// because calling an empty `std::function` throws.
class InteractiveDelegate final : public InteractionViewDelegate {
public:
    InteractiveDelegate(std::function<void(bool)> hovered, std::function<void(bool)> pressed, std::function<void()> tap)
        : hovered_(std::move(hovered)), pressed_(std::move(pressed)), tap_(std::move(tap)) {}

    InteractionViewOptions options() const override {
        return {InteractionViewOptions::hover, InteractionViewOptions::mouseDown, InteractionViewOptions::mouseUp};
    }
    void hoverChanged(bool inside) override {
        if (hovered_) hovered_(inside);
    }
    void mouseDown(QPointF) override {
        if (pressed_) pressed_(true);
    }
    void mouseUp(QPointF) override {
        // The pressed state is withdrawn before the tap is reported, so the tap callback already
        // finds it released.
        if (pressed_) pressed_(false);
        if (tap_) tap_();
    }

private:
    std::function<void(bool)> hovered_;
    std::function<void(bool)> pressed_;
    std::function<void()> tap_;
};

}  // namespace

InteractiveView::InteractiveView(QWidget* content, std::function<void(bool)> isHovered,
                                 std::function<void(bool)> isPressed, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      delegate_(std::make_shared<InteractiveDelegate>(std::move(isHovered), std::move(isPressed), std::move(onTap))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    // The overlay stays out of the layout, which would otherwise place it beside the content
    // instead of over it. It holds the delegate weakly, so `delegate_` in this class is what keeps
    // the delegate alive.
    overlay_ = new InteractionView(this);
    overlay_->setDelegate(delegate_);
    overlay_->raise();
}

void InteractiveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the overlay, so its size is set by hand; raising it keeps it in front of
    // the content, where it receives the mouse first.
    overlay_->setGeometry(rect());
    overlay_->raise();
}

ScrollGestureView::ScrollGestureView(std::function<void(const QWheelEvent&)> scrollAction, QWidget* parent)
    : QWidget(parent), scrollAction_(std::move(scrollAction)) {
    setFocusPolicy(Qt::WheelFocus);
}

void ScrollGestureView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (scrollAction_) scrollAction_(*event);
}

}  // namespace brenlow
