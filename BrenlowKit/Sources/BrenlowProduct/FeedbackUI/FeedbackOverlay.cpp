/*
 * Sets the look and closing behaviour of the feedback page's overlay and builds an OverlayView
 * from them.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"

#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"

namespace brenlow {

// The inset is added to the bottom margin only and loses its fraction: 12.7 gives 20 + 12 = 32,
// while the other three sides keep 20.
OverlayOptions feedbackoverlay::options(double bottomInset) {
    return OverlayOptions{
        .backdropOpacity = backdropOpacity,
        .cornerRadius = cornerRadius,
        .paintSurface = [](QPainter& painter,
                           const QRectF& bounds) { feedbackstyle::paintOpaqueGlassFallback(painter, bounds, cornerRadius); },
        .cutsContentToShape = false,
        .shadowOpacity = 0.2,
        .shadowOutsideOnly = true,
        .backdropClickCloses = true,
        .escapeCloses = true,
        .fitWithin = QMargins(margin, margin, margin, margin + static_cast<int>(bottomInset)),
        .motion = OverlayMotion::growFromSource,
    };
}

OverlayView* makeFeedbackOverlay(QWidget* page, double bottomInset, std::function<void()> onClose) {
    return new OverlayView(nullptr, feedbackoverlay::options(bottomInset), std::move(onClose), page);
}

}  // namespace brenlow
