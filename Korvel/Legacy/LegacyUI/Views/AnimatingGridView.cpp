#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QMetaObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"
#include "Platform/UI/Layers/PremultipliedPixels.hpp"
#include "Platform/UI/Layers/ProcessorPixels.hpp"

namespace korvel {

namespace {

constexpr const char* positionKey = "position animation";

struct Column {
    const char* name;
    double itemHeight;
    double duration;
    bool flipped;
    bool offset;
};
constexpr Column columnTable[3] = {
    {"Column 0", 70, AnimatingGridView::defaultAnimationDuration, true, false},
    {"Column 1", 120, AnimatingGridView::slowAnimationDuration, false, false},
    {"Column 2", 70, AnimatingGridView::defaultAnimationDuration, true, true},
};

std::shared_ptr<platform::BasicAnimation> positionY(double from, double to, double duration) {
    auto animation = platform::BasicAnimation::make("position.y");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setFillMode(platform::FillMode::forwards);
    animation->setRemovedOnCompletion(false);
    return animation;
}

// The icon fitted to `area` with its shadow (offset 1 down, radius 3, 30 %) drawn in once, at `scale` pixels a
// point: a live shadow on each of the sixty moving icons would be blurred again on every frame. The icon is
// scaled down in one step that averages its pixels (as sharp as drawing it at twice the size and halving that).
QImage withShadow(const QImage& icon, const QSizeF& area, double scale) {
    if (icon.isNull() || area.isEmpty()) return icon;
    const QSize pixels = (area * scale).toSize();
    const QSize fitted = icon.size().scaled(pixels, Qt::KeepAspectRatio);
    if (fitted.isEmpty()) return icon;
    const QImage sized = icon.size() == fitted
                             ? icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             : icon.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint at((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2);
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QImage shadow = out;
    {
        QPainter painter(&shadow);
        painter.drawImage(QPointF(at) + QPointF(0, scale), sized);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), QColor::fromRgbF(0, 0, 0, 0.3));
    }
    platform::blurImage(shadow, 3 * scale);
    QPainter painter(&out);
    painter.drawImage(0, 0, shadow);
    painter.drawImage(at, sized);
    return out;
}

// The memory of the plain picture `painter` paints (the window's) from the painted widget's origin on, where it
// paints at whole device pixels with no transformation, clip, opacity or composition of its own; null otherwise (a
// grab into a pixmap, the picture of a widget that fades).
QImage devicePixels(QPainter& painter, double ratio) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) return {};
    if (painter.opacity() != 1 || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return {};
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || ratio != std::floor(ratio) || transform.m11() != ratio ||
        transform.m22() != ratio || transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
        return {};
    const QPoint origin(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    if (origin.x() < 0 || origin.y() < 0 || origin.x() >= image->width() || origin.y() >= image->height()) return {};
    auto* bits = const_cast<uchar*>(image->constBits()) + origin.y() * image->bytesPerLine() + origin.x() * 4;
    return QImage(bits, image->width() - origin.x(), image->height() - origin.y(), image->bytesPerLine(), image->format());
}

// The same for the pixels a paint lays without a painter (`paintedPixels`): the window's picture from the grid's
// top-left pixel on, at the screen's scale; null otherwise.
QImage windowPixels(const PaintedPixels& painted, double ratio) {
    QImage* image = painted.image;
    const QPoint origin = painted.origin;
    if (painted.scale != ratio || origin.x() < 0 || origin.y() < 0 || origin.x() >= image->width() || origin.y() >= image->height())
        return {};
    auto* bits = const_cast<uchar*>(image->constBits()) + origin.y() * image->bytesPerLine() + origin.x() * 4;
    return QImage(bits, image->width() - origin.x(), image->height() - origin.y(), image->bytesPerLine(), image->format());
}

// `part` (device pixels, the same place in both pictures) of `from` copied into `to`.
void copyPixels(const QImage& from, QImage& to, const QRect& part) {
    const QRect area = part & from.rect() & to.rect();
    if (area.isEmpty()) return;
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(to.scanLine(y) + area.left() * 4, from.constScanLine(y) + area.left() * 4, bytes);
}

using platform::pixels::byteMul;

#if defined(__SSE2__)
// The same on eight 16-bit components.
inline __m128i byteMul16(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
#endif

// A run of a premultiplied picture, its alpha first multiplied by `fade`, laid over `out` as Qt's source-over blend
// lays it (s + d (255 - alpha of s)): the same pixels as the picture faded, then drawn. Four pixels at a time; four
// clear ones are passed over.
#if defined(__SSE2__)
// Four premultiplied pixels `s`, faded by `fade` (`by` holds it in each 16-bit lane), laid over four pixels `d`.
inline __m128i fadedOverFour(__m128i s, __m128i d, std::uint32_t fade, __m128i by) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i low = _mm_unpacklo_epi8(s, zero), high = _mm_unpackhi_epi8(s, zero);
    if (fade != 255) low = byteMul16(low, by), high = byteMul16(high, by);
    const __m128i keepLow = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0xff), 0xff));
    const __m128i keepHigh = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0xff), 0xff));
    low = _mm_add_epi16(low, byteMul16(_mm_unpacklo_epi8(d, zero), keepLow));
    high = _mm_add_epi16(high, byteMul16(_mm_unpackhi_epi8(d, zero), keepHigh));
    return _mm_packus_epi16(low, high);
}
#endif

void blendFaded(QRgb* out, const QRgb* in, int count, std::uint32_t fade) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), by = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        if (fade == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), s);  // four opaque pixels cover what is there
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), fadedOverFour(s, d, fade, by));
    }
#endif
    for (; x < count; ++x) {
        if (in[x] == 0) continue;
        const QRgb s = fade == 255 ? in[x] : byteMul(in[x], fade);
        out[x] = s + byteMul(out[x], 255 - qAlpha(s));
    }
}

