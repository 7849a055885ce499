#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

namespace brenlow {

/// The material's rim: two concentric rings. The outer ring is this layer's own border, laid just outside the
/// material; the inner ring is the border of its inner layer, just inside the material's edge, with the
/// material's corner radius. Geometry only: the material view draws it.
class RimLayer {
public:
    RimLayer() { applyCornerRule(); }

    QString name = QStringLiteral("rim");
    QColor innerColor{0, 0, 0, 0};
    QColor outerColor{0, 0, 0, 0};
    double opacity = 1;

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    double innerBorderWidth() const { return innerBorderWidth_; }
    void setInnerBorderWidth(double width) { innerBorderWidth_ = width; }

    /// The material's corner radius, which the inner ring follows.
    double materialCornerRadius() const { return cornerRadius_; }
    void setMaterialCornerRadius(double radius);
    /// Outer ring: border width + the material's radius, so both rings are concentric.
    double cornerRadius() const { return outerRadius_; }
    double innerCornerRadius() const { return innerRadius_; }

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    /// The inner layer's frame (in the rim's coordinates): the rim's bounds inset by its border width.
    QRectF innerFrame() const { return innerFrame_; }

    void applyCornerRule();

private:
    double borderWidth_ = 0.5;
    double innerBorderWidth_ = 1;
    double cornerRadius_ = 0;
    double outerRadius_ = 0.5;
    double innerRadius_ = 0;
    QRectF frame_;
    QRectF innerFrame_;
};

}  // namespace brenlow
