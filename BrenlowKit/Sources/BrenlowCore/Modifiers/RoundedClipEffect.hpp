#pragma once

#include <QGraphicsEffect>

namespace brenlow {

/// Draws a widget and everything in it cut to a rounded rectangle of its bounds (continuous corners) with
/// smooth, antialiased edges at the device's own resolution. A widget mask would cut with whole pixels and leave
/// jagged corners.
class RoundedClipEffect final : public QGraphicsEffect {
public:
    RoundedClipEffect(double cornerRadius, QObject* parent);

    double cornerRadius() const { return radius_; }

protected:
    void draw(QPainter* painter) override;

private:
    double radius_;
};

}  // namespace brenlow