#if defined(KORVEL_EIGHT_PIXELS)
// byteMul16 on sixteen 16-bit components.
KORVEL_AVX2 inline __m256i byteMul16x16(__m256i x, __m256i a) {
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}
// fadedOverFour on eight pixels: each half of the registers holds what the four-pixel pass holds (unpacking and
// packing work within halves), so each pixel takes the same sums.
KORVEL_AVX2 inline __m256i fadedOverEight(__m256i s, __m256i d, std::uint32_t fade, __m256i by) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    __m256i low = _mm256_unpacklo_epi8(s, zero), high = _mm256_unpackhi_epi8(s, zero);
    if (fade != 255) low = byteMul16x16(low, by), high = byteMul16x16(high, by);
    const __m256i keepLow = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(low, 0xff), 0xff));
    const __m256i keepHigh = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(high, 0xff), 0xff));
    low = _mm256_add_epi16(low, byteMul16x16(_mm256_unpacklo_epi8(d, zero), keepLow));
    high = _mm256_add_epi16(high, byteMul16x16(_mm256_unpackhi_epi8(d, zero), keepHigh));
    return _mm256_packus_epi16(low, high);
}
// blendFadedOver eight pixels at a time, for processors with AVX2 (asked at run time): eight clear pixels show what
// is beneath, eight opaque ones at full fade are stored as they are. Returns how many pixels it laid (a multiple of
// eight); the caller lays the rest.
KORVEL_AVX2 int blendFadedOverEight(QRgb* out, const QRgb* in, const QRgb* under, int count, std::uint32_t fade) {
    const __m256i by = _mm256_set1_epi16(static_cast<short>(fade));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        if (fade == 255 && _mm256_testc_si256(s, opaque)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + x));
        if (_mm256_testz_si256(s, s)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), d);
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), fadedOverEight(s, d, fade, by));
    }
    return x;
}

#endif

bool eightPixelsAtATime = true;

// The same, laid over `under` (the backdrop beneath `out`) and written into `out`: each window pixel of the run is
// written once, from the two (`out` is not read), and where the picture is clear it shows `under` as it is.
void blendFadedOver(QRgb* out, const QRgb* in, const QRgb* under, int count, std::uint32_t fade) {
    int x = 0;
#if defined(KORVEL_EIGHT_PIXELS)
    if (eightPixelsAtATime && count >= 8 && platform::pixels::hasEightPixelLanes()) x = blendFadedOverEight(out, in, under, count, fade);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), by = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        if (fade == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), s);  // four opaque pixels cover what is beneath
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), d);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), fadedOverFour(s, d, fade, by));
    }
#endif
    for (; x < count; ++x) {
        if (in[x] == 0) {
            out[x] = under[x];
            continue;
        }
        const QRgb s = fade == 255 ? in[x] : byteMul(in[x], fade);
        out[x] = s + byteMul(under[x], 255 - qAlpha(s));
    }
}

// The few items of a row (at most six) in order of where they start across: an insertion sort in place, which
// keeps items that start at one place in the order they came, as the library's sort does with so few, without
// its call at every row of a part.
template <typename Item>
void sortAcross(Item* first, Item* last) {
    // Mostly in order already (the stacks are placed column by column, left to right): asked field by field, as
    // the items were just written, before any is moved whole.
    bool ordered = true;
    for (Item* i = first + (first != last); i < last && ordered; ++i) ordered = (i - 1)->from <= i->from;
    if (ordered) return;
    for (Item* i = first + 1; i < last; ++i) {
        const Item item = *i;
        Item* j = i;
        for (; j > first && item.from < (j - 1)->from; --j) *j = *(j - 1);
        *j = item;
    }
}

}  // namespace

// ---- blend ---------------------------------------------------------------------------------------------------------

void AnimatingGridView::layFadedOver(QRgb* out, const QRgb* in, const QRgb* under, int count, std::uint32_t fade) {
    blendFadedOver(out, in, under, count, fade);
}

void AnimatingGridView::setEightPixelsAtATime(bool eight) { eightPixelsAtATime = eight; }

bool AnimatingGridView::laysEightPixelsAtATime() {
#if defined(KORVEL_EIGHT_PIXELS)
    return platform::pixels::hasEightPixelLanes();
#else
    return false;
#endif
}

// ---- column ------------------------------------------------------------------------------------------------------

