#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/UI/Layers/PremultipliedPixels.hpp"
#include "Platform/UI/Layers/ProcessorPixels.hpp"

namespace korvel {

namespace {

// The factor one blend input is multiplied by, for each component (red, green, blue, alpha). Inlined where a step
// blends each block: called, with its four floats handed back through memory, it cost more than the blend's own
// arithmetic.
[[gnu::always_inline]] inline std::array<float, 4> factorsFor(BlendFactor factor, const BlocksPipeline::Color& s,
                                                              const BlocksPipeline::Color& d) {
    switch (factor) {
    case BlendFactor::zero: return {0, 0, 0, 0};
    case BlendFactor::one: return {1, 1, 1, 1};
    case BlendFactor::sourceColor: return {s.r, s.g, s.b, s.a};
    case BlendFactor::oneMinusSourceColor: return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
    case BlendFactor::sourceAlpha: return {s.a, s.a, s.a, s.a};
    case BlendFactor::oneMinusSourceAlpha: return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
    case BlendFactor::destinationColor: return {d.r, d.g, d.b, d.a};
    case BlendFactor::oneMinusDestinationColor: return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
    case BlendFactor::destinationAlpha: return {d.a, d.a, d.a, d.a};
    case BlendFactor::oneMinusDestinationAlpha: return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
    case BlendFactor::blendColor: return {0, 0, 0, 0};
    }
    return {1, 1, 1, 1};
}

// Where inside its block a pixel's centre lies, as a fraction of the block.
float within(int pixel) {
    const float at = (static_cast<float>(pixel) + 0.5f) / BlocksPipeline::blockSize;
    return at - std::floor(at);
}

constexpr float gap = 0.06f;

// `source` x its factors + `destination` x its factors, each component kept within 0 and 1 (BlocksPipeline::blend).
[[gnu::always_inline]] inline BlocksPipeline::Color blendOf(const BlocksPipeline::Color& s, const BlocksPipeline::Color& d,
                                                            const BlocksPipeline::BlendFactors& f) {
    // Each factor is worked out once for the four components: the colour's factors give red, green and blue, the
    // alpha's their alpha component.
    const auto sourceRGB = factorsFor(f[0], s, d), sourceAlpha = factorsFor(f[1], s, d);
    const auto destinationRGB = factorsFor(f[2], s, d), destinationAlpha = factorsFor(f[3], s, d);
    const auto component = [](float sc, float sf, float dc, float df) { return std::clamp(sc * sf + dc * df, 0.0f, 1.0f); };
    return {component(s.r, sourceRGB[0], d.r, destinationRGB[0]), component(s.g, sourceRGB[1], d.g, destinationRGB[1]),
            component(s.b, sourceRGB[2], d.b, destinationRGB[2]), component(s.a, sourceAlpha[3], d.a, destinationAlpha[3])};
}

}  // namespace

BlocksPipeline::Color BlocksPipeline::blend(const Color& s, const Color& d, const BlendFactors& f) {
    return blendOf(s, d, f);
}

std::array<float, 8> BlocksPipeline::frameUniforms(float time, const QSize& pixels, const std::array<float, 3>& color,
                                                    float alpha) {
    return {time, 0.0f, static_cast<float>(pixels.width()), static_cast<float>(pixels.height()),
            color[0], color[1], color[2], alpha};
}

QImage BlocksPipeline::noiseImage(int size) {
    QImage image(size, size, QImage::Format_Grayscale8);
    std::uint32_t state = 0x9e3779b9u;  // a fixed seed: the same noise every run
    for (int y = 0; y < size; ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return image;
}

BlocksPipeline::BlocksPipeline() : noise_(noiseImage()) {}

BlocksPipeline::~BlocksPipeline() = default;

void BlocksPipeline::makePipelineState(BlendFactor sourceRGB, BlendFactor sourceAlpha, BlendFactor destinationRGB,
                                       BlendFactor destinationAlpha) {
    blend_ = {sourceRGB, sourceAlpha, destinationRGB, destinationAlpha};
}

float BlocksPipeline::value(int x, int y, float time) const {
    if (within(x) < gap || within(y) < gap) return 0;
    const int side = noise_.width();
    const int cx = (x / blockSize) % side, cy = (y / blockSize) % side;
    const float seed = noise_.constScanLine(cy)[cx] / 255.0f;
    const float pulse = 0.5f + 0.5f * std::sin(time * pace * (0.6f + seed) + seed * 6.2831f);
    return pulse * seed;
}

namespace {

inline QRgb toRgb(const BlocksPipeline::Color& c) {
    const int a = static_cast<int>(c.a * 255 + 0.5f);
    auto channel = [a](float v) { return std::min(a, static_cast<int>(v * 255 + 0.5f)); };
    return qRgba(channel(c.r), channel(c.g), channel(c.b), a);
}

BlocksPipeline::Color toColor(QRgb d) {
    return {qRed(d) / 255.0f, qGreen(d) / 255.0f, qBlue(d) / 255.0f, qAlpha(d) / 255.0f};
}

inline int largestChange(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

BlocksPipeline::Block BlocksPipeline::blockOver(int column, int row, QRgb destination,
                                                const std::array<float, 8>& u) const {
    const float v = value(column * blockSize + blockSize / 2, row * blockSize + blockSize / 2, u[0]);
    const Color under = toColor(destination);
    return {toRgb(blend({u[4] * v, u[5] * v, u[6] * v, u[7] * v}, under, blend_)), toRgb(blend({0, 0, 0, 0}, under, blend_))};
}

QRgb BlocksPipeline::belowMiddle(int column, int row, const QSize& pixels) const {
    return below(std::min(column * blockSize + blockSize / 2, pixels.width() - 1),
                 std::min(row * blockSize + blockSize / 2, pixels.height() - 1));
}

QRegion BlocksPipeline::prepare(const QSize& pixels, double seconds) {
    time_ = static_cast<float>(seconds);
    pixels_ = pixels;
    const auto uniforms = frameUniforms(time_, pixels, color, alpha);
    const int columns = (pixels.width() + blockSize - 1) / blockSize, rows = (pixels.height() + blockSize - 1) / blockSize;
    // A change of the values other than time, of the blend or of the size is drawn at once and whole.
    const bool whole = !drawnOnce_ || blend_ != drawnBlend_ || !(finish == drawnFinish_) ||
                       !std::equal(uniforms.begin() + 1, uniforms.end(), drawn_.begin() + 1) ||
                       (below && (columns != columns_ || rows != rows_ || blocks_.empty()));
    if (!whole && !below && uniforms == drawn_) return {};
    // The pulses take seconds: a new step of time is drawn at most `stepsPerSecond` times a second.
    if (!whole && uniforms[0] >= drawn_[0] && uniforms[0] - drawn_[0] < static_cast<float>(shortestStep)) return {};
    drawn_ = uniforms, drawnBlend_ = blend_, drawnFinish_ = finish, drawnOnce_ = true;
    const QRect target(QPoint(0, 0), pixels);
    if (!below) return target;
    if (whole) {
        columns_ = columns, rows_ = rows;
        blocks_.assign(static_cast<std::size_t>(columns) * rows, Block{});
        steps_.assign(blocks_.size(), Step{});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                Step& step = steps_[static_cast<std::size_t>(r) * columns + c];
                const float seed = noise_.constScanLine(r % noise_.width())[c % noise_.width()] / 255.0f;
                step.seed = seed, step.rate = 0.6f + seed, step.phase = seed * 6.2831f;
                blocks_[static_cast<std::size_t>(r) * columns + c] = stepOver(step, belowMiddle(c, r, pixels), uniforms);
                ++belowReads_;
            }
        belowStale_.assign(blocks_.size(), 0);
        return target;
    }
    // Runs of blocks that moved along a row of blocks make the rectangles; runs up to `bridgedBlocks` apart in the
    // open are one (each rectangle costs every widget over the visual a clip and a copy, which is more than
    // drawing a few blocks again as they are). Row by row, left to right: the rectangles are the region's bands.
    rects_.clear();
    // Blocks past the target's edge clip to nothing: a region holds no empty rectangle (the display's upload of a
    // rectangle without width divides by its width).
    const auto addRect = [this](const QRect& rect) {
        if (!rect.isEmpty()) rects_.push_back(rect);
    };
    // The blocks wholly under the cover, by column and by row (as stepFor finds them).
    const int openStep = std::max(1, visibleStep), coveredStep = stepFor(-1, -1);
    const bool covers = coveredStep != openStep;
    coveredColumns_.assign(static_cast<std::size_t>(columns), 0);
    coveredRows_.assign(static_cast<std::size_t>(rows), 0);
    if (covers) {
        const auto inside = [](int from, int to, int first, int last) { return from >= first && to <= last; };
        for (int c = 0; c < columns; ++c)
            coveredColumns_[static_cast<std::size_t>(c)] =
                inside(c * blockSize, std::min((c + 1) * blockSize, pixels.width()) - 1, cover.left(), cover.right());
        for (int r = 0; r < rows; ++r)
            coveredRows_[static_cast<std::size_t>(r)] =
                inside(r * blockSize, std::min((r + 1) * blockSize, pixels.height()) - 1, cover.top(), cover.bottom());
    }
    for (int r = 0; r < rows; ++r) {
        int run = -1, end = -1;  // the rectangle being made: its first and one past its last moved block
        for (int c = 0; c < columns; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * columns + c;
            Block& shown = blocks_[at];
            Step& kept = steps_[at];
            // Where nothing changed below since the last step, the block keeps what it read there.
            QRgb under = kept.below;
            if (!belowTold_ || belowStale_[at] || !kept.known) under = belowMiddle(c, r, pixels), ++belowReads_;
            const Block next = stepOver(kept, under, uniforms);
            const int step = covers && coveredColumns_[static_cast<std::size_t>(c)] && coveredRows_[static_cast<std::size_t>(r)]
                                 ? coveredStep
                                 : openStep;
            const bool moved =
                std::max(largestChange(next.inside, shown.inside), largestChange(next.gap, shown.gap)) >= step;
            if (moved) {
                shown = next;
                if (run < 0) run = c;
                end = c + 1;
            } else if (run >= 0 && (c - end >= bridgedBlocks || step > std::max(1, visibleStep))) {
                // Too far from the next, or under the cover, where a copy costs the card's blend too.
                addRect(QRect(run * blockSize, r * blockSize, (end - run) * blockSize, blockSize) & target);
                run = -1;
            }
        }
        if (run >= 0) addRect(QRect(run * blockSize, r * blockSize, (end - run) * blockSize, blockSize) & target);
    }
    std::fill(belowStale_.begin(), belowStale_.end(), std::uint8_t(0));
    QRegion changed;
    changed.setRects(rects_.data(), static_cast<int>(rects_.size()));
    return changed;
}

void BlocksPipeline::belowChanged(const QRegion& part) {
    belowTold_ = true;
    if (belowStale_.size() != blocks_.size() || columns_ <= 0 || rows_ <= 0) return;  // the next step is drawn whole
    // The middle of block `i` along an extent of `pixels` (as belowMiddle reads it, within the picture): it grows
    // with `i`, so the blocks whose middle lies in [from, to] are a range, found without visiting the others.
    const auto middle = [](int i, int pixels) { return std::min(i * blockSize + blockSize / 2, pixels - 1); };
    const auto within = [&middle](int from, int to, int count, int pixels) {
        int first = std::max(0, from + blockSize / 2 - 1) / blockSize;
        while (first < count && middle(first, pixels) < from) ++first;
        int last = to < blockSize / 2 ? -1 : std::min(count - 1, (to - blockSize / 2) / blockSize);
        while (last + 1 < count && middle(last + 1, pixels) <= to) ++last;
        return std::pair{first, last};
    };
    for (const QRect& rect : part) {
        const auto [firstRow, lastRow] = within(rect.top(), rect.bottom(), rows_, pixels_.height());
        const auto [firstColumn, lastColumn] = within(rect.left(), rect.right(), columns_, pixels_.width());
        if (firstColumn > lastColumn) continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            std::uint8_t* row = belowStale_.data() + static_cast<std::size_t>(r) * columns_;
            std::fill(row + firstColumn, row + lastColumn + 1, std::uint8_t(1));
        }
    }
}

int BlocksPipeline::stepFor(int column, int row) const {
    const int step = std::max(1, visibleStep);
    if (cover.isEmpty() || coverShows >= 1) return step;
    // (-1, -1): the step of a block under the cover.
    if (column >= 0 || row >= 0) {
        const QRect block = QRect(column * blockSize, row * blockSize, blockSize, blockSize) & QRect(QPoint(0, 0), pixels_);
        if (!cover.contains(block)) return step;
    }
    return std::max(step, static_cast<int>(std::lround(step / std::max(coverShows, 0.01f))));
}

BlocksPipeline::Block BlocksPipeline::stepOver(Step& step, QRgb destination, const std::array<float, 8>& u) {
    // What lies below changes slowly (the prism moves on by visible steps): the gap's colour, which is the blend of
    // nothing over it, and what it is as a colour are kept until it does.
    if (!step.known || step.below != destination) {
        step.below = destination, step.known = true;
        step.under = toColor(destination);
        step.gap = toRgb(blend({0, 0, 0, 0}, step.under, blend_));
        ++gapsWorkedOut_;
    }
    // value() at the block's middle, which is never in the gap: the pulse of its noise at this time.
    const float pulse = 0.5f + 0.5f * std::sin(u[0] * pace * step.rate + step.phase);
    const float v = pulse * step.seed;
    return {toRgb(blendOf({u[4] * v, u[5] * v, u[6] * v, u[7] * v}, step.under, blend_)), step.gap};
}

namespace {

// The grain's weight of a finish in 16.16, 0 when it has no grain picture of the expected kind.
std::int32_t grainWeight(const PrismPipeline::Finish& f) {
    const QImage& levels = f.grainLevels;
    if (f.grain <= 0 || levels.format() != QImage::Format_Grayscale8 || levels.width() < 256 || levels.height() < 256)
        return 0;
    return static_cast<std::int32_t>(f.grain * 65536 + 0.5f);
}

}  // namespace

BlocksPipeline::FinishTerms BlocksPipeline::finishTerms() const {
    FinishTerms terms;
    terms.keep = static_cast<std::int32_t>(finish.keep * 65536 + 0.5f);
    for (std::size_t i = 0; i < 4; ++i) terms.add[i] = static_cast<std::int32_t>(finish.add[i] * 255 * 65536 + 0.5f) + 0x8000;
    terms.alpha = 255 * grainWeight(finish) + terms.add[3];
    return terms;
}

// out = in * keep + grain * level + add, each component kept within the alpha, in 16.16 fixed point and rounded
// to the nearest level; the alpha takes the grain at its full level (the grain is an opaque grey).
BlocksPipeline::Laid BlocksPipeline::laid(QRgb color, const FinishTerms& t) {
    Laid out;
    out.a = std::min(255u, std::uint32_t((qAlpha(color) * t.keep + t.alpha) >> 16));
    out.r = qRed(color) * t.keep + t.add[0];
    out.g = qGreen(color) * t.keep + t.add[1];
    out.b = qBlue(color) * t.keep + t.add[2];
    out.flat = out.a << 24 | std::min(std::uint32_t(out.r >> 16), out.a) << 16 |
               std::min(std::uint32_t(out.g >> 16), out.a) << 8 | std::min(std::uint32_t(out.b >> 16), out.a);
    return out;
}

BlocksPipeline::Grained BlocksPipeline::grained(const Laid& colour, std::int32_t grain, QRgb card) {
    const std::uint32_t a = colour.a, rest = 255 - qAlpha(card);
    // The card's paint over a component `shift` bits up in the pixel: below x rest rounded as Qt's, plus the card.
    const auto over = [card, rest](std::uint32_t value, int shift) {
        if (!card) return value;
        const std::uint32_t t = value * rest;
        return ((card >> shift) & 0xffu) + ((t + (t >> 8) + 0x80) >> 8);
    };
    Grained out;
    const std::int32_t terms[3] = {colour.b, colour.g, colour.r};
    for (int i = 0; i < 3; ++i) {
        const int shift = 8 * i;
        // At grain level g the component is min(level + ((fraction + g x grain) >> 16), a): with the grain's weight
        // at most `steppedGrain`, level, level + 1 or level + 2.
        const auto level = static_cast<std::uint32_t>(terms[i] >> 16), fraction = static_cast<std::uint32_t>(terms[i] & 0xffff);
        const auto shown = [&](std::uint32_t rise) { return over(std::min(level + rise, a), shift); };
        // The last grain level below the one that lifts the component by `rise` (255: none does).
        const auto below = [&](std::uint32_t rise) {
            const std::int64_t need = (std::int64_t{rise} << 16) - fraction;  // more than 0
            return static_cast<std::uint32_t>(std::min<std::int64_t>((need + grain - 1) / grain - 1, 255));
        };
        // Each rise shows as one level or none (the card's blend takes one level to at most one).
        const std::uint32_t none = shown(0), once = shown(1), twice = shown(2);
        out.base |= ((none + 2) & 0xffu) << shift;
        out.first |= (once != none ? below(1) : 255u) << shift;
        out.second |= (twice != once ? below(2) : 255u) << shift;
    }
    out.base |= ((over(a, 24) + 2) & 0xffu) << 24;
    out.first |= 255u << 24, out.second |= 255u << 24;
    return out;
}

namespace {

// The card's colour over a pixel below it, as the card's paint blends it: below x rest, each component
// (c r + (c r >> 8) + 0x80) >> 8 as Qt rounds it, plus the card.
inline QRgb overCardPixel(QRgb below, QRgb card, std::uint32_t rest) { return card + platform::pixels::byteMul(below, rest); }

// Pixels [from, to) of a row of a part `width` pixels wide that starts at column `left`: each its colour's terms
// (`t`: red, green, blue and alpha rows) plus the grain of its place, kept within its alpha; with `Card`, the card's
// colour over it as the card's paint blends it.
template <bool Card>
inline void layGrainRow(QRgb* out, const std::int32_t* t, int width, const std::uint8_t* levels, int left,
                        std::int32_t grain, int from, int to, QRgb card) {
    if (from >= to) return;
    const std::int32_t *tr = t, *tg = t + width, *tb = t + 2 * width, *ta = t + 3 * width;
    const std::uint32_t rest = 255 - qAlpha(card);
    int i = from, at = (left + from) & 255;
#if defined(__SSE2__)
    // The weight times a level is one 16-bit product.
    if (grain < 0x8000) {
        const __m128i zero = _mm_setzero_si128(), weight = _mm_set1_epi32(grain);
        const __m128i half = _mm_set1_epi16(0x80), by = _mm_set1_epi16(static_cast<short>(rest));
        const __m128i fill = _mm_set1_epi32(static_cast<int>(card));
        for (; i + 4 <= to; i += 4, at = (at + 4) & 255) {
            std::int32_t four;
            std::memcpy(&four, levels + at, 4);
            const __m128i level = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
            const __m128i terms = _mm_madd_epi16(level, weight);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ta + i));
            const auto channel = [&](const std::int32_t* base) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
                return _mm_min_epi16(_mm_srli_epi32(_mm_add_epi32(b, terms), 16), a);
            };
            __m128i pixels = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(a, 24), _mm_slli_epi32(channel(tr), 16)),
                                          _mm_or_si128(_mm_slli_epi32(channel(tg), 8), channel(tb)));
            if constexpr (Card) {
                const auto multiply = [&](__m128i wide) {
                    const __m128i m = _mm_mullo_epi16(wide, by);
                    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), half), 8);
                };
                const __m128i kept =
                    _mm_packus_epi16(multiply(_mm_unpacklo_epi8(pixels, zero)), multiply(_mm_unpackhi_epi8(pixels, zero)));
                pixels = _mm_add_epi8(fill, kept);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
        }
    }
