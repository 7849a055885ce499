/*
 * Wraps a child widget, an image or a drawing function as a widget that can be placed in a layout.
 * The image views share one paint routine, which cross-fades from the previous image to the
 * current one and asks two overridable steps where to draw and which pixels to use. The
 * aspect-fill variant replaces both steps and keeps resampled copies, so repaints at an unchanged
 * size do not scale again.
 */
#include "Korvel/New/SharedViews/HostedViews.hpp"

#include <algorithm>

#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>

#include "BrenlowCore/Images/ImageHelpers.hpp"

namespace korvel {

ViewControllerWrapper::ViewControllerWrapper(QWidget* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!controller) return;
    // Never larger than it wants to be, but it yields when the space is short.
    controller->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // Adding it to the layout makes the wrapper the controller's parent and so its owner. The
    // alignment keeps the controller from being stretched over the cell.
    layout->addWidget(controller, 0, 0, Qt::AlignCenter);
}

// Centres the image in the bounds after sizing it. With proportionallyDown in bounds of 100x100,
// an image of 200x100 becomes 100x50 at (0, 25), while one of 40x20 keeps its size at (30, 40).
// With none, a larger image reaches past the bounds on both sides. Empty input gives an empty
// rectangle.
QRectF imageRect(QSizeF image, const QRectF& bounds, ImageScaling scaling) {
    if (image.isEmpty() || bounds.isEmpty()) return {};
    QSizeF size = image;
    switch (scaling) {
    case ImageScaling::axesIndependently: return bounds;
    case ImageScaling::none: break;
    case ImageScaling::proportionallyDown:
        if (image.width() <= bounds.width() && image.height() <= bounds.height()) break;
        [[fallthrough]];
    case ImageScaling::proportionallyUpOrDown: size = image.scaled(bounds.size(), Qt::KeepAspectRatio); break;
    }
    return {bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(), size.height()};
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    fade_.setOnChange([this] { update(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ImageView::setImage(QImage image) {
    // Makes the completion of a fade still under way return early, as its generation no longer
    // matches.
    ++fadeGeneration_;
    fade_.set(1.0, std::nullopt);
    fadingFrom_ = QImage();
    image_ = std::move(image);
    updateGeometry();
    update();
}

void ImageView::setImageAnimated(QImage image) {
    // A fade that is still running stops where it is meant to end: its new image is what fades out now.
    const auto generation = ++fadeGeneration_;
    fade_.set(0.0, std::nullopt);
    // The old image must move out before the fade to 1 starts. If there was none, fadingFrom_ is
    // null and the new image fades in alone.
    fadingFrom_ = std::exchange(image_, std::move(image));
    fade_.set(1.0, platform::ViewAnimation::timingCurve(platform::TimingFunction::easeInEaseOut(), fadeDuration),
              [this, generation] {
                  // A completion from an earlier fade must not drop the image that a later fade is
                  // still fading out.
                  if (generation != fadeGeneration_) return;
                  fadingFrom_ = QImage();
                  update();
              });
    updateGeometry();
}

void ImageView::setScaling(ImageScaling scaling) {
    if (scaling_ == scaling) return;
    scaling_ = scaling;
    update();
}

// Measured in device-independent units: 200x100 pixels at a ratio of 2 ask for 100x50.
QSize ImageView::sizeHint() const {
    if (image_.isNull()) return {0, 0};
    return image_.deviceIndependentSize().toSize();
}

QRectF ImageView::drawingRect(const QImage& image) const {
    return imageRect(image.deviceIndependentSize(), QRectF(rect()), scaling_);
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    const double fade = fade_.value();
    const bool fading = fade < 1 && !fadingFrom_.isNull();
    // Both images get their own rectangle, so they may differ in size during the fade.
    if (fading) {
        painter.setOpacity(1 - fade);
        painter.drawImage(drawingRect(fadingFrom_), drawnImage(fadingFrom_));
    }
    if (!image_.isNull()) {
        painter.setOpacity(fade < 1 ? fade : 1.0);
        painter.drawImage(drawingRect(image_), drawnImage(image_));
    }
}

AspectFillImageView::AspectFillImageView(QWidget* parent) : ImageView(parent) {}

void AspectFillImageView::setContentScale(std::optional<double> scale) {
    // Written as a negated comparison so that NaN is dropped along with zero and negative scales.
    if (scale && !(*scale > 0)) scale.reset();
    if (contentScale_ == scale) return;
    contentScale_ = scale;
    // The lookup in drawnImage compares only source and pixel size, so copies carrying the old
    // scale's ratio must go.
    for (auto& slot : resampled_) slot = {};
    update();
}

// Ignores scaling_; what reaches past the view is cut by the clip set in paintEvent.
QRectF AspectFillImageView::drawingRect(const QImage& image) const {
    return brenlow::resizedRect(image.deviceIndependentSize(), QSizeF(size()), brenlow::ResizeMode::aspectFill);
}

// Scales the image to the exact pixels it will cover: a drawing rectangle of 150x100 at scale 2
// gives 300x200. Without a content scale the source is returned and the painter scales it.
QImage AspectFillImageView::drawnImage(const QImage& image) const {
    if (!contentScale_ || image.isNull()) return image;
    const QSize pixels = (drawingRect(image).size() * *contentScale_).toSize();
    if (pixels.isEmpty()) return image;
    // Two slots: while a fade runs, the image fading out and the one fading in are both drawn.
    for (const auto& slot : resampled_)
        if (slot.from == image.cacheKey() && slot.image.size() == pixels) return slot.image;
    // Slots are overwritten in turn, so the copy made just before this one survives.
    auto& slot = resampled_[nextSlot_];
    nextSlot_ = 1 - nextSlot_;
    slot.from = image.cacheKey();
    slot.image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    slot.image.setDevicePixelRatio(*contentScale_);
    return slot.image;
}

AnimatingImageView::AnimatingImageView(QImage image, bool aspectFill, std::optional<double> contentScale, QWidget* parent)
    : QWidget(parent), aspectFill_(aspectFill) {
    if (aspectFill) {
        auto* view = new AspectFillImageView(this);
        view->setContentScale(contentScale);
        imageView_ = view;
    } else {
        imageView_ = new ImageView(this);
    }
    imageView_->setImage(std::move(image));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageView_, 0, 0);
}

void AnimatingImageView::setContentScale(std::optional<double> scale) {
    // A plain image view has no content scale, so the call then does nothing.
    if (auto* view = dynamic_cast<AspectFillImageView*>(imageView_)) view->setContentScale(scale);
}

CustomDrawingView::CustomDrawingView(DrawingHandler handler, QWidget* parent) : QWidget(parent), handler_(std::move(handler)) {}

void CustomDrawingView::setDrawingHandler(DrawingHandler handler) {
    handler_ = std::move(handler);
    update();
}

void CustomDrawingView::paintEvent(QPaintEvent* event) {
    if (!handler_) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    // The handler gets the bounds of the area to repaint, which can be smaller than the view;
    // coordinates still start at the view's top left.
    handler_(painter, QRectF(event->rect()));
}

}  // namespace korvel