void AnimatingGridColumnLayer::animate(const std::vector<QImage>& images) {
    isAnimating = true;
    platform::Transaction::Scope outer;
    platform::Transaction::setDisableActions(true);
    const double h = itemHeight;
    const double d = animationDuration;
    // n slots of h; the icon stands `inset` inside its slot, `inset` short of its height at either end.
    const int n = std::max(1, static_cast<int>(stackSize));
    const double inset = itemInset;
    const double w = bounds().width();
    const bool first = sublayers().empty();

    auto stack = platform::Layer::make();
    stack->disableImplicitActions();
    QTransform shift;
    shift.translate(0, (hackOffset ? -n * h : 0) + (offset ? h / 2 : 0));
    stack->setTransform(shift);
    stack->setFrame(QRectF(0, first ? 0 : -n * h / 2, w, n * h));
    // The stack's icons are drawn once, at the screen's scale, into the stack's own picture, which the frames then
    // only move: drawing sixty scaled icons on every frame cost most of the page's time. The slots stay as the
    // record of what the stack shows, hidden.
    const double scale = contentsScale() > 0 ? contentsScale() : 1;
    QImage picture((QSizeF(w, n * h) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF area(w, std::max(0.0, h - 2 * inset));
    for (int k = 0; k < n; ++k) {
        auto slot = platform::Layer::make();
        slot->disableImplicitActions();
        slot->setFrame(QRectF(0, k * h, w, h));
        slot->setHidden(true);
        auto image = platform::Layer::make();
        image->disableImplicitActions();
        image->setContentsGravity(platform::ContentsGravity::resizeAspect);
        image->setContentsScale(scale);
        if (k < static_cast<int>(images.size())) {
            image->setContents(withShadow(images[static_cast<std::size_t>(k)], area, scale));
            // Slot k counts down the screen where the stack's space does (a flipped column), else up it; the icon
            // stands 10 points inside its slot either way.
            const double top = (flipped ? k : 9 - k) * h + 10;
            painter.drawImage(QRectF(QPointF(0, top), area), image->contents());
        }
        image->setFrame(QRectF(QPointF(0, inset), area));
        slot->addSublayer(image);
        stack->addSublayer(slot);
    }
    painter.end();
    stack->setContentsScale(scale);
    // Drawn at its own size in the middle of the stack, in the kept picture as where it is laid straight into the
    // window: stretched in one and not in the other (a stack wider than its picture), the part between was not
    // repainted, a trail of icons.
    stack->setContentsGravity(platform::ContentsGravity::center);
    stack->setContents(picture);
    addSublayer(stack);
    if (sublayers().size() > 2) sublayers().front()->removeFromSuperlayer();

    std::weak_ptr<platform::Layer> weak = shared_from_this();
    // The stacks' layers tick at the grid's rate: what they show between its frames is never drawn.
    platform::AnimationEngine::FrameIntervalScope frames(frameInterval);
    platform::Transaction::Scope transaction;
    platform::Transaction::setCompletionBlock([weak] {
        if (auto self = std::static_pointer_cast<AnimatingGridColumnLayer>(weak.lock())) self->animationCompletion();
    });
    std::shared_ptr<platform::BasicAnimation> travel;
    const double half = n * h / 2;
    if (first) {
        travel = hackOffset ? positionY(half, 2 * half, 0.5 * d) : positionY(stack->frame().y(), half, 0.5 * d);
    } else {
        travel = hackOffset ? positionY(0, 2 * half, d) : positionY(-half, half, d);
    }
    const auto& previous = sublayers().front();
    if (previous != stack)
        previous->addAnimation(hackOffset ? positionY(2 * half, 4 * half, d) : positionY(half, 3 * half, d), positionKey);
    stack->addAnimation(travel, positionKey);
}

void AnimatingGridColumnLayer::animationCompletion() {
    // With animation switched off every stack arrives at once: the grid rests where the first ones ended.
    if (!isAnimating || !platform::MotionPreference::animationsEnabled()) return;
    std::weak_ptr<platform::Layer> weak = shared_from_this();
    auto next = [weak] {
        auto self = std::static_pointer_cast<AnimatingGridColumnLayer>(weak.lock());
        if (!self || !self->isAnimating) return;
        self->animate(self->imageDelegate ? self->imageDelegate() : std::vector<QImage>{});
    };
    if (schedule) schedule(next);
}

// ---- grid --------------------------------------------------------------------------------------------------------

AnimatingGridView::AnimatingGridView(QWidget* parent)
    : LayerView(parent), mask_(platform::GradientLayer::make()), content_(platform::Layer::make()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mask_->setColors({Qt::transparent, Qt::black, Qt::black, Qt::transparent});
    mask_->setLocations({0, 0.3, 0.7, 1});
    content_->disableImplicitActions();
    mask_->disableImplicitActions();
    layer().addSublayer(content_);
    content_->setMask(mask_);
    picture_.setDraw([this](QPainter& painter) { drawColumns(painter); });
    picture_.setRowFade([this](int rows, double scale) { return fadeAlphas(rows, scale); });
    placeStack_ = [this](const QImage& picture, const QPoint& at) {
        ColumnPlace& column = (*placing_.places)[static_cast<std::size_t>(placing_.column)];
        if (picture.format() != QImage::Format_ARGB32_Premultiplied || column.count >= static_cast<int>(column.stacks.size())) {
            placing_.fits = false;
            return;
        }
        column.stacks[static_cast<std::size_t>(column.count++)] = {picture, at};
    };
    picture_.setChangedPart([this] { return changedPart(); });
}

void AnimatingGridView::drawColumns(QPainter& painter) {
    // What the layer tree draws, without building the masked content off screen twice on every frame: the
    // columns straight into the kept picture, which then takes the fade row by row.
    // The stacks' pictures land on whole pixels: moved by a fraction of one, every pixel of them would be blended
    // with its neighbours on every frame.
    for (const auto& column : columns())
        platform::LayerRenderer::render(painter, *column, height(), isFlipped(), {.wholePixelImages = true});
}

std::vector<std::uint8_t> AnimatingGridView::fadeAlphas(int rows, double scale) const {
    // The mask runs from top to bottom and is the same across: its picture's first column is the fade.
    const QImage mask = platform::LayerRenderer::renderToImage(*mask_, QSize(1, height()), scale, isFlipped());
    std::vector<std::uint8_t> alphas(static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < rows && y < mask.height(); ++y)
        alphas[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(qAlpha(mask.pixel(0, y)));
    return alphas;
}

AnimatingGridView::~AnimatingGridView() { stopAnimations(); }

void AnimatingGridView::layerTreeNeedsDisplay() { picture_.needsDisplay(); }

void AnimatingGridView::paintEvent(QPaintEvent* event) {
    // Over the backdrop, straight into the window's pixels without a painter where the backing store has the grid
    // paint its picture (beginning a painter on the grid, which then paints nothing itself, was a fifth of its
    // paint); a painter for anything else (a grab, a fractional scale, the kept picture).
    const QRegion region = event->region() & rect();
    const double ratio = devicePixelRatioF();
    std::optional<PaintedPixels> painted;
    QImage shown;
    if (showsBackdrop()) painted = paintedPixels(*this, ratio);
    if (painted) shown = windowPixels(*painted, ratio);
    if (!shown.isNull()) {
        if (!paintBackdrop(nullptr, shown, &*painted, region)) {
            QPainter painter(this);
            ++paintersBegun_;
            picture_.paint(painter);
        }
    } else {
        QPainter painter(this);
        ++paintersBegun_;
        if (!showsBackdrop() || !paintBackdrop(&painter, devicePixels(painter, ratio), nullptr, region)) picture_.paint(painter);
    }
    // The frame this paint belongs to is flushed before a queued call runs.
    if (pending_) QMetaObject::invokeMethod(this, [this] {
        if (auto images = std::exchange(pending_, std::nullopt)) setupLayers(*images);
    }, Qt::QueuedConnection);
}

void AnimatingGridView::setupLayersAfterNextPaint(std::vector<QImage> images) {
    if (!isVisible()) {
        pending_.reset();
        return setupLayers(images);
    }
    pending_ = std::move(images);
    update();
}

void AnimatingGridView::hideEvent(QHideEvent* event) {
    picture_.hidden();
    laidValid_ = false;
    shownValid_ = frameValid_ = false;
    // A hidden page keeps no copy of the visual.
    backdrop_ = QImage();
    backdropStale_ = rect();
    LayerView::hideEvent(event);
}

void AnimatingGridView::showEvent(QShowEvent* event) {
    LayerView::showEvent(event);
    ratio_ = devicePixelRatioF();
    laidValid_ = false;
    shownValid_ = frameValid_ = false;
    backdropStale_ = rect();
    updateBackdropMode();
}

void AnimatingGridView::moveEvent(QMoveEvent* event) {
    laidValid_ = false;
    shownValid_ = frameValid_ = false;
    backdropStale_ = rect();
    LayerView::moveEvent(event);
}

void AnimatingGridView::resizeEvent(QResizeEvent* event) {
    laidValid_ = false;
    shownValid_ = frameValid_ = false;
    backdropStale_ = rect();
    LayerView::resizeEvent(event);
    // The stacks' pictures and their items are made for the size they were set up at: running columns are set up
    // again at the new one (stopped ones are when the page shows again).
    const auto running = columns();
    if (event->oldSize() != event->size() && std::any_of(running.begin(), running.end(), [](const auto& c) { return c->isAnimating; }))
        setupLayersAfterNextPaint(images_);
}

// ---- backdrop ----------------------------------------------------------------------------------------------------

void AnimatingGridView::setBackdrop(VisualView* visual) {
    if (visual_ == visual) return;
    disconnect(visualChanged_);
    visual_ = visual;
    if (visual)
        visualChanged_ = connect(visual, &VisualView::changed, this, [this](const QRegion& region) { backdropChanged(region); });
    backdropStale_ = rect();
    updateBackdropMode();
}

QPoint AnimatingGridView::backdropOffset() const {
    // Where the grid lies in the visual's coordinates (both in one window).
    return mapTo(window(), QPoint()) - visual_->mapTo(window(), QPoint());
}

void AnimatingGridView::updateBackdropMode() {
    // The visual draws its pixels beneath the grid only into the window's picture, at whole device pixels.
    const double ratio = devicePixelRatioF();
    const bool opaque = visual_ && visual_->window() == window() && visual_->isVisible() && visual_->drawsInPlace() &&
                        ratio == std::floor(ratio);
    if (opaque == showsBackdrop()) return;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    shownValid_ = frameValid_ = false;
    backdrop_ = QImage();
    backdropStale_ = rect();
    update();  // not opaque any more, what lies beneath is painted again too
}

bool AnimatingGridView::coveredInWindow() const {
    // Qt draws a widget's later siblings over it, then those of each of its parents in turn. (Asked at every paint:
    // the objects are told from widgets by their flag, not by a cast through their meta-objects.)
    const auto shownWidget = [](const QObject* object) {
        if (!object->isWidgetType()) return static_cast<const QWidget*>(nullptr);
        const auto* view = static_cast<const QWidget*>(object);
        return view->isVisible() && !view->isWindow() ? view : nullptr;
    };
    for (const QObject* child : children())
        if (shownWidget(child)) return true;
    QRect mine = geometry();  // in the parent's coordinates
    const QWidget* self = this;
    for (const QWidget* parent = parentWidget(); parent && !self->isWindow(); self = parent, parent = parent->parentWidget()) {
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(self)) + 1; i > 0 && i < siblings.size(); ++i)
            if (const QWidget* view = shownWidget(siblings[i]); view && view->geometry().intersects(mine)) return true;
        if (parent->isWindow()) break;
        mine = mine.translated(parent->pos()) & parent->geometry();
    }
    return false;
}

void AnimatingGridView::backdropChanged(const QRegion& region) {
    if (!showsBackdrop() || !isVisible()) return updateBackdropMode();
    const QRegion mine = region.translated(-backdropOffset()) & rect();
    if (mine.isEmpty()) return;
    backdropStale_ += mine;
    update(mine);
}

bool AnimatingGridView::paintBackdrop(QPainter* painter, QImage shown, const PaintedPixels* painted, const QRegion& region) {
    const double ratio = ratio_ = devicePixelRatioF();
    const int scale = std::max(1, static_cast<int>(ratio));
    const auto device = [scale](const QRect& part) { return QRect(part.topLeft() * scale, part.size() * scale); };
    const bool sameWindow = visual_ && visual_->window() == window();
    const QPoint at = sameWindow ? backdropOffset() : backdropAt_;
    const QImage::Format format = shown.isNull() ? QImage::Format_RGB32 : shown.format();
    if (backdrop_.size() != size() * scale || backdrop_.format() != format || at != backdropAt_) {
        backdrop_ = QImage(size() * scale, format);
        backdrop_.fill(palette().color(QPalette::Window));
        backdropAt_ = at;
        backdropStale_ = rect();
        laidValid_ = false;
        shownValid_ = frameValid_ = false;
    }
    if (shown.isNull()) {
        // A picture of the grid on its own (a grab): the visual's pixels as they were kept.
        backdrop_.setDevicePixelRatio(ratio);
        painter->drawImage(QRectF(rect()), backdrop_);
        return false;
    }
    // Where the visual changed, it draws itself into the window beneath the grid, and the grid keeps those pixels
    // for its frames in between; elsewhere they are copied from what is kept.
    QRegion fresh = region & backdropStale_;
    if (!fresh.isEmpty()) {
        bool drawn = false;
        if (painted) {
            // The visual's top-left pixel in the window's picture, where the grid's lies at the painted origin.
            const PaintedPixels visualPixels{painted->image, painted->origin - at * painted->scale, painted->scale};
            drawn = sameWindow && visual_->drawInPlace(visualPixels, fresh.translated(at));
        } else {
            painter->save();
            painter->translate(-at);
            drawn = sameWindow && visual_->drawInPlace(*painter, fresh.translated(at));
            painter->restore();
        }
        if (drawn) {
            for (const QRect& part : fresh) copyPixels(shown, backdrop_, device(part));
            backdropStale_ -= fresh;
        } else {
            // The visual no longer draws in place: the grid goes back to being drawn over it.
            fresh = QRegion();
            QMetaObject::invokeMethod(this, [this] { updateBackdropMode(); }, Qt::QueuedConnection);
        }
    }
    // The stacks where this frame lays them: where the clock's last frame placed them (it asked for the part of the
    // grid they moved in, which this paint covers where the grid shows), else where the window shows them (a repaint
    // for what lies beneath or over the grid): what the window shows of a column is of one frame.
    Places lay{};
    const bool placedNow = !frameValid_ && !shownValid_, newFrame = frameValid_ || placedNow;
    if (frameValid_) lay = frame_;
    else if (shownValid_) lay = shown_;
    if (placedNow && !placeStacks(lay, ratio)) {
        // The stacks are drawn over the backdrop by the kept picture.
        for (const QRect& part : region - fresh) copyPixels(backdrop_, shown, device(part));
        shownValid_ = frameValid_ = laidValid_ = false;
        return false;
    }
    placed_.clear();
    for (std::size_t c = 0; c < lay.size(); ++c)
        for (int k = 0; k < lay[c].count; ++k) {
            const StackPlace& stack = lay[c].stacks[static_cast<std::size_t>(k)];
            placed_.push_back({stack.picture, stack.at, stack.picture.constBits(), stack.picture.bytesPerLine(), stack.picture.height(),
                               nullptr, static_cast<int>(c)});
        }
    for (const QRect& part : region) pixelsRepainted_ += static_cast<std::uint64_t>(device(part).width()) * device(part).height();
    // Row by row, the backdrop's pixels and the stacks over them, each row faded as the mask fades it: what the
    // kept picture, faded and drawn over the backdrop, shows, in one pass.
    const auto& fade = picture_.rowFadeAlphas(backdrop_.height(), ratio);
    for (Placed& stack : placed_) stack.spans = &spansOf(stack.picture);
    auto* windowBits = const_cast<uchar*>(shown.constBits());
    const qsizetype windowLine = shown.bytesPerLine();
    const uchar* backdropBits = backdrop_.constBits();
    const qsizetype backdropLine = backdrop_.bytesPerLine();
    // The window holds, beneath the grid, what the paints before laid there: the backdrop, and the stacks over it
    // within `laid_` (per device row of the grid, a part of it each column's stacks may cover; outside it the row
    // shows the backdrop). While that is known, a paint copies the backdrop back only over those parts (where the
    // visual changed it drew them there itself) before laying the stacks: elsewhere the window holds it already. It
    // is known in a window without alpha (Qt clears what it repaints of one with alpha, before each paint; an opaque
    // window's picture may still be kept with an alpha channel, always full) where nothing else is drawn over the
    // grid, from a paint of all of the grid on.
    const int rows = backdrop_.height();
    const bool covered = coveredInWindow();
    const QWindow* handle = window()->windowHandle();
    const bool keeps = !covered && !window()->testAttribute(Qt::WA_TranslucentBackground) && handle && !handle->format().hasAlpha();
    const bool known = keeps && laidValid_ && laidBits_ == windowBits && laidLine_ == windowLine &&
                       laid_.size() == static_cast<std::size_t>(rows);
    if (!known) laid_.assign(static_cast<std::size_t>(rows), Laid{});
    for (const QRect& part : region) {
        const QRect area = device(part) & shown.rect() & backdrop_.rect();
        if (area.isEmpty()) continue;
        // Where the visual drew the whole part in place just now, the window shows the backdrop there already.
        const bool drawnFresh = !fresh.isEmpty() && (QRegion(part) - fresh).isEmpty();
        const int left = area.left(), right = area.right() + 1;
        // The stacks whose drawn parts reach into the part: of the six, a part of a few tiles meets one or two, and
        // its rows need not look at the others.
        std::array<const Placed*, std::tuple_size_v<Places> * std::tuple_size_v<decltype(ColumnPlace::stacks)>> meeting{};
        int meets = 0;
        for (const Placed& stack : placed_) {
            if (stack.at.y() > area.bottom() || stack.at.y() + stack.height <= area.top()) continue;
            if (stack.at.x() + stack.spans->hull.to <= left || stack.at.x() + stack.spans->hull.from >= right) continue;
            meeting[static_cast<std::size_t>(meets++)] = &stack;
        }
        // The rows a few ahead are asked of memory while this one is laid: each row of a part is a few cache lines of
        // the window, the backdrop and a stack's picture, apart from the row above by more than the processor's own
        // prefetching follows, and the frames between evict them.
        const auto prefetchRow = [&](int y) {
            platform::pixels::prefetchForWriting(reinterpret_cast<const QRgb*>(windowBits + y * windowLine), left, right);
            platform::pixels::prefetchForReading(reinterpret_cast<const QRgb*>(backdropBits + y * backdropLine), left, right);
            for (int m = 0; m < meets; ++m) {
                const Placed& stack = *meeting[static_cast<std::size_t>(m)];
                const int row = y - stack.at.y();
                if (row < 0 || row >= stack.height) continue;
                const Span span = stack.spans->rows[static_cast<std::size_t>(row)];
                const int from = std::max(left, stack.at.x() + span.from) - stack.at.x(), to = std::min(right, stack.at.x() + span.to) - stack.at.x();
                platform::pixels::prefetchForReading(reinterpret_cast<const QRgb*>(stack.bits + row * stack.bytesPerLine), from, to);
            }
        };
        constexpr int ahead = 4;
        for (int y = area.top(); y < area.top() + ahead && y <= area.bottom(); ++y) prefetchRow(y);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (y + ahead <= area.bottom()) prefetchRow(y + ahead);
            auto* out = reinterpret_cast<QRgb*>(windowBits + y * windowLine);
            const auto* kept = reinterpret_cast<const QRgb*>(backdropBits + y * backdropLine);
            const std::uint32_t alpha = y < static_cast<int>(fade.size()) ? fade[static_cast<std::size_t>(y)] : 0;
            // The runs of the stacks' rows laid here (only where they are not clear), and the part of the row each
            // column's stacks cover now.
            runs_.clear();
            // Kept as two rows of ints, each stored and read back whole: a span stored a field at a time and read
            // back as one waited for the stores at every row.
            std::array<int, 3> nowFrom{}, nowTo{};
            if (alpha > 0) {
                for (int m = 0; m < meets; ++m) {
                    const Placed& stack = *meeting[static_cast<std::size_t>(m)];
                    const int row = y - stack.at.y();
                    if (row < 0 || row >= stack.height) continue;
                    const Span span = stack.spans->rows[static_cast<std::size_t>(row)];
                    const int from = std::max(left, stack.at.x() + span.from);
                    const int to = std::min(right, stack.at.x() + span.to);
                    if (from >= to) continue;
                    runs_.push_back({reinterpret_cast<const QRgb*>(stack.bits + row * stack.bytesPerLine) + (from - stack.at.x()), from, to});
                    const auto c = static_cast<std::size_t>(stack.column);
                    const bool some = nowFrom[c] < nowTo[c];
                    nowFrom[c] = some ? std::min(nowFrom[c], from) : from;
                    nowTo[c] = some ? std::max(nowTo[c], to) : to;
                }
            }
            // The parts of the row that show the backdrop again (what the stacks laid there before), then the row
            // written: each of those pixels once, from the backdrop and the stacks over it.
            std::array<Span, 3> back{};
            int backs = 0;
            Laid& before = laid_[static_cast<std::size_t>(y)];
            if (!known) {
                back[backs++] = {left, right};
                for (std::size_t c = 0; c < nowFrom.size(); ++c)  // over the parts of the paint in this row
                    if (nowFrom[c] < nowTo[c])
                        before[c] = before[c].from < before[c].to ? Span{std::min(before[c].from, nowFrom[c]), std::max(before[c].to, nowTo[c])}
                                                                  : Span{nowFrom[c], nowTo[c]};
            } else {
                for (std::size_t c = 0; c < nowFrom.size(); ++c) {
                    const Span a = before[c], b{nowFrom[c], nowTo[c]};
                    if (!drawnFresh && std::max(a.from, left) < std::min(a.to, right))
                        back[static_cast<std::size_t>(backs++)] = {std::max(a.from, left), std::min(a.to, right)};
                    // What the column may cover after this paint: its stacks now, and what it covered outside the part.
                    if (a.from >= a.to || (a.from >= left && a.to <= right)) before[c] = b;
                    else if (b.from < b.to) before[c] = {std::min(a.from, b.from), std::max(a.to, b.to)};
                }
            }
            layRow(out, kept, back.data(), backs, alpha);
        }
    }
    laidValid_ = keeps && (known || (QRegion(rect()) - region).isEmpty());
    laidBits_ = windowBits;
    laidLine_ = windowLine;
    windowKeeps_ = keeps;
    shown_ = lay;
    shownValid_ = true;
    frameValid_ = false;
    // The pictures are the stacks' own: nothing of them is kept past the paint but the spans of those shown.
    if (spans_.size() > placed_.size() + 2)
        std::erase_if(spans_, [this](const auto& entry) {
            return std::none_of(placed_.begin(), placed_.end(), [&](const Placed& stack) { return stack.picture.cacheKey() == entry.first; });
        });
    placed_.clear();
    if (newFrame) picture_.drawnByHost();
    else picture_.shownByHost();
    return true;
}