#endif
    for (; i < to; ++i, at = (at + 1) & 255) {
        const std::int32_t g = levels[at] * grain;
        const auto a = static_cast<std::uint32_t>(ta[i]);
        const QRgb laid = a << 24 | std::min(std::uint32_t((tr[i] + g) >> 16), a) << 16 |
                          std::min(std::uint32_t((tg[i] + g) >> 16), a) << 8 | std::min(std::uint32_t((tb[i] + g) >> 16), a);
        out[i] = Card ? overCardPixel(laid, card, rest) : laid;
    }
}

bool eightPixelsAtATime = true;

#if defined(KORVEL_EIGHT_PIXELS)
// layGrainedRow's pixels [from, to) (at least eight) eight at a time, for processors with AVX2 (asked at run time):
// the same bytes in registers twice as wide.
KORVEL_AVX2 void layGrainedEight(QRgb* out, const std::uint32_t* t, int width, const std::uint8_t* levels, int left,
                                 int from, int to) {
    const std::uint32_t *base = t, *first = t + width, *second = t + 2 * width;
    const __m256i zero = _mm256_setzero_si256();
    // Each pixel's level in its four bytes (each half of the register spreads its own copy of the eight levels).
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6,
                                            6, 6, 6, 7, 7, 7, 7);
    for (int i = from;; i += 8) {
        // The last eight end at `to`, over some already laid again: a pixel's bytes depend on its place alone.
        if (i + 8 > to) {
            if (i == to) return;
            i = to - 8;
        }
        long long eight;
        std::memcpy(&eight, levels + ((left + i) & 255), 8);
        const __m256i level = _mm256_shuffle_epi8(_mm256_set1_epi64x(eight), spread);
        // All ones (less one) in the bytes whose level the grain does not exceed.
        const __m256i once = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + i));
        const __m256i twice = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + i));
        const __m256i pixels = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i)),
                                               _mm256_cmpeq_epi8(_mm256_subs_epu8(level, once), zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_add_epi8(pixels, _mm256_cmpeq_epi8(_mm256_subs_epu8(level, twice), zero)));
        if (i + 8 == to) return;
    }
}

