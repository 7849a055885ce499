#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "Platform/UI/Layers/PremultipliedPixels.hpp"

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

namespace {

// The paint device a widget's painter would paint, and the offset of the widget in it: what QPainter asks a widget
// for (QWidget::redirected, protected, reached through a class derived from QWidget).
struct Redirection : QWidget {
    static QPaintDevice* of(const QWidget& widget, QPoint* offset) { return (widget.*(&Redirection::redirected))(offset); }
};

bool isPlain(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

std::optional<PaintedPixels> paintedPixels(const QWidget& widget, double scale) {
    QPoint offset;
    QPaintDevice* device = Redirection::of(widget, &offset);
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (!isPlain(*image) || scale < 1 || scale != std::floor(scale) || image->devicePixelRatio() != scale) return std::nullopt;
    // A painter maps the widget's point p to (p - offset) * scale of the device.
    const int whole = static_cast<int>(scale);
    return PaintedPixels{image, -offset * whole, whole};
}

std::optional<PaintedPixels> paintedPixels(QPainter& painter, double scale) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (!isPlain(*image)) return std::nullopt;
    if (painter.opacity() != 1 || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || scale < 1 || scale != std::floor(scale) || transform.m11() != scale ||
        transform.m22() != scale || transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
        return std::nullopt;
    return PaintedPixels{image, QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy())),
                         static_cast<int>(scale)};
}

namespace {

// A clear gap shorter than this is laid over with its run: one run costs more than a few clear pixels.
constexpr int runGap = 4;

// Over an opaque picture the alpha stays opaque, as the engine leaves it.
inline void layPixel(QRgb source, QRgb& destination, bool opaque) {
    const QRgb laid = qAlpha(source) == 255 ? source : platform::pixels::sourceOver(source, destination);
    destination = opaque ? laid | 0xff000000u : laid;
}

#if defined(__SSE2__)
// `over` for four pixels, with the same arithmetic in 16-bit lanes.
inline __m128i over4(__m128i source, __m128i destination, bool opaque) {
    const __m128i full = _mm_set1_epi32(255), low = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(source, 24));
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    __m128i redBlue = _mm_mullo_epi16(_mm_and_si128(destination, low), keep);
    __m128i alphaGreen = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(destination, 8), low), keep);
    redBlue = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(redBlue, _mm_srli_epi16(redBlue, 8)), half), 8);
    alphaGreen = _mm_andnot_si128(low, _mm_add_epi16(_mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8)), half));
    const __m128i laid = _mm_add_epi32(source, _mm_or_si128(redBlue, alphaGreen));
    return opaque ? _mm_or_si128(laid, alpha) : laid;
}
#endif

// A run kept as alphas over `count` pixels from `to`: each alpha stands for its colour.
void layAlphas(const std::uint8_t* from, const std::array<QRgb, 256>& colors, QRgb* to, int count, bool opaque) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i solid = _mm_set1_epi32(static_cast<int>(colors[255]));
    for (; x + 4 <= count; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, from + x, sizeof four);
        if (four == 0) continue;
        auto* at = reinterpret_cast<__m128i*>(to + x);
        if (four == 0xffffffffu) {  // the inside of a glyph or shape: its colour, whatever lay there
            _mm_storeu_si128(at, solid);
            continue;
        }
        const __m128i source = _mm_set_epi32(static_cast<int>(colors[from[x + 3]]), static_cast<int>(colors[from[x + 2]]),
                                             static_cast<int>(colors[from[x + 1]]), static_cast<int>(colors[from[x]]));
        _mm_storeu_si128(at, over4(source, _mm_loadu_si128(at), opaque));
    }
#endif
    for (; x < count; ++x)
        if (from[x] != 0) layPixel(colors[from[x]], to[x], opaque);
}

// A run kept as its pixels over `count` pixels from `to`.
void layPixels(const QRgb* from, QRgb* to, int count, bool opaque) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i clear = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, clear)) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(to + x);
        _mm_storeu_si128(at, over4(source, _mm_loadu_si128(at), opaque));
    }
#endif
    for (; x < count; ++x)
        if (from[x] != 0) layPixel(from[x], to[x], opaque);
}

}  // namespace

void KeptDrawing::clear() {
    size_ = QSize();
    shown_ = QRect();
    runs_ = {};
    rowRuns_ = {};
    alphas_ = {};
    pixels_ = {};
    picture_ = QImage();
}

