/*
 * Derives the frames and radii of two nested rings from a frame, a border width and a corner
 * radius.
 */
#include "MaterialView/Effects/RimLayer.hpp"

#include <algorithm>

namespace brenlow {

void RimLayer::setBorderWidth(double width) {
    borderWidth_ = std::max(0.0, width);
    // The inner frame is inset by the border width, so it is worked out again.
    setFrame(frame_);
}

void RimLayer::setMaterialCornerRadius(double radius) {
    cornerRadius_ = std::max(0.0, radius);
    applyCornerRule();
}

void RimLayer::applyCornerRule() {
    innerRadius_ = cornerRadius_;
    outerRadius_ = borderWidth_ + cornerRadius_;
}

void RimLayer::setFrame(const QRectF& frame) {
    frame_ = frame;
    const QRectF bounds(0, 0, frame.width(), frame.height());
    innerFrame_ = bounds.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    // A frame 1 wide with a border of 2 would leave 1 - 4 = -3, so the size stops at 0.
    if (innerFrame_.width() < 0) innerFrame_.setWidth(0);
    if (innerFrame_.height() < 0) innerFrame_.setHeight(0);
}

}  // namespace brenlow