#endif

// Pixels [from, to) of a row of a part that starts at column `left`, from the colours' bytes as `Grained` holds them
// (`t`: the base, first and second rows, each `width` long) and the grain of each pixel's place: each byte is its
// base less two, plus one for each of its two levels the grain's level there exceeds. Eight pixels at a time where
// `eight` (the processor has AVX2, asked once for a part), four where it has SSE2.
inline void layGrainedRow(QRgb* out, const std::uint32_t* t, int width, const std::uint8_t* levels, int left, int from,
                          int to, [[maybe_unused]] bool eight) {
    if (from >= to) return;
#if defined(KORVEL_EIGHT_PIXELS)
    if (eight && to - from >= 8) return layGrainedEight(out, t, width, levels, left, from, to);
#endif
    const std::uint32_t *base = t, *first = t + width, *second = t + 2 * width;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = from; to - from >= 4; i += 4) {
        // The last four end at `to`, as eight at a time.
        if (i + 4 > to) {
            if (i == to) return;
            i = to - 4;
        }
        std::int32_t four;
        std::memcpy(&four, levels + ((left + i) & 255), 4);
        __m128i level = _mm_cvtsi32_si128(four);
        level = _mm_unpacklo_epi8(level, level);
        level = _mm_unpacklo_epi16(level, level);
        // All ones (less one) in the bytes whose level the grain does not exceed.
        const auto stays = [&](const std::uint32_t* row) {
            return _mm_cmpeq_epi8(_mm_subs_epu8(level, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i))), zero);
        };
        const __m128i pixels = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i)), stays(first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(pixels, stays(second)));
        if (i + 4 == to) return;
    }
