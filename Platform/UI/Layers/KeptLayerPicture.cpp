#include "Platform/UI/Layers/KeptLayerPicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QPainter>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"

namespace platform {

namespace {

// Where two pictures of one size differ (in their pixels) and by how many levels at most.
struct Difference {
    QRect where;
    int largest = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    int left = a.width(), right = -1, top = a.height(), bottom = -1, largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(p, q, static_cast<std::size_t>(a.width()) * sizeof(QRgb)) == 0) continue;
        top = std::min(top, y), bottom = y;
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] == q[x]) continue;
            left = std::min(left, x), right = std::max(right, x);
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    if (bottom < 0) return {};
    return {QRect(QPoint(left, top), QPoint(right, bottom)), largest};
}

}  // namespace

KeptLayerPicture::KeptLayerPicture(LayerHostWidget& host, int framesPerSecond)
    : host_(host), interval_(1.0 / framesPerSecond), wait_([this](double) { frame(); }) {}

void KeptLayerPicture::setSoft(Soft soft) {
    soft_ = std::move(soft);
    soft_.reduction = std::max(1, soft_.reduction);
    if (soft_.framesPerSecond > 0) interval_ = 1.0 / soft_.framesPerSecond;
    isSoft_ = true;
    shown_ = SoftFrame();
    pending_ = SoftFrame();
    picture_ = QImage();
    stale_ = true;
    host_.update();
}

bool KeptLayerPicture::softDue() const { return AnimationClock::shared().now() - lastDisplay_ >= interval_ - 0.002; }

void KeptLayerPicture::needsDisplay() {
    stale_ = true;
    if (wait_.isRunning()) return;  // the next due frame draws it
    if (softDue()) return display();
    wait_.start();
    // With animation off the wait does not run: the change is drawn at once.
    if (!wait_.isRunning()) display();
}

void KeptLayerPicture::frame() {
    if (!softDue()) return;
    if (!isSoft_ || stale_) return display();
    // Nothing changed for a whole interval: the layers rest, and what is still waiting is shown exactly.
    wait_.stop();
    if (!pending_.raw.isNull()) showSoft(std::exchange(pending_, SoftFrame()));
}

void KeptLayerPicture::repaint(const QRect& part) {
    lastRepaint_ = part;
    ++repaints_;
    host_.update(part);
}

void KeptLayerPicture::display() {
    wait_.stop();
    lastDisplay_ = AnimationClock::shared().now();
    ++displays_;
    if (!isSoft_) return repaint(host_.rect());
    // A soft picture is drawn now, at its small size, to learn whether it looks any different.
    stale_ = false;
    SoftFrame next = drawSoft();
    pending_ = SoftFrame();
    if (shown_.finished.isNull() || shown_.finished.size() != next.finished.size()) return showSoft(std::move(next));
    // Compared as they look, finished: a change where the finish lets little through shows little.
    const Difference difference = compare(next.finished, shown_.finished);
    if (difference.largest == 0) return;
    if (difference.largest >= soft_.visibleStep) return showSoft(std::move(next));
    pending_ = std::move(next);
    wait_.start();  // shown once the layers rest
    if (!wait_.isRunning()) showSoft(std::exchange(pending_, SoftFrame()));
}

KeptLayerPicture::SoftFrame KeptLayerPicture::drawSoft() const {
    // The painter scales the host's coordinates down to the small picture's pixels.
    const double scale = host_.devicePixelRatioF() / soft_.reduction;
    const QSize size(std::max(1, static_cast<int>(std::ceil(host_.width() * scale))),
                     std::max(1, static_cast<int>(std::ceil(host_.height() * scale))));
    SoftFrame frame;
    frame.raw = QImage(size, QImage::Format_ARGB32_Premultiplied);
    frame.raw.fill(Qt::transparent);
    {
        QPainter painter(&frame.raw);
        painter.scale(scale, scale);
        LayerRenderer::render(painter, host_.layer(), host_.height(), host_.isFlipped());
    }
    frame.finished = frame.raw.copy();
    if (soft_.finish) {
        QPainter painter(&frame.finished);
        painter.scale(scale, scale);
        // All of the small picture, whose last pixels may reach past the host's edge.
        soft_.finish(painter, QRectF(QPointF(0, 0), QSizeF(size) / scale));
    }
    return frame;
}

void KeptLayerPicture::showSoft(SoftFrame frame) {
    ++pictures_;
    QRect part;
    if (!shown_.finished.isNull() && shown_.finished.size() == frame.finished.size())
        part = compare(frame.finished, shown_.finished).where;
    else part = QRect(QPoint(0, 0), frame.finished.size());
    shown_ = std::move(frame);
    if (part.isEmpty()) return;
    // Scaling up spreads each small pixel over its neighbours' blocks: one more of them around the part.
    const double points = soft_.reduction / host_.devicePixelRatioF();
    const QRect grown = part.adjusted(-1, -1, 1, 1);
    const QRect changed =
        QRectF(grown.x() * points, grown.y() * points, grown.width() * points, grown.height() * points).toAlignedRect() &
        host_.rect();
    drawFull(changed);
    repaint(changed);
}

void KeptLayerPicture::drawFull(const QRect& part) {
    // The small picture scaled up, then finished at the screen's resolution: finished small, the faint parts
    // of a fade would show the blocks of the small picture.
    const double scale = host_.devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(host_.width() * scale)), static_cast<int>(std::ceil(host_.height() * scale)));
    QRect area = part;
    if (picture_.size() != pixels) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        area = host_.rect();
    }
    picture_.setDevicePixelRatio(scale);
    QPainter painter(&picture_);
    painter.setClipRect(area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The small picture's pixel centres lie on those of the blocks of the host's pixels they stand for.
    const double small = scale / soft_.reduction;
    painter.drawImage(QRectF(0, 0, shown_.raw.width() / small, shown_.raw.height() / small), shown_.raw);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (soft_.finish) soft_.finish(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / scale));
}

void KeptLayerPicture::paint(QPainter& painter) {
    const double scale = host_.devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(host_.width() * scale)), static_cast<int>(std::ceil(host_.height() * scale)));
    if (isSoft_) {
        const double small = scale / soft_.reduction;
        const QSize size(std::max(1, static_cast<int>(std::ceil(host_.width() * small))),
                         std::max(1, static_cast<int>(std::ceil(host_.height() * small))));
        if (shown_.finished.size() != size || picture_.size() != pixels) {
            // First shown, or resized: drawn now, whole.
            shown_ = drawSoft();
            pending_ = SoftFrame();
            stale_ = false;
            ++pictures_;
            picture_ = QImage();
            drawFull(host_.rect());
        }
        painter.drawImage(QRectF(host_.rect()), picture_);
        return;
    }
    if (stale_ || picture_.isNull() || picture_.size() != pixels) {
        // The picture's memory is kept from one drawing to the next: a new one each time cost page faults.
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(Qt::transparent);
        QPainter into(&picture_);
        if (draw_) draw_(into);
        else LayerRenderer::render(into, host_.layer(), host_.height(), host_.isFlipped());
        stale_ = false;
        ++pictures_;
    }
    painter.drawImage(QRectF(host_.rect()), picture_);
}

void KeptLayerPicture::hidden() {
    wait_.stop();
    picture_ = QImage();
    shown_ = SoftFrame();
    pending_ = SoftFrame();
    stale_ = true;
}

}  // namespace platform