void AnimatingGridView::layRow(QRgb* out, const QRgb* kept, Span* back, int backs, std::uint32_t alpha) {
    // The row's runs in order across; the parts showing the backdrop again in order and merged.
    sortAcross(runs_.data(), runs_.data() + runs_.size());
    sortAcross(back, back + backs);
    int merged = 0;
    for (int i = 0; i < backs; ++i) {
        if (merged > 0 && back[i].from <= back[merged - 1].to) back[merged - 1].to = std::max(back[merged - 1].to, back[i].to);
        else if (merged++ != i) back[merged - 1] = back[i];
    }
    bool apart = true;
    for (std::size_t i = 1; i < runs_.size(); ++i) apart = apart && runs_[i - 1].to <= runs_[i].from;
    const auto copy = [&](int from, int to) {
        if (from >= to) return;
        std::memcpy(out + from, kept + from, static_cast<std::size_t>(to - from) * sizeof(QRgb));
        backdropPixelsCopied_ += static_cast<std::uint64_t>(to - from);
        windowPixelsWritten_ += static_cast<std::uint64_t>(to - from);
    };
    if (!apart) {
        // Runs over one another (columns that meet): the backdrop first, each run over what lies there.
        for (int i = 0; i < merged; ++i) copy(back[i].from, back[i].to);
        for (const Run& run : runs_) {
            blendFaded(out + run.from, run.in, run.to - run.from, alpha);
            windowPixelsWritten_ += static_cast<std::uint64_t>(run.to - run.from);
        }
        return;
    }
    // Beside the runs, the backdrop where it shows again; over a run, the run laid over the backdrop (which is what
    // the window holds beneath a run outside those parts too).
    std::size_t r = 0;
    for (int i = 0; i < merged; ++i) {
        int at = back[i].from;
        while (r < runs_.size() && runs_[r].to <= at) ++r;
        for (std::size_t k = r; k < runs_.size() && runs_[k].from < back[i].to; ++k) {
            copy(at, runs_[k].from);
            at = std::max(at, runs_[k].to);
        }
        copy(at, back[i].to);
    }
    for (const Run& run : runs_) {
        const int count = run.to - run.from;
        blendFadedOver(out + run.from, run.in, kept + run.from, count, alpha);
        backdropPixelsCopied_ += static_cast<std::uint64_t>(count);
        windowPixelsWritten_ += static_cast<std::uint64_t>(count);
    }
}

