#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace korvel {

namespace {

// The smallest rectangle holding every pixel of a premultiplied picture that is not clear (clear is all zero).
QRect notClear(const QImage& picture) {
    int top = -1, bottom = -1, left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < picture.width() && row[first] == 0) ++first;
        if (first == picture.width()) continue;
        int last = picture.width() - 1;
        while (row[last] == 0) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first), right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

std::optional<PaintedPixels> paintedPixels(QPainter& painter, double scale) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
    if (painter.opacity() != 1 || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || scale < 1 || scale != std::floor(scale) || transform.m11() != scale ||
        transform.m22() != scale || transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
        return std::nullopt;
    return PaintedPixels{image, QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy())),
                         static_cast<int>(scale)};
}

void KeptDrawing::findRuns() {
    // A clear gap shorter than this is laid over with its run: one run costs more than a few clear pixels.
    constexpr int gap = 4;
    runs_.clear();
    rowRuns_.assign(static_cast<std::size_t>(picture_.height()) + 1, 0);
    for (int y = 0; y < picture_.height(); ++y) {
        rowRuns_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
        const auto* row = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        const int width = picture_.width();
        for (int x = 0; x < width;) {
            while (x < width && row[x] == 0) ++x;
            if (x == width) break;
            const int begin = x;
            int end = x;
            while (x < width) {
                if (row[x] != 0) {
                    end = ++x;
                    continue;
                }
                int clear = x;
                while (clear < width && row[clear] == 0 && clear - end < gap) ++clear;
                if (clear == width || row[clear] == 0) break;
                x = clear;
            }
            runs_.push_back({begin, end});
            x = std::max(x, end);
        }
    }
    rowRuns_.back() = static_cast<std::uint32_t>(runs_.size());
}

namespace {

// The raster engine's source-over of premultiplied pixels: out = source + destination * (255 - source alpha) / 255,
// each product rounded as the engine does.
inline QRgb over(QRgb source, QRgb destination) {
    const std::uint32_t a = 255 - qAlpha(source);
    std::uint32_t low = (destination & 0xff00ff) * a;
    low = ((low + ((low >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t high = ((destination >> 8) & 0xff00ff) * a;
    high = (high + ((high >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return source + (high | low);
}

}  // namespace

// The picture's part `part` (device pixels of the picture) over the painted picture, run by run.
void KeptDrawing::layOver(const PaintedPixels& pixels, const QRect& part) {
    QImage& image = *pixels.image;
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const int at = y + pixels.origin.y();
        if (at < 0 || at >= image.height()) continue;
        const auto* from = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(at)) + pixels.origin.x();
        const int left = std::max(part.left(), -pixels.origin.x());
        const int right = std::min(part.right() + 1, image.width() - pixels.origin.x());
        for (auto i = rowRuns_[static_cast<std::size_t>(y)]; i < rowRuns_[static_cast<std::size_t>(y) + 1]; ++i) {
            const int begin = std::max(runs_[i].begin, left), end = std::min(runs_[i].end, right);
            int x = begin;
#if defined(__SSE2__)
            // Four pixels at a time, with the same arithmetic in 16-bit lanes.
            const __m128i clear = _mm_setzero_si128(), full = _mm_set1_epi32(255), low = _mm_set1_epi32(0x00ff00ff);
            const __m128i half = _mm_set1_epi16(0x80), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
            for (; x + 4 <= end; x += 4) {
                const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, clear)) == 0xffff) continue;
                __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(source, 24));
                keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
                const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
                __m128i redBlue = _mm_mullo_epi16(_mm_and_si128(destination, low), keep);
                __m128i alphaGreen = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(destination, 8), low), keep);
                redBlue = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(redBlue, _mm_srli_epi16(redBlue, 8)), half), 8);
                alphaGreen = _mm_andnot_si128(low, _mm_add_epi16(_mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8)), half));
                __m128i laid = _mm_add_epi32(source, _mm_or_si128(redBlue, alphaGreen));
                if (opaque) laid = _mm_or_si128(laid, alpha);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), laid);
            }
