#pragma once

#include <QWidget>

namespace platform {

/// The keyboard focus ring: a 2-point line in the appearance's accent colour around a rounded rectangle, drawn
/// over what it marks. It takes no input and no focus; hidden until shown around a frame.
class FocusRing final : public QWidget {
public:
    static constexpr double lineWidth = 2;

    explicit FocusRing(QWidget* parent, double radius = 8);
    /// Shows the ring around `frame` (in the parent's coordinates), above its siblings.
    void showAround(const QRect& frame);
    double radius() const { return radius_; }
    void setRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

}  // namespace platform