const AnimatingGridView::Spans& AnimatingGridView::spansOf(const QImage& picture) {
    auto found = spans_.find(picture.cacheKey());
    if (found != spans_.end()) return found->second;
    // Found once for each stack's picture: where each of its rows is not clear, and where any is.
    Spans spans{std::vector<Span>(static_cast<std::size_t>(picture.height()), Span{0, 0}), Span{picture.width(), 0}};
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int from = 0, to = picture.width();
        while (from < to && line[from] == 0) ++from;
        while (to > from && line[to - 1] == 0) --to;
        spans.rows[static_cast<std::size_t>(y)] = {from, to};
        if (from < to) spans.hull = {std::min(spans.hull.from, from), std::max(spans.hull.to, to)};
    }
    return spans_.emplace(picture.cacheKey(), std::move(spans)).first->second;
}

bool AnimatingGridView::placeStacks(Places& places, double ratio) {
    // The stacks' pictures were made at the screen's scale: the layers then place them at whole device pixels.
    if (content_->sublayers().size() > places.size()) return false;
    for (const auto& layer : content_->sublayers()) {
        if (layer->sublayers().size() > ColumnPlace().stacks.size()) return false;
        for (const auto& stack : layer->sublayers())
            if (stack->contentsScale() != ratio || stack->contents().format() != QImage::Format_ARGB32_Premultiplied) return false;
    }
    places = {};
    placing_ = {&places, 0, true};
    const double now = platform::AnimationClock::shared().now();
    // Placed as the layers would draw them, without drawing: no painter state for each of the tree's layers. In the
    // grid's device pixels (its top-left pixel at 0, 0).
    for (const auto& layer : content_->sublayers()) {
        // The slots below the stacks are hidden: the stacks' pictures show them.
        if (!platform::LayerRenderer::placeImages(*layer, height(), isFlipped(), now, QTransform::fromScale(ratio, ratio), placeStack_,
                                                  {.depth = 1}))
            return false;
        ++placing_.column;
    }
    return placing_.fits;
}