#endif
            for (; x < end; ++x) {
                const QRgb source = from[x];
                if (source == 0) continue;
                // Over an opaque picture the alpha stays opaque, as the engine leaves it.
                const QRgb laid = qAlpha(source) == 255 ? source : over(source, to[x]);
                to[x] = opaque ? laid | 0xff000000u : laid;
            }
            copied_ += static_cast<std::uint64_t>(std::max(0, end - begin));
        }
    }
}

void KeptDrawing::paint(QWidget& widget, const QPaintEvent& event, bool stale,
                        const std::function<void(QPainter&)>& draw) {
    const double scale = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * scale).toSize();
    if (pixels.isEmpty()) return;
    if (stale || picture_.size() != pixels || picture_.devicePixelRatio() != scale) {
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(Qt::transparent);
        {
            QPainter painter(&picture_);
            draw(painter);
        }
        shown_ = notClear(picture_);
        findRuns();
        ++draws_;
    }
    if (shown_.isEmpty()) return;
    // What is not clear, in the widget's coordinates (whole points around it).
    const QRect shown(QPoint(static_cast<int>(std::floor(shown_.left() / scale)), static_cast<int>(std::floor(shown_.top() / scale))),
                      QPoint(static_cast<int>(std::ceil((shown_.right() + 1) / scale)) - 1,
                             static_cast<int>(std::ceil((shown_.bottom() + 1) / scale)) - 1));
    QPainter painter(&widget);
    if (const auto painted = paintedPixels(painter, scale)) {
        for (const QRect& region : event.region()) {
            const QRect part = region & shown;
            if (part.isEmpty()) continue;
            layOver(*painted, QRect(part.topLeft() * painted->scale, part.size() * painted->scale) & shown_);
        }
        return;
    }
    for (const QRect& region : event.region()) {
        const QRect part = region & shown;
        if (part.isEmpty()) continue;
        painter.setClipRect(part);
        const QRectF source(QPointF(part.topLeft()) * scale, QSizeF(part.size()) * scale);
        painter.drawImage(QPointF(part.topLeft()), picture_, source);
        copied_ += static_cast<std::uint64_t>(std::llround(source.width() * source.height()));
    }
}

bool KeptLabel::Drawn::operator==(const Drawn& other) const {
    return text == other.text && font == other.font && palette == other.palette && area == other.area &&
           alignment == other.alignment && margin == other.margin && wrap == other.wrap && enabled == other.enabled &&
           role == other.role && style == other.style;
}

void KeptLabel::paintEvent(QPaintEvent* event) {
    // What the picture does not know how to draw goes to QLabel itself.
    if (textFormat() != Qt::PlainText || !pixmap().isNull() || frameShape() != QFrame::NoFrame || indent() > 0 || buddy()) {
        QLabel::paintEvent(event);
        return;
    }
    Drawn drawn{text(), font(), palette(), contentsRect(), alignment(), margin(), wordWrap(), isEnabled(),
                foregroundRole(), style()};
    const bool stale = !(drawn == drawn_);
    if (stale) drawn_ = std::move(drawn);
    kept_.paint(*this, *event, stale, [this](QPainter& painter) { drawText(painter); });
}

void KeptLabel::hideEvent(QHideEvent* event) {
    kept_.clear();
    QLabel::hideEvent(event);
}

// QLabel's own drawing of a plain text without frame, indent or mnemonic.
void KeptLabel::drawText(QPainter& painter) const {
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    const bool rightToLeft = text().isRightToLeft();
    int flags = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment()) |
                (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if (wordWrap()) flags |= Qt::TextWordWrap;
    QStyleOption option;
    option.initFrom(this);
    // A painter on the widget starts with its font and direction; one on the picture does not.
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(), foregroundRole());
}

}  // namespace korvel
