#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"

#include <QPaintEvent>
#include <QPainter>

#include "Platform/UI/Animation/AnimationLoop.hpp"

namespace korvel {

VisualView::VisualView(QWidget* parent)
    : QWidget(parent), loop_(std::make_unique<platform::AnimationLoop>([this](double elapsed) { frame(elapsed); })) {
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

QRect VisualView::prepare() {
    QRect changed;
    const QSize pixels = pixelSize();
    for (auto& pipeline : pipelines_) changed |= pipeline->prepare(pixels, seconds_);
    return changed & QRect(QPoint(0, 0), pixels);
}

void VisualView::draw(const QRect& region) {
    if (region.isEmpty()) return;
    for (auto& pipeline : pipelines_) pipeline->render(picture_, region);
    ++frames_;
    pixels_ += static_cast<std::uint64_t>(region.width()) * static_cast<std::uint64_t>(region.height());
}

void VisualView::frame(double elapsed) {
    // The clock may tick faster than the visual needs; a frame is due every 1/framesPerSecond.
    if (lastFrame_ >= 0 && elapsed - lastFrame_ < 1.0 / framesPerSecond - 0.002) return;
    lastFrame_ = elapsed;
    seconds_ = loopBase_ + elapsed;
    if (stale_ || picture_.isNull()) return update();  // the next paint draws it whole
    const QRect region = prepare();
    if (region.isEmpty()) return;
    draw(region);
    const double ratio = devicePixelRatioF();
    update(QRectF(region.x() / ratio, region.y() / ratio, region.width() / ratio, region.height() / ratio).toAlignedRect());
}

void VisualView::paintEvent(QPaintEvent*) {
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
    // The picture is in device pixels: one of them for each of the screen's.
    painter.drawImage(QRectF(rect()), picture_);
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