bool AnimatingGridView::ColumnPlace::sameAs(const ColumnPlace& other) const {
    if (count != other.count) return false;
    for (int k = 0; k < count; ++k) {
        const StackPlace &a = stacks[static_cast<std::size_t>(k)], &b = other.stacks[static_cast<std::size_t>(k)];
        if (a.at != b.at || a.picture.cacheKey() != b.picture.cacheKey()) return false;
    }
    return true;
}

void AnimatingGridView::markTiles(const ColumnPlace& column, int across, int rows, int columns) {
    // Each row of a stack's picture marks the tiles its drawn span touches, in the band of tiles of its row.
    for (int k = 0; k < column.count; ++k) {
        const StackPlace& stack = column.stacks[static_cast<std::size_t>(k)];
        const Spans& spans = spansOf(stack.picture);
        if (spans.hull.from >= spans.hull.to) continue;
        const int first = std::max(0, -stack.at.y()), last = std::min(stack.picture.height(), rows - stack.at.y());
        // The rows of a band mostly mark the same tiles as the row above (an icon's rows span alike): those are
        // marked once.
        int markedBand = -1, markedFrom = 0, markedTo = 0;
        for (int row = first; row < last; ++row) {
            const Span span = spans.rows[static_cast<std::size_t>(row)];
            const int from = std::max(0, stack.at.x() + span.from), to = std::min(columns, stack.at.x() + span.to);
            if (from >= to) continue;
            const int bandIndex = (stack.at.y() + row) / tileSize, fromTile = from / tileSize, toTile = (to - 1) / tileSize + 1;
            if (bandIndex == markedBand && fromTile >= markedFrom && toTile <= markedTo) continue;
            markedBand = bandIndex, markedFrom = fromTile, markedTo = toTile;
            std::uint8_t* band = &tiles_[static_cast<std::size_t>(bandIndex) * static_cast<std::size_t>(across)];
            std::fill(band + fromTile, band + toTile, std::uint8_t(1));
        }
    }
}