// Finds each row's runs of the drawing and keeps their pixels, as alphas where each alpha stands for one colour.
void KeptDrawing::keep(const QImage& drawing) {
    const int width = drawing.width(), height = drawing.height();
    size_ = drawing.size();
    shown_ = notClear(drawing);
    runs_.clear();
    rowRuns_.assign(static_cast<std::size_t>(height) + 1, 0);
    std::uint32_t kept = 0;
    for (int y = 0; y < height; ++y) {
        rowRuns_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
        const auto* row = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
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
                while (clear < width && row[clear] == 0 && clear - end < runGap) ++clear;
                if (clear == width || row[clear] == 0) break;
                x = clear;
            }
            runs_.push_back({begin, end, kept});
            kept += static_cast<std::uint32_t>(end - begin);
            x = std::max(x, end);
        }
    }
    rowRuns_.back() = static_cast<std::uint32_t>(runs_.size());

    // Whether each pixel follows from its alpha: the colour of each alpha is the first pixel seen with it.
    colors_.fill(0);
    std::array<bool, 256> seen{};
    seen[0] = true;
    alphaOnly_ = true;
    for (int y = 0; y < height && alphaOnly_; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        for (auto i = rowRuns_[static_cast<std::size_t>(y)]; alphaOnly_ && i < rowRuns_[static_cast<std::size_t>(y) + 1]; ++i)
            for (int x = runs_[i].begin; x < runs_[i].end; ++x) {
                const auto a = static_cast<std::size_t>(qAlpha(row[x]));
                if (!seen[a]) seen[a] = true, colors_[a] = row[x];
                if (colors_[a] != row[x]) {
                    alphaOnly_ = false;
                    break;
                }
            }
    }
    alphas_.clear();
    pixels_.clear();
    if (alphaOnly_)
        alphas_.resize(kept);
    else
        pixels_.resize(kept);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        for (auto i = rowRuns_[static_cast<std::size_t>(y)]; i < rowRuns_[static_cast<std::size_t>(y) + 1]; ++i) {
            const Run& run = runs_[i];
            for (int x = run.begin; x < run.end; ++x) {
                const auto at = run.at + static_cast<std::uint32_t>(x - run.begin);
                if (alphaOnly_)
                    alphas_[at] = static_cast<std::uint8_t>(qAlpha(row[x]));
                else
                    pixels_[at] = row[x];
            }
        }
    }
}

const QImage& KeptDrawing::picture() const {
    if (!picture_.isNull() || size_.isEmpty()) return picture_;
    picture_ = QImage(size_, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(scale_);
    picture_.fill(Qt::transparent);
    for (int y = 0; y < size_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
        for (auto i = rowRuns_[static_cast<std::size_t>(y)]; i < rowRuns_[static_cast<std::size_t>(y) + 1]; ++i) {
            const Run& run = runs_[i];
            for (int x = run.begin; x < run.end; ++x) {
                const auto at = run.at + static_cast<std::uint32_t>(x - run.begin);
                row[x] = alphaOnly_ ? colors_[alphas_[at]] : pixels_[at];
            }
        }
    }
    return picture_;
}

// The drawing's part `part` (device pixels of the drawing) over the painted picture, run by run.
void KeptDrawing::layOver(const PaintedPixels& pixels, const QRect& part) {
    QImage& image = *pixels.image;
    const bool opaque = image.format() == QImage::Format_RGB32;
    const int left = std::max(part.left(), -pixels.origin.x());
    const int right = std::min(part.right() + 1, image.width() - pixels.origin.x());
    const int top = std::max(part.top(), -pixels.origin.y());
    const int bottom = std::min({part.bottom() + 1, image.height() - pixels.origin.y(), size_.height()});
    if (left >= right || top >= bottom) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto windowRow = [&](int y) {
        return reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y + pixels.origin.y()) * stride) + pixels.origin.x();
    };
    // A row's runs lie left to right: those the part meets are the ones from the first that ends right of its left
    // edge to the last that begins left of its right one (a paint's part is often a narrow piece of a wide text).
    const Run* const runs = runs_.data();
    const auto partOf = [&](int y) {
        const Run* first = runs + rowRuns_[static_cast<std::size_t>(y)];
        const Run* last = runs + rowRuns_[static_cast<std::size_t>(y) + 1];
        first = std::partition_point(first, last, [left](const Run& run) { return run.end <= left; });
        last = std::partition_point(first, last, [right](const Run& run) { return run.begin < right; });
        return std::pair{first, last};
    };
    auto [nextFirst, nextLast] = partOf(top);
    for (int y = top; y < bottom; ++y) {
        QRgb* to = windowRow(y);
        const Run* const first = nextFirst;
        const Run* const last = nextLast;
        if (y + 1 < bottom) std::tie(nextFirst, nextLast) = partOf(y + 1);
#if defined(__SSE2__)
        // The window's pixels under the next row's runs are fetched while this row is laid: the visual below has
        // just drawn them, and the display server read them at the last frame.
        if (y + 1 < bottom) {
            const QRgb* next = windowRow(y + 1);
            for (const Run* run = nextFirst; run != nextLast; ++run) {
                const int begin = std::max(run->begin, left), end = std::min(run->end, right);
                for (int x = begin; x < end; x += 16) _mm_prefetch(reinterpret_cast<const char*>(next + x), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(next + end - 1), _MM_HINT_T0);
            }
        }
#endif
        for (const Run* laid = first; laid != last; ++laid) {
            const Run& run = *laid;
            const int begin = std::max(run.begin, left), end = std::min(run.end, right);
            const auto at = run.at + static_cast<std::uint32_t>(begin - run.begin);
            if (alphaOnly_)
                layAlphas(alphas_.data() + at, colors_, to + begin, end - begin, opaque);
            else
                layPixels(pixels_.data() + at, to + begin, end - begin, opaque);
            copied_ += static_cast<std::uint64_t>(end - begin);
        }
    }
}

