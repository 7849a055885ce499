#pragma once

#include <functional>

#include <QPointF>
#include <QWidget>

namespace korvel {

// A view that reports the mouse to callbacks: entering and leaving, movement (only while a movement callback is
// set), presses that start inside and releases (with whether they ended inside). Without click callbacks and with
// hitEnabled false, clicks pass through to what lies below. Reports stop while tracking is disabled. Points are
// in the view's own coordinates, origin at the bottom left unless flipYAxis puts it at the top left. Korvel's own
// buttons derive from it and override setTrackingEnabled.
class MouseTrackingView : public QWidget {
public:
    struct Callbacks {
        std::function<void(bool inside)> mouseOverChanged;
        std::function<void(QPointF point)> mouseMoved;
        std::function<void()> mouseDown;
        std::function<void(bool inside)> mouseUp;
    };

    explicit MouseTrackingView(QWidget* parent = nullptr);

    const Callbacks& callbacks() const { return callbacks_; }
    void setCallbacks(Callbacks callbacks);
    bool flipYAxis() const { return flipYAxis_; }
    void setFlipYAxis(bool flip) { flipYAxis_ = flip; }
    virtual bool isTrackingEnabled() const { return trackingEnabled_; }
    virtual void setTrackingEnabled(bool enabled) { trackingEnabled_ = enabled; }
    bool hitEnabled() const { return hitEnabled_; }
    void setHitEnabled(bool enabled);

    // A point of the event in the view's coordinates, flipped as set.
    QPointF viewPoint(const QPointF& qtPoint) const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateInput();

    Callbacks callbacks_;
    bool flipYAxis_ = false;
    bool trackingEnabled_ = true;
    bool hitEnabled_ = true;
};

}  // namespace korvel
