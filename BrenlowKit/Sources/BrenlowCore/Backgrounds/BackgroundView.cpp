/*
 * Paints coloured backgrounds with optional rounding and border, translucent fills that stand in
 * for blurred materials, and prepares a layer for pictures. BackgroundView works out its colour at
 * each paint and then hands its corner radius and mask to the attached VisualEffectView. That view
 * stores them and asks for a repaint only when they differ from what it had. Its own fill depends
 * on its material, its state and whether its window is active.
 */
#include "BrenlowCore/Backgrounds/BackgroundView.hpp"

#include <QPainter>

#include "Platform/UI/Appearance/DynamicColor.hpp"

namespace brenlow {

BackgroundView::BackgroundView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void BackgroundView::setBackgroundColor(std::optional<QColor> color) {
    backgroundColor_ = std::move(color);
    QWidget::update();
}

QColor BackgroundView::paintedColor() const {
    // A provider wins outright: backgroundColor_ is not a fallback for what it returns.
    if (provider_) return provider_();
    return backgroundColor_.value_or(QColor(Qt::transparent));
}

bool BackgroundView::isOpaque() const {
    // A nonzero radius rules out opacity even when no corner is in the mask.
    if (cornerRadius_ != 0) return false;
    const QColor color = provider_ ? provider_() : backgroundColor_.value_or(QColor(Qt::transparent));
    return color.isValid() && color.alpha() == 255;
}

void BackgroundView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    applyCornerTreatment();
}

void BackgroundView::applyCornerTreatment() {
    // effectView_ is a QPointer, so it reads as null once the effect view is destroyed.
    if (effectView_) effectView_->setCornerTreatment(cornerRadius_, roundedCorners_);
}

void BackgroundView::paintBackground(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QColor fill = paintedColor();
    // Square, the shape is the view's rectangle: filled as one (a separator over an animated visual is repainted
    // at each of its frames, and a path takes the rasteriser's antialiased path for the same pixels).
    const bool square = cornerRadius_ <= 0;
    // The plain way of painting ends here: the corner mask, the curve and the border below do not
    // apply to it.
    if (!wantsLayer_) {
        if (square)
            painter.fillRect(bounds, QBrush(fill));
        else
            painter.fillPath(platform::roundedRectPath(bounds, cornerRadius_), fill);
        return;
    }
    const auto curve = continuousCorners_ ? platform::CornerCurve::continuous : platform::CornerCurve::circular;
    // Corner names are those of upward coordinates: the min-y corners are the bottom ones.
    platform::CornerMask qtCorners = 0;
    // Swaps min-y and max-y and leaves x alone. A mask of just minXMinY, the bottom left with y
    // upward, becomes minXMaxY, the bottom left in Qt's downward coordinates.
    if (roundedCorners_ & static_cast<unsigned>(platform::LayerCorner::minXMinY)) qtCorners |= static_cast<unsigned>(platform::LayerCorner::minXMaxY);
    if (roundedCorners_ & static_cast<unsigned>(platform::LayerCorner::maxXMinY)) qtCorners |= static_cast<unsigned>(platform::LayerCorner::maxXMaxY);
    if (roundedCorners_ & static_cast<unsigned>(platform::LayerCorner::minXMaxY)) qtCorners |= static_cast<unsigned>(platform::LayerCorner::minXMinY);
    if (roundedCorners_ & static_cast<unsigned>(platform::LayerCorner::maxXMaxY)) qtCorners |= static_cast<unsigned>(platform::LayerCorner::maxXMinY);
    const bool bordered = borderWidth_ > 0 && borderColor_ && borderColor_->alpha() > 0;
    // An empty mask makes the shape square whatever the radius. The mask starts empty, so in this
    // mode a radius shows only after setRoundedCorners.
    const bool squareShape = square || qtCorners == 0;
    // The path is built only when used: a square without a border is filled as a rectangle, but a
    // border needs the outline in either case.
    const QPainterPath shape = squareShape && !bordered ? QPainterPath() : platform::roundedRectPath(bounds, cornerRadius_, qtCorners, curve);
    if (fill.isValid() && fill.alpha() > 0) {
        if (squareShape)
            painter.fillRect(bounds, fill);
        else
            painter.fillPath(shape, fill);
    }
    if (bordered) {
        QPainterPath ring = shape;
        // The inner outline is inset by the border width and its radius shrinks by as much, never
        // below 0: radius 10 with border 2 gives 8, radius 1 with border 2 gives 0.
        ring.addPath(platform::roundedRectPath(bounds.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_),
                                               std::max(0.0, cornerRadius_ - borderWidth_), qtCorners, curve));
        // With the odd-even rule the area inside both outlines is left out, so only the band
        // between them gets the border colour. It is painted over the fill, which shows through a
        // translucent border.
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, *borderColor_);
    }
}

VisualEffectView::VisualEffectView(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode,
                                   VisualEffectState state, bool emphasized, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode), state_(state), emphasized_(emphasized) {
    // Clicks go through to the widgets beneath, as this view is only decoration.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

void VisualEffectView::update(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode,
                              VisualEffectState state, bool emphasized) {
    material_ = material;
    blendingMode_ = blendingMode;
    state_ = state;
    emphasized_ = emphasized;
    // The four-argument update hides QWidget's own overloads, so the base class has to be named.
    QWidget::update();
}

void VisualEffectView::setCornerTreatment(double radius, platform::CornerMask corners) {
    // The background calls this from each of its paints; without the check, each of them would
    // schedule a repaint here too.
    if (radius == cornerRadius_ && corners == corners_) return;
    cornerRadius_ = radius;
    corners_ = corners;
    QWidget::update();
}

QColor VisualEffectView::fillColor() const {
    using platform::SystemColor;
    // The window's activity counts only for followsWindowActiveState; the other two states fix the
    // answer.
    const bool active = state_ == VisualEffectState::active ||
                        (state_ == VisualEffectState::followsWindowActiveState && window()->isActiveWindow());
    double alpha = 0.82;
    switch (material_) {
    case VisualEffectMaterial::hudWindow:
    case VisualEffectMaterial::fullScreenUI:
    case VisualEffectMaterial::toolTip: alpha = 0.9; break;
    case VisualEffectMaterial::sidebar:
    case VisualEffectMaterial::headerView:
    case VisualEffectMaterial::titlebar: alpha = 0.78; break;
    default: break;
    }
    // An inactive surface is more solid: 0.78 becomes 0.90 and 0.82 becomes 0.94, while 0.9 would
    // pass 1 and is capped there.
    if (!active) alpha = std::min(1.0, alpha + 0.12);
    platform::DynamicColor fill = platform::DynamicColor(SystemColor::windowBackground);
    if (material_ == VisualEffectMaterial::selection || emphasized_)
        fill = fill.blended(0.25, platform::DynamicColor(SystemColor::controlAccent));
    // The colour stays dynamic until this point, so each call resolves it anew for the current
    // appearance.
    return fill.withAlpha(alpha).resolve();
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(platform::roundedRectPath(QRectF(rect()), cornerRadius_, corners_, platform::CornerCurve::continuous),
                     fillColor());
}

ImageLayerView::ImageLayerView(QWidget* parent) : LayerHostWidget(parent) {
    layer().setContentsGravity(platform::ContentsGravity::resizeAspectFill);
    // Aspect fill lets the picture reach past the layer, and masking crops that: a 200 by 100
    // picture in a 100 by 100 layer loses 100 of its width.
    layer().setMasksToBounds(true);
}

}  // namespace brenlow
