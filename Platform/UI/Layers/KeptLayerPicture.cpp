#include "Platform/UI/Layers/KeptLayerPicture.hpp"

#include <QPainter>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"

namespace platform {

KeptLayerPicture::KeptLayerPicture(LayerHostWidget& host, int framesPerSecond)
    : host_(host), interval_(1.0 / framesPerSecond), wait_([this](double) {
          if (AnimationClock::shared().now() - lastDisplay_ >= interval_ - 0.002) display();
      }) {}

void KeptLayerPicture::needsDisplay() {
    stale_ = true;
    if (wait_.isRunning()) return;  // the next due frame draws it
    if (AnimationClock::shared().now() - lastDisplay_ >= interval_ - 0.002) return display();
    wait_.start();
    // With animation off the wait does not run: the change is drawn at once.
    if (!wait_.isRunning()) display();
}

void KeptLayerPicture::display() {
    wait_.stop();
    lastDisplay_ = AnimationClock::shared().now();
    ++displays_;
    host_.update();
}

void KeptLayerPicture::paint(QPainter& painter) {
    const double scale = host_.devicePixelRatioF();
    if (stale_ || picture_.isNull() || picture_.size() != (QSizeF(host_.size()) * scale).toSize()) {
        picture_ = host_.renderLayers(scale);
        stale_ = false;
        ++pictures_;
    }
    painter.drawImage(QRectF(host_.rect()), picture_);
}

void KeptLayerPicture::hidden() {
    wait_.stop();
    picture_ = QImage();
    stale_ = true;
}

}  // namespace platform