QRegion AnimatingGridView::changedPart() {
    // The clock's frame: the stacks are placed now, and only the columns that moved by a device pixel are repainted
    // (at 20 frames a second a column moves by one at 70 to 88 % of them).
    frameValid_ = false;
    // The screen's scale as the last paint had it (asked of the widget at every frame, it was 1 % of the page): a
    // stack's picture made for another one is not placed, and all of the grid is repainted at it.
    const double ratio = ratio_;
    if (!showsBackdrop() || !isVisible()) return rect();
    if (!placeStacks(frame_, ratio)) {
        // Stacks the layers cannot lay at whole pixels: the paint places them anew and, failing again, draws them
        // in the kept picture, not where the window showed them last.
        shownValid_ = false;
        return rect();
    }
    frameValid_ = true;
    // All of it while what the window holds beneath it is not known (from a move or a resize on).
    if (!shownValid_ || (!laidValid_ && windowKeeps_)) return rect();
    // Of a column that moved, only the pixels its stacks' pictures draw on, where the window shows them or where this
    // frame lays them, can change: elsewhere both show the backdrop. Those are marked in tiles of 16 device pixels
    // (the gaps between the icons and beside them, most of a column, stay as they are); each run of marked tiles
    // along a band is a rectangle, and a band whose runs match those of the band above lengthens them.
    const int scale = std::max(1, static_cast<int>(ratio));
    const int rows = height() * scale, columns = width() * scale;
    const int bands = (rows + tileSize - 1) / tileSize, across = (columns + tileSize - 1) / tileSize;
    tiles_.assign(static_cast<std::size_t>(bands) * static_cast<std::size_t>(across), 0);
    bool moved = false;
    for (std::size_t c = 0; c < frame_.size(); ++c) {
        if (frame_[c].sameAs(shown_[c])) continue;
        markTiles(frame_[c], across, rows, columns);
        markTiles(shown_[c], across, rows, columns);
        moved = true;
    }
    if (!moved) return {};
    const QRect whole = rect();
    // A tile's edges in the grid's points (a whole scale: 16 device pixels are 16 / scale points, rounded outwards).
    const auto edge = [scale](int tiles, bool end) { return end ? (tiles * tileSize + scale - 1) / scale : tiles * tileSize / scale; };
    std::vector<QRect>& rects = tileRuns_;
    rects.clear();
    std::size_t band = 0;  // the first rectangle of the last band of runs kept
    for (int j = 0; j < bands; ++j) {
        const std::uint8_t* marked = &tiles_[static_cast<std::size_t>(j) * static_cast<std::size_t>(across)];
        const std::size_t first = rects.size();
        for (int i = 0; i < across; ++i) {
            if (!marked[i]) continue;
            int last = i;
            while (last + 1 < across && marked[last + 1]) ++last;
            const QRect run = QRect(QPoint(edge(i, false), edge(j, false)), QPoint(edge(last + 1, true) - 1, edge(j + 1, true) - 1)) & whole;
            if (!run.isEmpty()) rects.push_back(run);
            i = last;
        }
        if (rects.size() == first) continue;
        const bool same = first > band && first - band == rects.size() - first && rects[band].bottom() + 1 >= rects[first].top() &&
                          std::equal(rects.begin() + static_cast<std::ptrdiff_t>(band), rects.begin() + static_cast<std::ptrdiff_t>(first),
                                     rects.begin() + static_cast<std::ptrdiff_t>(first), [](const QRect& above, const QRect& below) {
                                         return above.left() == below.left() && above.right() == below.right();
                                     });
        if (!same) {
            // At a scale that does not divide a tile, a band's first row of points may be the last of the band above.
            if (first > band && rects[first].top() <= rects[band].bottom())
                for (std::size_t k = first; k < rects.size(); ++k) rects[k].setTop(rects[band].bottom() + 1);
            band = first;
            continue;
        }
        const int bottom = rects[first].bottom();
        for (std::size_t k = band; k < first; ++k) rects[k].setBottom(bottom);
        rects.resize(first);
    }
    QRegion part;
    if (!rects.empty()) part.setRects(rects.data(), static_cast<int>(rects.size()));
    return part;
}