void KeptDrawing::paint(QWidget& widget, const QPaintEvent& event, bool stale,
                        const std::function<void(QPainter&)>& draw) {
    const double scale = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * scale).toSize();
    if (pixels.isEmpty()) return;
    if (stale || size_ != pixels || scale_ != scale) {
        QImage drawing(pixels, QImage::Format_ARGB32_Premultiplied);
        drawing.setDevicePixelRatio(scale);
        drawing.fill(Qt::transparent);
        {
            QPainter painter(&drawing);
            draw(painter);
        }
        scale_ = scale;
        picture_ = QImage();
        keep(drawing);
        ++draws_;
    }
    if (shown_.isEmpty()) return;
    // What is not clear, in the widget's coordinates (whole points around it).
    const QRect shown(QPoint(static_cast<int>(std::floor(shown_.left() / scale)), static_cast<int>(std::floor(shown_.top() / scale))),
                      QPoint(static_cast<int>(std::ceil((shown_.right() + 1) / scale)) - 1,
                             static_cast<int>(std::ceil((shown_.bottom() + 1) / scale)) - 1));
    // Straight into the window's picture where the backing store paints one, without a painter; a painter tells
    // for any other paint (a grab into a plain picture is laid over the same way).
    std::optional<QPainter> painter;
    auto painted = paintedPixels(widget, scale);
    if (!painted) {
        painter.emplace(&widget);
        painted = paintedPixels(*painter, scale);
    }
    if (painted) {
        for (const QRect& region : event.region()) {
            const QRect part = region & shown;
            if (part.isEmpty()) continue;
            layOver(*painted, QRect(part.topLeft() * painted->scale, part.size() * painted->scale) & shown_);
        }
        return;
    }
    const QImage& kept = picture();
    for (const QRect& region : event.region()) {
        const QRect part = region & shown;
        if (part.isEmpty()) continue;
        painter->setClipRect(part);
        const QRectF source(QPointF(part.topLeft()) * scale, QSizeF(part.size()) * scale);
        painter->drawImage(QPointF(part.topLeft()), kept, source);
        copied_ += static_cast<std::uint64_t>(std::llround(source.width() * source.height()));
    }
}

bool KeptLabel::Drawn::operator==(const Drawn& other) const {
    return text == other.text && pixmap == other.pixmap && font == other.font && palette == other.palette &&
           area == other.area && alignment == other.alignment && margin == other.margin && wrap == other.wrap &&
           enabled == other.enabled && role == other.role && style == other.style;
}

void KeptLabel::paintEvent(QPaintEvent* event) {
    // What the picture does not know how to draw goes to QLabel itself.
    const QPixmap shown = pixmap();
    const bool picture = !shown.isNull();
    if ((picture ? !text().isEmpty() || hasScaledContents() : textFormat() != Qt::PlainText) ||
        frameShape() != QFrame::NoFrame || indent() > 0 || buddy()) {
        QLabel::paintEvent(event);
        return;
    }
    Drawn drawn{text(), picture ? shown.cacheKey() : 0, font(), palette(), contentsRect(), alignment(), margin(),
                wordWrap(), isEnabled(), foregroundRole(), style()};
    const bool stale = !(drawn == drawn_);
    if (stale) drawn_ = std::move(drawn);
    kept_.paint(*this, *event, stale, [this, picture](QPainter& painter) {
        if (picture)
            drawPixmap(painter);
        else
            drawText(painter);
    });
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

// QLabel's own drawing of a picture, not scaled, without frame or indent: its disabled look when disabled.
void KeptLabel::drawPixmap(QPainter& painter) const {
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    QPixmap shown = pixmap();
    QStyleOption option;
    option.initFrom(this);
    if (!isEnabled()) shown = style()->generatedIconPixmap(QIcon::Disabled, shown, &option);
    style()->drawItemPixmap(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), shown);
}

}  // namespace korvel
