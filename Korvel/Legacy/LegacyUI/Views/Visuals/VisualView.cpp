#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"

#include <QPaintEvent>
#include <QPainter>

#include "Platform/UI/Animation/AnimationLoop.hpp"

namespace korvel {

VisualView::VisualView(QWidget* parent)
    : QWidget(parent),
      loop_(std::make_unique<platform::AnimationLoop>([this](double elapsed) { frame(elapsed); }, 1.0 / framesPerSecond)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VisualView::~VisualView() = default;

void VisualView::setPipelineFactory(PipelineFactory factory) {
    factory_ = std::move(factory);
    pipelines_ = factory_ ? factory_() : std::vector<std::unique_ptr<VisualPipeline>>{};
    redraw();
}

void VisualView::redraw() {
    stale_ = true;
    update();
}

bool VisualView::isAnimating() const { return loop_->isRunning(); }

QSize VisualView::pixelSize() const { return size() * devicePixelRatioF(); }

QRegion VisualView::prepare() {
    QRegion changed;
    const QSize pixels = pixelSize();
    for (auto& pipeline : pipelines_) changed += pipeline->prepare(pixels, seconds_);
    return changed & QRect(QPoint(0, 0), pixels);
}

void VisualView::draw(const QRegion& region) {
    if (region.isEmpty()) return;
    for (const QRect& part : region) {
        for (auto& pipeline : pipelines_) pipeline->render(picture_, part);
        pixels_ += static_cast<std::uint64_t>(part.width()) * static_cast<std::uint64_t>(part.height());
    }
    ++frames_;
}

void VisualView::frame(double elapsed) {
    // The clock may tick faster than the visual needs; a frame is due every 1/framesPerSecond (the clock's own
    // ticks at that interval may come a little early).
    if (lastFrame_ >= 0 && elapsed - lastFrame_ < 1.0 / framesPerSecond - 0.004) return;
    lastFrame_ = elapsed;
    seconds_ = loopBase_ + elapsed;
    if (stale_ || picture_.isNull()) return update();  // the next paint draws it whole
    const QRegion region = prepare();
    if (region.isEmpty()) return;
    draw(region);
    const double ratio = devicePixelRatioF();
    if (ratio == 1) return update(region);
    QRegion shown;
    for (const QRect& part : region)
        shown += QRectF(part.x() / ratio, part.y() / ratio, part.width() / ratio, part.height() / ratio).toAlignedRect();
    update(shown);
}

void VisualView::paintEvent(QPaintEvent* event) {
    const QSize pixels = pixelSize();
    if (pixels.isEmpty()) return;
    if (stale_ || picture_.size() != pixels) {
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
        prepare();
        draw(QRect(QPoint(0, 0), pixels));
        stale_ = false;
    }
    QPainter painter(this);
    // The picture is in device pixels: one of them for each of the screen's. An opaque picture is copied as
    // one without alpha, which the raster engine copies row by row (with alpha it is blended); each rectangle
    // of the region on its own, as a clip of several rectangles would take the engine's slow path.
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    const QImage shown = opaque ? QImage(picture_.constBits(), picture_.width(), picture_.height(),
                                         picture_.bytesPerLine(), QImage::Format_RGB32)
                                : picture_;
    const double ratio = devicePixelRatioF();
    if (event->region().rectCount() == 1 || ratio != 1) {
        painter.drawImage(QRectF(rect()), shown);
        return;
    }
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), shown, part);
    }
}

void VisualView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    stale_ = true;
    loopBase_ = seconds_;
    lastFrame_ = -1;
    loop_->start();  // stays stopped with animation off
}

void VisualView::hideEvent(QHideEvent* event) {
    loop_->stop();
    // The picture is made again when the view shows: a hidden page keeps no screen-sized image.
    picture_ = QImage();
    stale_ = true;
    QWidget::hideEvent(event);
}

void VisualView::resizeEvent(QResizeEvent* event) {
    stale_ = true;
    QWidget::resizeEvent(event);
}

}  // namespace korvel
