#include "KorvelUI/MouseTrackingView.hpp"

#include <QEnterEvent>
#include <QMouseEvent>

namespace korvel {

MouseTrackingView::MouseTrackingView(QWidget* parent) : QWidget(parent) { updateInput(); }

void MouseTrackingView::setCallbacks(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    updateInput();
}

void MouseTrackingView::setHitEnabled(bool enabled) {
    hitEnabled_ = enabled;
    updateInput();
}

void MouseTrackingView::updateInput() {
    const bool clicks = callbacks_.mouseDown || callbacks_.mouseUp;
    // Clicks reach the views below unless we take them. Hover still needs the events, so a view that lets
    // clicks through must sit where its parent forwards enter and leave (Qt gives a transparent widget none).
    setAttribute(Qt::WA_TransparentForMouseEvents, !clicks && !hitEnabled_);
    setMouseTracking(static_cast<bool>(callbacks_.mouseMoved));
}

QPointF MouseTrackingView::viewPoint(const QPointF& qtPoint) const {
    return flipYAxis_ ? qtPoint : QPointF(qtPoint.x(), height() - qtPoint.y());
}

void MouseTrackingView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isTrackingEnabled() && callbacks_.mouseOverChanged) callbacks_.mouseOverChanged(true);
}

void MouseTrackingView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isTrackingEnabled() && callbacks_.mouseOverChanged) callbacks_.mouseOverChanged(false);
}

void MouseTrackingView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (isTrackingEnabled() && callbacks_.mouseMoved) callbacks_.mouseMoved(viewPoint(event->position()));
}

void MouseTrackingView::mousePressEvent(QMouseEvent* event) {
    // Without click callbacks a press is swallowed here (when we take clicks at all).
    if (!callbacks_.mouseDown && !callbacks_.mouseUp) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
    event->accept();
    if (isTrackingEnabled() && callbacks_.mouseDown && rect().contains(event->position().toPoint()))
        callbacks_.mouseDown();
}

void MouseTrackingView::mouseReleaseEvent(QMouseEvent* event) {
    if (!callbacks_.mouseUp) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
    event->accept();
    if (isTrackingEnabled()) callbacks_.mouseUp(rect().contains(event->position().toPoint()));
}

}  // namespace korvel