#endif
    for (int i = from; i < to; ++i) {
        const std::uint32_t level = levels[(left + i) & 255];
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t byte = ((base[i] >> shift) & 0xffu) - 2 + (level > ((first[i] >> shift) & 0xffu)) +
                                       (level > ((second[i] >> shift) & 0xffu));
            pixel |= (byte & 0xffu) << shift;
        }
        out[i] = pixel;
    }
}

}  // namespace

void BlocksPipeline::setEightPixelsAtATime(bool eight) { eightPixelsAtATime = eight; }

void BlocksPipeline::render(QImage& target, const QRect& region) {
    const QRect area = region & target.rect();
    if (area.isEmpty()) return;
    const auto u = frameUniforms(time_, pixels_, color, alpha);
    // What lies below is the blurred prism: it does not change across a block. So each block is worked out once,
    // from what lies below its middle, for its inside and for its gap (or taken as `prepare` worked it out).
    const int firstColumn = area.left() / blockSize, lastColumn = area.right() / blockSize;
    const int firstRow = area.top() / blockSize, lastRow = area.bottom() / blockSize;
    const int columns = lastColumn - firstColumn + 1, rows = lastRow - firstRow + 1;
    const bool kept = below && lastColumn < columns_ && lastRow < rows_ && !blocks_.empty();
    // Kept between frames at the largest size asked (growing a vector sets its new elements, each time).
    if (laid_.size() < static_cast<std::size_t>(columns) * rows) laid_.resize(static_cast<std::size_t>(columns) * rows);
    const FinishTerms terms = finishTerms();
    for (int r = 0; r < rows; ++r) {
        const int y = std::min((firstRow + r) * blockSize + blockSize / 2, target.height() - 1);
        const auto* underneath = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        for (int c = 0; c < columns; ++c) {
            Block block;
            if (kept) {
                block = blocks_[static_cast<std::size_t>(firstRow + r) * columns_ + firstColumn + c];
            } else {
                const int x = std::min((firstColumn + c) * blockSize + blockSize / 2, target.width() - 1);
                block = blockOver(firstColumn + c, firstRow + r, below ? below(x, y) : underneath[x], u);
            }
            laid_[static_cast<std::size_t>(r) * columns + c] = {laid(block.inside, terms), laid(block.gap, terms)};
        }
    }
    // A pixel takes its block's gap colour in the gap (its first pixels), its inside colour elsewhere, and the
    // finish's grain of its place.
    int gapPixels = 0;
    while (within(gapPixels) < gap) ++gapPixels;
    const std::int32_t grain = finish == PrismPipeline::Finish{} ? 0 : grainWeight(finish);
    const int width = area.width();
    // Calls `each(from, to, laid)` for the runs of one colour along a pixel row of the blocks' row `r` of the part
    // (in the part's columns): the gap's colour on a gap row, else the gap's then the inside's in each block.
    // `each(from, to, c, inGap)` for the part's runs along a pixel row from column `left` to `right`, the block `c` of
    // the part's columns.
    const auto spansOver = [&](int left, int right, bool rowGap, auto&& each) {
        for (int x = left; x <= right;) {
            const int c = x / blockSize - firstColumn;
            const int end = std::min(right + 1, (x / blockSize + 1) * blockSize);
            const int gapEnd = rowGap ? end : std::min(end, (x / blockSize) * blockSize + gapPixels);
            if (x < gapEnd) each(x - area.left(), gapEnd - area.left(), c, true);
            if (gapEnd < end) each(std::max(x, gapEnd) - area.left(), end - area.left(), c, false);
            x = end;
        }
    };
    const auto spans = [&](bool rowGap, auto&& each) { spansOver(area.left(), area.right(), rowGap, each); };
    const auto runs = [&](int r, bool rowGap, auto&& each) {
        const LaidBlock* row = &laid_[static_cast<std::size_t>(r) * columns];
        spans(rowGap, [&](int from, int to, int c, bool inGap) { each(from, to, inGap ? row[c].gap : row[c].inside); });
    };
    if (!grain) {
        // Flat colours: each pixel row of a row of blocks is the same, laid once and copied.
        for (int r = 0; r < rows; ++r) {
            const int top = std::max(area.top(), (firstRow + r) * blockSize);
            const int bottom = std::min(area.bottom(), (firstRow + r + 1) * blockSize - 1);
            for (int y = top; y <= bottom; ++y) {
                auto* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
                const bool rowGap = y % blockSize < gapPixels;
                if (y > top && !rowGap && (y - 1) % blockSize >= gapPixels && !cardFill) {
                    std::memcpy(out, reinterpret_cast<const QRgb*>(target.constScanLine(y - 1)) + area.left(),
                                static_cast<std::size_t>(width) * sizeof(QRgb));
                    continue;
                }
                runs(r, rowGap, [out](int from, int to, const Laid& colour) { std::fill(out + from, out + to, colour.flat); });
                layCard(out, y, area);
            }
        }
        return;
    }
    const auto grainRows = paddedGrain();
    // The target's rows, found once (each scanLine of a picture asks whether to detach it).
    uchar* const rowsOfTarget = target.bits();
    const qsizetype stride = target.bytesPerLine();
    if (grain <= steppedGrain) {
        // A grain this light lifts a component of a colour by at most two levels: each colour is laid as three
        // bytes per component (`Grained`), and each pixel takes its own from them by two comparisons with the
        // grain's level there, the pixels' four components at once. Under the card the bytes hold the card's colour
        // blended over the blocks' too, so a pixel there costs no more than one in the open.
        // The card's colour is laid in the same pass only where one part of it lies on a row (cardSpan): the
        // columns it spans there, within the part.
        int cardLeft = area.right() + 1, cardRight = area.left() - 1;
        if (cardFill)
            for (const QRect& part : cardParts)
                if (const QRect inside = part & area; !inside.isEmpty())
                    cardLeft = std::min(cardLeft, inside.left()), cardRight = std::max(cardRight, inside.right());
        const std::size_t blocks = static_cast<std::size_t>(columns) * rows;
        if (grained_.size() < blocks) grained_.resize(blocks);
        const int firstCardColumn = cardLeft / blockSize - firstColumn, lastCardColumn = cardRight / blockSize - firstColumn;
        const auto cardMeets = [&](int r) {
            const int top = std::max(area.top(), (firstRow + r) * blockSize);
            const int bottom = std::min(area.bottom(), (firstRow + r + 1) * blockSize - 1);
            return cardLeft <= cardRight && std::any_of(cardParts.begin(), cardParts.end(), [&](const QRect& part) {
                       return part.top() <= bottom && part.bottom() >= top;
                   });
        };
        // Per row of blocks: its gap rows and its other rows, each in the open and under the card.
        const std::size_t row = static_cast<std::size_t>(3) * width;
        if (grainedTerms_.size() < 4 * row) grainedTerms_.resize(4 * row);
        const auto termsFor = [&](int kind, bool card) {
            return grainedTerms_.data() + static_cast<std::size_t>(2 * kind + (card ? 1 : 0)) * row;
        };
        const auto layTerms = [width](std::uint32_t* t, int from, int to, const Grained& colour) {
            std::fill(t + from, t + to, colour.base);
            std::fill(t + width + from, t + width + to, colour.first);
            std::fill(t + 2 * width + from, t + 2 * width + to, colour.second);
        };
#if defined(KORVEL_EIGHT_PIXELS)
        const bool eight = eightPixelsAtATime && platform::pixels::hasEightPixelLanes();
#else
        const bool eight = false;
#endif
        CardSpan span{0, 0, false, -1};
        for (int r = 0; r < rows; ++r) {
            GrainedBlock* blocksOfRow = &grained_[static_cast<std::size_t>(r) * columns];
            const LaidBlock* laidOfRow = &laid_[static_cast<std::size_t>(r) * columns];
            const bool card = cardMeets(r);
            for (int c = 0; c < columns; ++c) {
                blocksOfRow[c].inside = grained(laidOfRow[c].inside, grain, 0);
                blocksOfRow[c].gap = grained(laidOfRow[c].gap, grain, 0);
            }
            if (card)
                for (int c = firstCardColumn; c <= lastCardColumn; ++c) {
                    blocksOfRow[c].insideCard = grained(laidOfRow[c].inside, grain, cardFill);
                    blocksOfRow[c].gapCard = grained(laidOfRow[c].gap, grain, cardFill);
                }
            for (int kind = 0; kind < 2; ++kind) {
                spans(kind == 1, [&](int from, int to, int c, bool inGap) {
                    layTerms(termsFor(kind, false), from, to, inGap ? blocksOfRow[c].gap : blocksOfRow[c].inside);
                });
                if (card)
                    spansOver(cardLeft, cardRight, kind == 1, [&](int from, int to, int c, bool inGap) {
                        layTerms(termsFor(kind, true), from, to, inGap ? blocksOfRow[c].gapCard : blocksOfRow[c].insideCard);
                    });
            }
            const int top = std::max(area.top(), (firstRow + r) * blockSize);
            const int bottom = std::min(area.bottom(), (firstRow + r + 1) * blockSize - 1);
            for (int y = top; y <= bottom; ++y) {
                const int kind = y % blockSize < gapPixels ? 1 : 0;
                auto* out = reinterpret_cast<QRgb*>(rowsOfTarget + y * stride) + area.left();
                const std::uint8_t* levels = grainRows + static_cast<std::size_t>(y & 255) * paddedGrainRow;
                if (y < area.bottom()) platform::pixels::prefetchForWriting(reinterpret_cast<const QRgb*>(rowsOfTarget + (y + 1) * stride) + area.left(), 0, width);
                if (y > span.until) span = cardSpan(y, area);
                const std::uint32_t* open = termsFor(kind, false);
                layGrainedRow(out, open, width, levels, area.left(), 0, span.from, eight);
                layGrainedRow(out, termsFor(kind, true), width, levels, area.left(), span.from, span.to, eight);
                layGrainedRow(out, open, width, levels, area.left(), span.to, width, eight);
                if (span.more) layCard(out, y, area);
            }
        }
        return;
    }
    // With a heavier grain: the colours' terms of each pixel of a row of blocks (for its gap rows and for its other
    // rows) are laid out once, and each pixel row adds its grain to them, four pixels at a time along the whole part.
    if (terms_.size() < static_cast<std::size_t>(8) * width) terms_.resize(static_cast<std::size_t>(8) * width);
    std::int32_t* const termsOf[2] = {terms_.data(), terms_.data() + 4 * width};  // inside rows, gap rows
    CardSpan span{0, 0, false, -1};
    for (int r = 0; r < rows; ++r) {
        const int top = std::max(area.top(), (firstRow + r) * blockSize);
        const int bottom = std::min(area.bottom(), (firstRow + r + 1) * blockSize - 1);
        for (int kind = 0; kind < 2; ++kind) {
            std::int32_t* t = termsOf[kind];
            runs(r, kind == 1, [t, width](int from, int to, const Laid& colour) {
                std::fill(t + from, t + to, colour.r);
                std::fill(t + width + from, t + width + to, colour.g);
                std::fill(t + 2 * width + from, t + 2 * width + to, colour.b);
                std::fill(t + 3 * width + from, t + 3 * width + to, static_cast<std::int32_t>(colour.a));
            });
        }
        for (int y = top; y <= bottom; ++y) {
            const std::int32_t* t = termsOf[y % blockSize < gapPixels ? 1 : 0];
            auto* out = reinterpret_cast<QRgb*>(rowsOfTarget + y * stride) + area.left();
            // The grain's row from the part's first column on, its 256 levels repeating.
            const std::uint8_t* levels = grainRows + static_cast<std::size_t>(y & 255) * paddedGrainRow;
            // Where the card lies flat along the row (in the part's pixels), blended as each pixel is laid rather than
            // in a pass of its own over the pixels just written; more than one of its parts on a row: laid after.
            if (y > span.until) span = cardSpan(y, area);
            const int cardFrom = span.from, cardTo = span.to;
            const bool cardsLeft = span.more;
            layGrainRow<false>(out, t, width, levels, area.left(), grain, 0, cardFrom, cardFill);
            layGrainRow<true>(out, t, width, levels, area.left(), grain, cardFrom, cardTo, cardFill);
            layGrainRow<false>(out, t, width, levels, area.left(), grain, cardTo, width, cardFill);
            if (cardsLeft) layCard(out, y, area);
        }
    }
}

