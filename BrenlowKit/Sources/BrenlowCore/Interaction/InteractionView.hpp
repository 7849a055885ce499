#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointF>
#include <QWidget>

namespace brenlow {

/// What an interaction view forwards to its delegate.
struct InteractionViewOptions {
    enum Member : int { hover = 1, mouseDown = 2, mouseUp = 4, mouseMove = 8, drag = 16, magnify = 32, scroll = 64 };
    int rawValue = 0;

    constexpr InteractionViewOptions() = default;
    constexpr InteractionViewOptions(std::initializer_list<Member> members) {
        for (const Member member : members) rawValue |= member;
    }
    constexpr static InteractionViewOptions fromRawValue(int raw) {
        InteractionViewOptions options;
        options.rawValue = raw;
        return options;
    }
    constexpr bool contains(Member member) const { return (rawValue & member) != 0; }
    bool operator==(const InteractionViewOptions&) const = default;
};

/// The phase of a gesture or a scroll, as the input device reports it.
enum class GesturePhase { none, began, changed, ended, cancelled };

/// Receives the input an InteractionView forwards. Locations are in the view's own upward coordinates (origin at
/// the bottom-left, y growing up); movements too (dy > 0 is upwards).
class InteractionViewDelegate {
public:
    virtual ~InteractionViewDelegate() = default;
    /// Read again for every event, so it may change at any time.
    virtual InteractionViewOptions options() const = 0;
    virtual void hoverChanged(bool) {}
    virtual void mouseDown(QPointF) {}
    virtual void mouseUp(QPointF) {}
    virtual void mouseMoved(QPointF, QPointF /*delta*/) {}
    virtual void mouseDragged(QPointF, QPointF /*delta*/, QPointF /*translation*/) {}
    /// `normalizedLocation` is −1 at the left and bottom edges, 0 at the centre, +1 at the right and top.
    virtual void magnified(double /*magnification*/, QPointF /*location*/, QPointF /*normalizedLocation*/, GesturePhase) {}
    /// The scroll amount divided by the view's width and height.
    virtual void scrolled(QPointF /*normalizedAmount*/, GesturePhase) {}
    virtual double minimumDragDistance() const { return 0; }
};

/// A widget that turns the mouse, trackpad and wheel input it receives into delegate calls, filtered by the
/// delegate's options, and swallows what it does not forward (only entering and leaving reach QWidget). It holds
/// its delegate weakly. Hover and movement are reported only while its window is active.
///
/// Drags: the distance |dx| + |dy| of every drag movement adds up; once it reaches the delegate's minimum
/// distance, dragging begins and each movement is forwarded with the translation since the drag began. A
/// forwarded press ends dragging; the distance is never reset (the first gesture decides when the threshold
/// is crossed; later ones are forwarded from their first movement).
class InteractionView : public QWidget {
public:
    explicit InteractionView(QWidget* parent = nullptr);

    void setDelegate(std::weak_ptr<InteractionViewDelegate> delegate);
    std::shared_ptr<InteractionViewDelegate> delegate() const { return delegate_.lock(); }
    bool isInteractionEnabled() const { return enabled_; }
    void setInteractionEnabled(bool enabled) { enabled_ = enabled; }
    bool isDragging() const { return dragging_; }
    double activeDragDistance() const { return dragDistance_; }

    /// Follows the delegate's options: movement is tracked only when it asks for hover, movement or drags.
    void updateTracking();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::shared_ptr<InteractionViewDelegate> ready(InteractionViewOptions::Member member) const;
    QPointF location(const QPointF& qtPosition) const;
    QPointF movement(const QPointF& qtPosition);

    std::weak_ptr<InteractionViewDelegate> delegate_;
    bool enabled_ = true;
    QPointF dragDelta_;
    double dragDistance_ = 0;
    bool dragging_ = false;
    bool lastWasDrag_ = false;
    std::optional<QPointF> lastPosition_;
};

/// Wraps a content widget and reports hover, press and tap of it through three optional callbacks (given once,
/// at creation), by laying an InteractionView over it. A release after the pointer has left still taps.
class InteractiveView final : public QWidget {
public:
    InteractiveView(QWidget* content, std::function<void(bool)> isHovered, std::function<void(bool)> isPressed,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    InteractionView* interactionView() const { return overlay_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<InteractionViewDelegate> delegate_;
    InteractionView* overlay_;
};

/// Catches wheel and trackpad scrolling and hands each event to a callback (the one it was made with); the
/// events go no further, so an enclosing scroll area does not scroll.
class ScrollGestureView final : public QWidget {
public:
    explicit ScrollGestureView(std::function<void(const QWheelEvent&)> scrollAction, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void(const QWheelEvent&)> scrollAction_;
};

}  // namespace brenlow
