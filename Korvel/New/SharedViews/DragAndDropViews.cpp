/*
 * Turns mouse movement into a drag request on the source side, and filters drag events through a
 * delegate on the target side. The source sums movement between press and release, then hands its
 * data to a delegate, which reports the end of the drag through a completion. The target asks its
 * delegate anew on enter, move and drop, so a delegate that has gone away in between leads to a
 * refusal.
 */
#include "Korvel/New/SharedViews/DragAndDropViews.hpp"

#include <cmath>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QMimeData>
#include <QMouseEvent>

namespace korvel {

DragSourceView::DragSourceView(QWidget* parent) : QWidget(parent) {}
DragSourceView::~DragSourceView() = default;

void DragSourceView::mousePressEvent(QMouseEvent* event) {
    // Each press starts counting afresh: the jitter of earlier taps must not add up to a drag.
    dragDistance_ = 0;
    lastPosition_ = event->position();
    event->accept();
}

void DragSourceView::mouseMoveEvent(QMouseEvent* event) {
    // Without data the movement is not even counted.
    if (!(event->buttons() & Qt::LeftButton) || isDragging_ || !data_) return;
    const QPointF position = event->position();
    const QPointF delta = lastPosition_ ? position - *lastPosition_ : QPointF();
    lastPosition_ = position;
    // The move that crosses the threshold only records it; the next one starts the drag. Moves of
    // 3, 2 and 1 give 3, 5 and 6, as 5 still counts as below, and a fourth move begins the drag.
    if (dragDistance_ <= dragThreshold) {
        dragDistance_ += std::abs(delta.x()) + std::abs(delta.y());
        return;
    }
    if (!delegate_) return;
    // Set before the call because the delegate may run the completion inside beginDrag; setting it
    // afterwards would leave the view dragging for good. The guarded pointer covers a view
    // destroyed before the drag ends.
    isDragging_ = true;
    delegate_->beginDrag(*this, data_, *event, [self = QPointer(this)] {
        if (!self) return;
        self->dragDistance_ = 0;
        self->isDragging_ = false;
    });
}

void DragSourceView::mouseReleaseEvent(QMouseEvent* event) {
    lastPosition_.reset();
    if (tapEnabled() && onTap_) onTap_();
    event->accept();
}

DropTargetView::DropTargetView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

// Returns a shared pointer, so the delegate stays alive while the calling handler uses it.
std::shared_ptr<DropDelegate> DropTargetView::acceptingDelegate(const QMimeData* data) const {
    auto delegate = delegate_.lock();
    if (!delegate || !data) return nullptr;
    for (const auto& type : delegate->draggedTypes())
        if (data->hasFormat(type)) return delegate;
    return nullptr;
}

void DropTargetView::dragEnterEvent(QDragEnterEvent* event) {
    auto delegate = acceptingDelegate(event->mimeData());
    const Qt::DropAction action = delegate ? delegate->draggingEntered(*event) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) return event->ignore();
    event->setDropAction(action);
    event->accept();
}

void DropTargetView::dragMoveEvent(QDragMoveEvent* event) {
    auto delegate = acceptingDelegate(event->mimeData());
    const Qt::DropAction action = delegate ? delegate->draggingUpdated(*event, event->position()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) return event->ignore();
    event->setDropAction(action);
    event->accept();
}

void DropTargetView::dragLeaveEvent(QDragLeaveEvent* event) {
    // A leave event carries no data, so no type can be checked here.
    if (auto delegate = delegate_.lock()) delegate->draggingExited();
    event->accept();
}

void DropTargetView::dropEvent(QDropEvent* event) {
    auto delegate = acceptingDelegate(event->mimeData());
    // The order matters: performDrop runs only after prepareForDrop agreed, and a false from
    // either refuses the drop.
    if (!delegate || !delegate->prepareForDrop(*event) || !delegate->performDrop(*event)) return event->ignore();
    event->acceptProposedAction();
}

void DropTargetView::mouseReleaseEvent(QMouseEvent* event) {
    if (onTap_) onTap_();
    event->accept();
}

}  // namespace korvel
