#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>
#include <QStringList>
#include <QWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;

namespace korvel {

class DragSourceView;

/// Runs the drag that a drag source view detected; calls `completion` once the drag has ended.
class DragDelegate {
public:
    virtual ~DragDelegate() = default;
    virtual void beginDrag(DragSourceView& view, const std::function<QMimeData*()>& data, const QMouseEvent& event,
                           std::function<void()> completion) = 0;
};

/// Makes its area a drag source: a press that moves more than 5 (the summed horizontal and vertical movement
/// of this press) asks the delegate to drag the view's data; a press that does not is a tap. The distance starts
/// at 0 with every press, and the view counts as dragging only from the moment a delegate began a drag.
class DragSourceView : public QWidget {
public:
    static constexpr double dragThreshold = 5;

    explicit DragSourceView(QWidget* parent = nullptr);
    ~DragSourceView() override;

    void setDelegate(std::shared_ptr<DragDelegate> delegate) { delegate_ = std::move(delegate); }
    void setData(std::function<QMimeData*()> data) { data_ = std::move(data); }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    bool isDragging() const { return isDragging_; }
    double dragDistance() const { return dragDistance_; }
    bool tapEnabled() const { return !isDragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<DragDelegate> delegate_;
    std::function<QMimeData*()> data_;
    std::function<void()> onTap_;
    bool isDragging_ = false;
    double dragDistance_ = 0;
    std::optional<QPointF> lastPosition_;
};

/// What a drop target accepts and does with a drop.
class DropDelegate {
public:
    virtual ~DropDelegate() = default;
    virtual QStringList draggedTypes() const = 0;
    virtual bool prepareForDrop(const QDropEvent& event) = 0;
    virtual bool performDrop(const QDropEvent& event) = 0;
    virtual Qt::DropAction draggingEntered(const QDragEnterEvent& event) = 0;
    /// `position` in the view's own coordinates (origin at the top left).
    virtual Qt::DropAction draggingUpdated(const QDragMoveEvent& event, QPointF position) = 0;
    virtual void draggingExited() = 0;
};

/// Makes its area a drop target for the types its delegate names and hands every step of a drag to it. The
/// delegate is held weakly; without one, or for data of no named type, drags are refused.
class DropTargetView : public QWidget {
public:
    explicit DropTargetView(QWidget* parent = nullptr);

    void setDelegate(std::weak_ptr<DropDelegate> delegate) { delegate_ = std::move(delegate); }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<DropDelegate> acceptingDelegate(const QMimeData* data) const;

    std::weak_ptr<DropDelegate> delegate_;
    std::function<void()> onTap_;
};

}  // namespace korvel