BlocksPipeline::CardSpan BlocksPipeline::cardSpan(int y, const QRect& area) const {
    CardSpan span{area.width(), area.width(), false, std::numeric_limits<int>::max()};
    if (!cardFill) return span;
    bool found = false;
    for (const QRect& part : cardParts) {
        // The span holds down to the next row where a part begins or ends.
        if (y < part.top()) {
            span.until = std::min(span.until, part.top() - 1);
            continue;
        }
        if (y > part.bottom()) continue;
        span.until = std::min(span.until, part.bottom());
        const int from = std::max(area.left(), part.left()), to = std::min(area.right(), part.right());
        if (from > to) continue;
        span.more = found;
        if (!found) span.from = from - area.left(), span.to = to + 1 - area.left();
        found = true;
    }
    if (span.more) span.from = span.to = area.width();
    return span;
}


void BlocksPipeline::layCard(QRgb* out, int y, const QRect& area) const {
    if (!cardFill) return;
    const std::uint32_t rest = 255 - qAlpha(cardFill);
    for (const QRect& part : cardParts) {
        if (y < part.top() || y > part.bottom()) continue;
        const int from = std::max(area.left(), part.left()), to = std::min(area.right(), part.right());
        if (from > to) continue;
        QRgb* line = out + (from - area.left());
        const int count = to - from + 1;
        cardPassPixels_ += static_cast<std::uint64_t>(count);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: below x rest, each component (c r + (c r >> 8) + 0x80) >> 8 as Qt rounds it.
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
        const __m128i by = _mm_set1_epi16(static_cast<short>(rest)), fill = _mm_set1_epi32(static_cast<int>(cardFill));
        const auto multiply = [&](__m128i wide) {
            const __m128i t = _mm_mullo_epi16(wide, by);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        for (; x + 4 <= count; x += 4) {
            const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
            const __m128i kept = _mm_packus_epi16(multiply(_mm_unpacklo_epi8(below, zero)), multiply(_mm_unpackhi_epi8(below, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_add_epi8(fill, kept));
        }
#endif
        for (; x < count; ++x) line[x] = overCardPixel(line[x], cardFill, rest);
    }
}

const std::uint8_t* BlocksPipeline::paddedGrain() {
    // Each row of the grain followed by its first levels again, so eight levels from any place are read at once.
    const QImage& levels = finish.grainLevels;
    if (paddedGrainKey_ != levels.cacheKey() || paddedGrain_.empty()) {
        paddedGrain_.assign(static_cast<std::size_t>(256) * paddedGrainRow, 0);
        for (int y = 0; y < 256; ++y) {
            std::uint8_t* row = paddedGrain_.data() + static_cast<std::size_t>(y) * paddedGrainRow;
            std::memcpy(row, levels.constScanLine(y), 256);
            std::memcpy(row + 256, levels.constScanLine(y), paddedGrainRow - 256);
        }
        paddedGrainKey_ = levels.cacheKey();
    }
    return paddedGrain_.data();
}

}  // namespace korvel
