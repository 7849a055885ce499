#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"

#include <algorithm>
#include <cmath>

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Platform/UI/Animation/AnimationLoop.hpp"

namespace korvel {

VisualView::VisualView(QWidget* parent)
    : QWidget(parent),
      loop_(std::make_unique<platform::AnimationLoop>([this](double elapsed) { frame(elapsed); }, 1.0 / frameRate_)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VisualView::~VisualView() = default;

void VisualView::setPipelineFactory(PipelineFactory factory) {
    factory_ = std::move(factory);
    pipelines_ = factory_ ? factory_() : std::vector<std::unique_ptr<VisualPipeline>>{};
    redraw();
}

void VisualView::setFramesPerSecond(double frames) {
    frames = std::max(1.0, frames);
    if (frames == frameRate_) return;
    frameRate_ = frames;
    // The clock is asked for frames at the new interval; the visual goes on from where it is.
    const bool running = loop_->isRunning();
    loop_ = std::make_unique<platform::AnimationLoop>([this](double elapsed) { frame(elapsed); }, 1.0 / frameRate_);
    if (!running) return;
    loopBase_ = seconds_;
    lastFrame_ = -1;
    loop_->start();
}

void VisualView::redraw() {
    stale_ = true;
    update();
    emit changed(rect());
}

bool VisualView::isAnimating() const { return loop_->isRunning(); }

bool VisualView::drawsInPlace() const {
    return testAttribute(Qt::WA_OpaquePaintEvent) && !pipelines_.empty() &&
           std::all_of(pipelines_.begin(), pipelines_.end(), [](const auto& pipeline) { return pipeline->rendersInPlace(); });
}

QSize VisualView::pixelSize() const { return size() * devicePixelRatioF(); }

QRegion VisualView::prepare(double ratio) {
    QRegion changed;
    const QSize pixels = size() * ratio;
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
    // The clock may tick faster than the visual needs; a frame is due every 1/frameRate_ (the clock's own ticks at
    // that interval may come a little early). A frame drawn at a tick that came late, by up to a quarter of an
    // interval, counts as drawn when it was due, so that the next tick on time is not taken for an early one; after
    // a stall the frames go on from about now, without a burst to catch up.
    const double interval = 1.0 / frameRate_;
    if (lastFrame_ >= 0 && elapsed - lastFrame_ < interval - 0.004) return;
    lastFrame_ = lastFrame_ < 0 ? elapsed : std::clamp(lastFrame_ + interval, elapsed - interval / 4, elapsed);
    seconds_ = loopBase_ + elapsed;
    const bool inPlace = drawsInPlace();
    if (stale_ || (!inPlace && picture_.isNull())) {
        update();  // the next paint draws it whole
        emit changed(rect());
        return;
    }
    // The screen's scale as the last paint found it (each paint asks again, and a change draws the view anew): a
    // widget's scale is asked of its screen, up through the widgets it lies in, a walk that outweighed the
    // prepare's own work at a step.
    const double ratio = paintedRatio_ > 0 ? paintedRatio_ : devicePixelRatioF();
    const QRegion region = prepare(ratio);
    if (region.isEmpty()) return;
    if (!inPlace) draw(region);  // in place, the paint draws it
    if (ratio == 1) {
        update(region);
        emit changed(region);
        return;
    }
    QRegion shown;
    for (const QRect& part : region)
        shown += QRectF(part.x() / ratio, part.y() / ratio, part.width() / ratio, part.height() / ratio).toAlignedRect();
    update(shown);
    emit changed(shown);
}

bool VisualView::drawInPlace(QPainter& painter, const QRegion& region) {
    if (!isVisible() || pixelSize().isEmpty() || !drawsInPlace()) return false;
    const auto painted = paintedPixels(painter, devicePixelRatioF());
    return painted && paintInPlace(*painted, region & rect());
}

bool VisualView::drawInPlace(const PaintedPixels& painted, const QRegion& region) {
    if (!isVisible() || pixelSize().isEmpty() || !drawsInPlace() || painted.scale != devicePixelRatioF()) return false;
    return paintInPlace(painted, region & rect());
}

// The pipelines drawn straight into the picture a paint paints (the window's, or the one a grab draws into), for the
// part of `region` (in the view's coordinates) the view covers. Only where the view lies at whole device pixels of
// a plain picture (with no opacity, clip or composition of a painter's own): otherwise false, and nothing is drawn.
bool VisualView::paintInPlace(const PaintedPixels& painted, const QRegion& region) {
    QImage* image = painted.image;
    const QPoint origin = painted.origin;
    if (origin.x() < 0 || origin.y() < 0 || origin.x() >= image->width() || origin.y() >= image->height()) return false;
    const QSize pixels = pixelSize();
    const QSize shown(std::min(pixels.width(), image->width() - origin.x()), std::min(pixels.height(), image->height() - origin.y()));
    // The window's pixels where the view lies, as a picture of its own (the same memory the painter paints).
    auto* bits = const_cast<uchar*>(image->constBits()) + origin.y() * image->bytesPerLine() + origin.x() * 4;
    QImage target(bits, shown.width(), shown.height(), image->bytesPerLine(), image->format());
    if (stale_) {
        prepare(painted.scale);
        stale_ = false;
    }
    const int scale = painted.scale;
    bool drawn = false;
    for (const QRect& part : region) {
        const QRect area = QRect(part.topLeft() * scale, part.size() * scale) & target.rect();
        if (area.isEmpty()) continue;
        for (auto& pipeline : pipelines_) pipeline->render(target, area);
        pixels_ += static_cast<std::uint64_t>(area.width()) * static_cast<std::uint64_t>(area.height());
        drawn = true;
    }
    if (drawn) ++frames_;
    return true;
}

void VisualView::paintEvent(QPaintEvent* event) {
    const double ratio = devicePixelRatioF();
    if (ratio != paintedRatio_) {
        paintedRatio_ = ratio;
        stale_ = true;  // drawn anew at the new scale
    }
    const QSize pixels = size() * ratio;
    if (pixels.isEmpty()) return;
    const bool inPlace = drawsInPlace();
    if (inPlace) {
        // Nothing is kept: a paint draws what it shows, straight into the window's picture without a painter
        // where the backing store paints one.
        picture_ = QImage();
        if (const auto painted = paintedPixels(*this, ratio); painted && paintInPlace(*painted, event->region() & rect()))
            return;
    }
    QPainter painter(this);
    if (inPlace) {
        if (const auto painted = paintedPixels(painter, ratio); painted && paintInPlace(*painted, event->region() & rect()))
            return;
    }
    if (stale_ || picture_.size() != pixels) {
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
        prepare(ratio);
        draw(QRect(QPoint(0, 0), pixels));
        stale_ = false;
    }
    // The picture is in device pixels: one of them for each of the screen's. An opaque picture is copied as
    // one without alpha, which the raster engine copies row by row (with alpha it is blended); each rectangle
    // of the region on its own, as a clip of several rectangles would take the engine's slow path.
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    const QImage shown = opaque ? QImage(picture_.constBits(), picture_.width(), picture_.height(),
                                         picture_.bytesPerLine(), QImage::Format_RGB32)
                                : picture_;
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
    emit changed(rect());
}

}  // namespace korvel