std::vector<std::shared_ptr<AnimatingGridColumnLayer>> AnimatingGridView::columns() const {
    std::vector<std::shared_ptr<AnimatingGridColumnLayer>> result;
    for (const auto& layer : content_->sublayers())
        if (auto column = std::dynamic_pointer_cast<AnimatingGridColumnLayer>(layer)) result.push_back(column);
    return result;
}

std::vector<QImage> AnimatingGridView::nextImages(int count) {
    std::lock_guard lock(imageStackLock_);
    if (count <= 0 || imageStack_.size() <= static_cast<std::size_t>(count)) return {};
    std::vector<QImage> taken(imageStack_.begin(), imageStack_.begin() + count);
    imageStack_.erase(imageStack_.begin(), imageStack_.begin() + count);
    std::shuffle(imageStack_.begin(), imageStack_.end(), random_);
    std::vector<QImage> back = taken;
    std::shuffle(back.begin(), back.end(), random_);
    imageStack_.insert(imageStack_.end(), back.begin(), back.end());
    return taken;
}

double AnimatingGridView::itemScale() const { return std::clamp(width() / designSide, 1.0, maximumItemScale); }

int AnimatingGridView::stackSizeOf(int column) const {
    // The first stack starts with half of itself in the column: it alone runs through the grid's height.
    const double item = columnTable[std::clamp(column, 0, 2)].itemHeight * itemScale();
    return std::max(stackSize, static_cast<int>(std::ceil(2 * height() / item)));
}

void AnimatingGridView::setupLayers(const std::vector<QImage>& images) {
    pending_.reset();
    images_ = images;
    const int largest = std::max({stackSizeOf(0), stackSizeOf(1), stackSizeOf(2)});
    {
        std::lock_guard lock(imageStackLock_);
        imageStack_ = images;
        // A wall that fills stacks of ten fills the larger stacks of a larger grid too: its images come round again.
        for (std::size_t i = 0; images.size() > static_cast<std::size_t>(stackSize) && imageStack_.size() <= static_cast<std::size_t>(largest); ++i)
            imageStack_.push_back(images[i % images.size()]);
    }
    stopAnimations();
    content_->setSublayers({});
    // What the window shows are the stacks before: the next paint places the new ones over all of the grid.
    shownValid_ = frameValid_ = laidValid_ = false;
    // The stacks take the columns' widths when they are made: the layers must have the view's size now, also
    // before the view is first shown.
    layoutViewLayers();
    startSize_ = height();
    QPointer<AnimatingGridView> self(this);
    const double scale = itemScale();
    int index = 0;
    for (const Column& entry : columnTable) {
        auto column = AnimatingGridColumnLayer::make();
        const int count = stackSizeOf(index++);
        column->itemHeight = entry.itemHeight * scale;
        column->itemInset = 10 * scale;
        // A larger stack travels at the same pace, its height in a longer time.
        column->animationDuration = entry.duration * count / stackSize;
        column->stackSize = count;
        column->flipped = entry.flipped;
        column->hackOffset = entry.flipped;
        column->offset = entry.offset;
        column->setGeometryFlipped(entry.flipped);
        column->setName(entry.name);
        column->setContentsScale(devicePixelRatioF());
        column->frameInterval = 1.0 / framesPerSecond;
        column->disableImplicitActions();
        column->imageDelegate = [self, count] { return self ? self->nextImages(count) : std::vector<QImage>{}; };
        column->schedule = [self](std::function<void()> work) {
            if (self) QMetaObject::invokeMethod(self.data(), std::move(work), Qt::QueuedConnection);
        };
        content_->addSublayer(column);
    }
    placeColumns();
    for (const auto& column : columns()) column->animate(nextImages(static_cast<int>(column->stackSize)));
}

void AnimatingGridView::placeColumns() {
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    const double w = content_->bounds().width();
    const double contentHeight = content_->bounds().height();
    for (const auto& column : columns()) {
        const double h = column->stackSize * column->itemHeight;
        // The middle column stands on the bottom edge and its stacks rise through the view. The outer columns'
        // geometry is flipped and their stacks run downward from above their top, the first one from wholly above it
        // to its upper half: they stand with their top half their height below the view's top, so that the first
        // stack covers the view from the start and those after it pass through all of it.
        const double y = column->flipped ? contentHeight - 1.5 * h : 0;
        // At whole points, so that the stacks' pictures lie on whole device pixels (a fraction of a point left them
        // to the kept picture).
        const QString name = column->name();
        const double outer = std::round(0.35 * w), middle = std::round(0.3 * w);
        if (name == "Column 0") column->setFrame(QRectF(sideMargin, y, outer, h));
        else if (name == "Column 1") column->setFrame(QRectF(std::round((w - middle) / 2), y, middle, h));
        else column->setFrame(QRectF(w - sideMargin - outer, y, outer, h));
    }
}

void AnimatingGridView::stopAnimations() {
    for (const auto& column : columns()) {
        column->isAnimating = false;
        for (const auto& stack : column->sublayers()) stack->removeAllAnimations();
    }
}

void AnimatingGridView::layoutViewLayers() {
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    const QRectF bounds(0, 0, width(), height());
    content_->setFrame(bounds);
    mask_->setFrame(bounds);
    placeColumns();
}

}  // namespace korvel
