#include "Platform/UI/Layers/KeptLayerPicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Layers/LayerHostWidget.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"
#include "Platform/UI/Layers/PremultipliedPixels.hpp"
#include "Platform/UI/Layers/ProcessorPixels.hpp"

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

// The largest difference of the four components of two pixels.
inline int largestDifference(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// A new soft picture laid into the one shown where it looks different by `step` levels or more (compared as they
// look, finished), pixel by pixel: each part of the picture follows its own change, and what changes little is
// not repainted for what changes a lot elsewhere. Returns the parts of the small picture to draw again (in its
// pixels: bands of rows, each grown by one pixel around what was laid, as the scale-up spreads a pixel over its
// neighbours' blocks), and tells whether a difference is left: a smaller one, or one of the pictures as drawn that
// their finished look does not show (scaled up and faded at the screen's size, it may show there).
std::vector<QRect> layVisible(const QImage& raw, const QImage& finished, QImage& shownRaw, QImage& shownFinished, int step,
                              bool& left) {
    const int w = finished.width(), h = finished.height();
    std::vector<int> first(static_cast<std::size_t>(h), w), last(static_cast<std::size_t>(h), -1);
    left = false;
    const auto bytes = static_cast<std::size_t>(w) * sizeof(QRgb);
    for (int y = 0; y < h; ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(finished.constScanLine(y));
        auto* q = reinterpret_cast<QRgb*>(shownFinished.scanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(raw.constScanLine(y));
        auto* t = reinterpret_cast<QRgb*>(shownRaw.scanLine(y));
        if (std::memcmp(p, q, bytes) == 0) {
            if (!left && std::memcmp(r, t, bytes) != 0) left = true;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (p[x] == q[x]) {
                if (r[x] != t[x]) left = true;
                continue;
            }
            if (largestDifference(p[x], q[x]) < step) {
                left = true;
                continue;
            }
            q[x] = p[x], t[x] = r[x];
            first[static_cast<std::size_t>(y)] = std::min(first[static_cast<std::size_t>(y)], x);
            last[static_cast<std::size_t>(y)] = x;
        }
    }
    // A few rows to a band keeps the rectangles few; a pixel laid draws its neighbours' rows and columns too.
    constexpr int rowsPerBand = 4;
    std::vector<QRect> parts;
    for (int top = 0; top < h; top += rowsPerBand) {
        const int bottom = std::min(h, top + rowsPerBand) - 1;
        int from = w, to = -1, above = h, below = -1;
        for (int y = top; y <= bottom; ++y) {
            // The row is drawn again when it or a row beside it was laid.
            for (int near = std::max(0, y - 1); near <= std::min(h - 1, y + 1); ++near) {
                if (last[static_cast<std::size_t>(near)] < 0) continue;
                from = std::min(from, first[static_cast<std::size_t>(near)]);
                to = std::max(to, last[static_cast<std::size_t>(near)]);
                above = std::min(above, y), below = y;
            }
        }
        if (to < 0) continue;
        parts.emplace_back(QPoint(from - 1, above), QPoint(to + 1, below));
    }
    return parts;
}

using pixels::byteMul;

// The same over a run of pixels, four at a time where the processor has SSE2 (every x86-64 one).
void byteMulRun(QRgb* line, int count, std::uint32_t a) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(a));
    const __m128i half = _mm_set1_epi16(0x80);
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), alpha);
        __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), alpha);
        low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) line[x] = byteMul(line[x], a);
}

// Two premultiplied pixels mixed, `w` of 256 parts of `b`: each component (a (256 - w) + b w + 128) >> 8, the two
// pairs of components of a pixel at once (their sums stay below 2^16).
inline QRgb mix(QRgb a, QRgb b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
    const std::uint32_t ag = (((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

// Where target pixel `i` of a picture `factor` times larger falls between the small picture's pixel centres: the
// one before (clamped to the edges) and the weight of the one after, in 256ths.
struct Tap {
    int first, second;
    std::uint32_t weight;
};

Tap tapAt(int i, int factor, int size) {
    // In whole numbers: the place (i + 0.5) / factor - 0.5 is (2i + 1 - factor) / 2 factor.
    const int num = 2 * i + 1 - factor, den = 2 * factor;
    const int j = num >= 0 ? num / den : -((den - 1 - num) / den);
    if (j < 0) return {0, 0, 0};
    if (j >= size - 1) return {size - 1, size - 1, 0};
    const int rest = num - j * den;
    return {j, j + 1, static_cast<std::uint32_t>((rest * 512 + den) / (2 * den))};
}

}  // namespace

// The bilinear scale-up of a small picture by a whole factor, the small pixels' centres on those of the blocks they
// stand for and the edges clamped: what a smooth drawImage of it gives (within a level), on this thread and without
// blending (a scaled draw runs on Qt's thread pool). Each small row is scaled across once and kept until it
// changes, and rows alike (bands standing upright, or what a change left as it was) share one; a row of the target
// mixes the two kept rows above and below it, or is the kept row itself where those are one.
struct KeptLayerPicture::ScaledRows {
    int factor = 0, width = 0;
    std::vector<Tap> across;
#if defined(__SSE2__)
    std::vector<std::uint64_t> wide;  // each column's weight four times over, as its four components take it
#endif
    std::vector<QRgb> rows;           // the small rows scaled across, `width` pixels each
    std::vector<std::uint8_t> valid;  // by small row
    std::vector<int> same;            // by valid small row: the first of the rows alike it, whose scaled row it shares
    std::uint64_t scaledCount = 0, mixedCount = 0;

    /// For a small picture of `smallRows` rows of `smallWidth` pixels, scaled up to `targetWidth` pixels across.
    void reset(int smallWidth, int smallRows, int by, int targetWidth) {
        factor = by, width = targetWidth;
        across.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) across[static_cast<std::size_t>(x)] = tapAt(x, factor, smallWidth);
#if defined(__SSE2__)
        wide.resize(across.size());
        for (std::size_t i = 0; i < across.size(); ++i) wide[i] = across[i].weight * 0x0001000100010001ull;
#endif
        rows.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(0, smallRows)), 0);
        valid.assign(static_cast<std::size_t>(std::max(0, smallRows)), 0);
        same.assign(valid.size(), 0);
    }
    bool fits(const QImage& small, int by, int targetWidth) const {
        return factor == by && width == targetWidth && valid.size() == static_cast<std::size_t>(small.height()) &&
               !across.empty() && across.back().second < small.width() &&
               across.back().second == tapAt(width - 1, factor, small.width()).second;
    }
    /// Small rows `from` to `to` changed: so did the rows after them that shared one of theirs. Those need not
    /// follow the changed rows at once: a row within a run alike that was scaled again on its own (it changed, or
    /// the row above it did) leaves the rest of the run sharing the first row's.
    void invalidate(int from, int to) {
        const int count = static_cast<int>(valid.size());
        from = std::max(0, from), to = std::min(to, count - 1);
        for (int j = from; j <= to; ++j) valid[static_cast<std::size_t>(j)] = 0;
        for (int j = to + 1; j < count; ++j) {
            const int first = same[static_cast<std::size_t>(j)];
            if (first >= from && first <= to) valid[static_cast<std::size_t>(j)] = 0;
        }
    }

    const QRgb* scaledAcross(const QImage& small, int j) {
        const auto at = static_cast<std::size_t>(j);
        if (valid[at]) return rows.data() + static_cast<std::size_t>(same[at]) * static_cast<std::size_t>(width);
        const auto* row = reinterpret_cast<const QRgb*>(small.constScanLine(j));
        const auto bytes = static_cast<std::size_t>(small.width()) * sizeof(QRgb);
        if (j > 0 && std::memcmp(row, small.constScanLine(j - 1), bytes) == 0) {
            // Alike the row above: its scaled row serves both.
            const QRgb* above = scaledAcross(small, j - 1);
            same[at] = same[at - 1], valid[at] = 1;
            return above;
        }
        valid[at] = 1, same[at] = j;
        ++scaledCount;
        QRgb* out = rows.data() + at * static_cast<std::size_t>(width);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: their two taps and weights as 16-bit components, the same sums as mix().
        const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256), half = _mm_set1_epi16(0x80);
        const auto lanes = [&](int i, bool second) {
            const Tap& p = across[static_cast<std::size_t>(i)];
            const Tap& q = across[static_cast<std::size_t>(i + 1)];
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[second ? p.second : p.first])),
                                                        _mm_cvtsi32_si128(static_cast<int>(row[second ? q.second : q.first]))),
                                     zero);
        };
        const auto pair = [&](int i) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide.data() + i)), v = _mm_sub_epi16(whole, w);
            const __m128i sum = _mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(lanes(i, false), v), _mm_mullo_epi16(lanes(i, true), w)), half);
            return _mm_srli_epi16(sum, 8);
        };
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(pair(x), pair(x + 2)));
#endif
        for (; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            out[x] = mix(row[tap.first], row[tap.second], tap.weight);
        }
        return out;
    }

    /// Row `y` of the target as the two kept rows it mixes (from their first pixel) and the weight of the second;
    /// none second where the row is a kept row as it is (mixing two rows alike gives the row itself).
    struct Taps {
        const QRgb* first = nullptr;
        const QRgb* second = nullptr;
        std::uint32_t weight = 0;
    };
    Taps taps(const QImage& small, int y) {
        const Tap down = tapAt(y, factor, small.height());
        const QRgb* a = scaledAcross(small, down.first);
        if (down.weight == 0 || down.first == down.second) return {a, nullptr, 0};
        const QRgb* b = scaledAcross(small, down.second);
        if (a == b) return {a, nullptr, 0};
        ++mixedCount;
        return {a, b, down.weight};
    }

    /// Row `y` of the target, its pixels `left` to `left + count - 1`, into `out`; or, where the row is a kept row
    /// as it is, that row itself (out untouched).
    const QRgb* row(const QImage& small, int y, int left, int count, QRgb* out) {
        const Taps row = taps(small, y);
        const QRgb* a = row.first + left;
        if (!row.second) return a;
        const QRgb* b = row.second + left;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
        const __m128i w = _mm_set1_epi16(static_cast<short>(row.weight)), v = _mm_set1_epi16(static_cast<short>(256 - row.weight));
        const auto mixed = [&](__m128i p, __m128i q) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, v), _mm_mullo_epi16(q, w)), half), 8);
        };
        for (; x + 4 <= count; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(mixed(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero)),
                                              mixed(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero))));
        }
#endif
        for (; x < count; ++x) out[x] = mix(a[x], b[x], row.weight);
        return out;
    }
};

namespace {

// `count` premultiplied pixels of `source` (or, with `second`, of the mix of `source` and `second`, `weight` of 256
// parts of the second, as mix() gives it), each multiplied by `alpha` (as fadeRows does), laid over `under` as a
// source-over drawImage lays them, into `target` (which may be `under`): target = source + under x (255 - source's
// alpha), each multiplication rounded as Qt's. Four pixels at a time where the processor has SSE2; a row of the
// target that mixes two kept rows is mixed on the way, never written out first.
#if defined(KORVEL_EIGHT_PIXELS)
// Qt's multiplication of 16-bit components (each at most 255) by as many factors, rounded as its BYTE_MUL.
KORVEL_AVX2 inline __m256i multiplyEight(__m256i wide, __m256i by) {
    const __m256i t = _mm256_mullo_epi16(wide, by);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}
// mix() of 16-bit components: (p v + q w + 128) >> 8.
KORVEL_AVX2 inline __m256i mixEight(__m256i p, __m256i q, __m256i v, __m256i w) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, v), _mm256_mullo_epi16(q, w)), _mm256_set1_epi16(0x80)), 8);
}
// Eight pixels' components in 16 bits (`low`: pixels 0, 1, 4, 5; `high`: 2, 3, 6, 7, as unpacking gives them),
// faded by `fade` (unless it is 255), laid over `under` into `target`.
KORVEL_AVX2 inline void layEight(QRgb* target, const QRgb* under, __m256i low, __m256i high, std::uint32_t alpha, __m256i fade) {
    const __m256i zero = _mm256_setzero_si256();
    if (alpha != 255) low = multiplyEight(low, fade), high = multiplyEight(high, fade);
    const __m256i s = _mm256_packus_epi16(low, high);
    // Each pixel's 255 - alpha, four times over as its components take it.
    const __m256i rest = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(s, 24));
    const __m256i packed = _mm256_packs_epi32(rest, rest);
    const __m256i pairs = _mm256_unpacklo_epi16(packed, packed);
    const __m256i lower = _mm256_unpacklo_epi32(pairs, pairs), upper = _mm256_unpackhi_epi32(pairs, pairs);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
    const __m256i kept = _mm256_packus_epi16(multiplyEight(_mm256_unpacklo_epi8(d, zero), lower),
                                             multiplyEight(_mm256_unpackhi_epi8(d, zero), upper));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_add_epi8(s, kept));
}
// blendFadedRow eight pixels at a time, for processors with AVX2 (asked at run time): the same sums in registers
// twice as wide, each half of one holding what the four-pixel pass holds. Returns how many pixels it laid (a
// multiple of eight); the caller lays the rest.
KORVEL_AVX2 int blendFadedEight(QRgb* target, const QRgb* under, const QRgb* source, int count, std::uint32_t alpha,
                                const QRgb* second, std::uint32_t weight) {
    const __m256i zero = _mm256_setzero_si256(), fade = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i w = _mm256_set1_epi16(static_cast<short>(weight)), v = _mm256_set1_epi16(static_cast<short>(256 - weight));
    int x = 0;
    if (second) {
        for (; x + 8 <= count; x += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + x));
            layEight(target + x, under + x, mixEight(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), v, w),
                     mixEight(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), v, w), alpha, fade);
        }
    } else {
        for (; x + 8 <= count; x += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
            layEight(target + x, under + x, _mm256_unpacklo_epi8(p, zero), _mm256_unpackhi_epi8(p, zero), alpha, fade);
        }
    }
    return x;
}

#endif

bool eightPixelsAtATime = true;

void blendFadedRow(QRgb* target, const QRgb* under, const QRgb* source, int count, std::uint32_t alpha,
                   const QRgb* second = nullptr, std::uint32_t weight = 0) {
    int x = 0;
#if defined(KORVEL_EIGHT_PIXELS)
    if (eightPixelsAtATime && count >= 8 && platform::pixels::hasEightPixelLanes())
        x = blendFadedEight(target, under, source, count, alpha, second, weight);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi32(255);
    const __m128i fade = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight)), v = _mm_set1_epi16(static_cast<short>(256 - weight));
    const auto multiply = [&](__m128i wide, __m128i by) {
        const __m128i t = _mm_mullo_epi16(wide, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    const auto mixed = [&](__m128i p, __m128i q) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, v), _mm_mullo_epi16(q, w)), half), 8);
    };
    const auto blend = [&](__m128i low, __m128i high, int at) {
        // Components of four pixels in 16 bits, each at most 255: faded, then laid over what lies under them.
        if (alpha != 255) low = multiply(low, fade), high = multiply(high, fade);
        const __m128i s = _mm_packus_epi16(low, high);
        // Each pixel's 255 - alpha, four times over as its components take it.
        const __m128i rest = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        const __m128i packed = _mm_packs_epi32(rest, rest);
        const __m128i pairs = _mm_unpacklo_epi16(packed, packed);
        const __m128i lower = _mm_unpacklo_epi32(pairs, pairs), upper = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + at));
        const __m128i kept = _mm_packus_epi16(multiply(_mm_unpacklo_epi8(d, zero), lower), multiply(_mm_unpackhi_epi8(d, zero), upper));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), _mm_add_epi8(s, kept));
    };
    if (second) {
        for (; x + 4 <= count; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + x));
            blend(mixed(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero)),
                  mixed(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero)), x);
        }
    } else {
        for (; x + 4 <= count; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
            blend(_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero), x);
        }
    }
#endif
    for (; x < count; ++x) {
        const QRgb pixel = second ? mix(source[x], second[x], weight) : source[x];
        const QRgb s = alpha == 255 ? pixel : byteMul(pixel, alpha);
        target[x] = s + byteMul(under[x], 255 - qAlpha(s));
    }
}

// Waits for the picture's next due frame, which needs no frame of the clock before it: the clock may then tick
// at the picture's rate.
void waitForFrame(AnimationLoop& wait, double interval) {
    AnimationEngine::FrameIntervalScope frames(interval);
    wait.start();
}

}  // namespace

std::vector<std::uint8_t> KeptLayerPicture::rowAlphas(const QLinearGradient& fade, int rows, double scale) {
    std::vector<std::uint8_t> alphas(static_cast<std::size_t>(std::max(0, rows)), 255);
    if (rows <= 0) return alphas;
    // The gradient at 16 bits a row, each row's alpha rounded with the error carried to the next: a slow fade (a
    // level in tens of rows) then changes by mixing its two nearest levels row by row, where rounding alone would
    // step a whole level at once across the width, and the steps would show as tiles over soft colour.
    QImage column(1, rows, QImage::Format_RGBA64_Premultiplied);
    column.fill(Qt::transparent);
    {
        QPainter painter(&column);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.scale(scale, scale);
        painter.fillRect(QRectF(0, 0, 1 / scale, rows / scale), fade);
    }
    const auto* line = reinterpret_cast<const QRgba64*>(column.constBits());
    const auto stride = static_cast<std::size_t>(column.bytesPerLine()) / sizeof(QRgba64);
    double carried = 0;
    for (int y = 0; y < rows; ++y) {
        const double exact = line[static_cast<std::size_t>(y) * stride].alpha() / 257.0;
        // One of the two levels around the row's own alpha, never further off.
        const double below = std::floor(exact), above = std::min(255.0, std::ceil(exact));
        const double wanted = exact + carried;
        const double level = wanted - below >= 0.5 ? above : below;
        carried = std::clamp(wanted - level, -1.0, 1.0);
        alphas[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(level);
    }
    return alphas;
}

void KeptLayerPicture::fadeRows(QImage& image, const std::vector<std::uint8_t>& alphas, const QRect& part) {
    const QRect area = part & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint32_t a = y < static_cast<int>(alphas.size()) ? alphas[static_cast<std::size_t>(y)] : 0;
        if (a == 255) continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        if (a == 0) {
            std::memset(line, 0, static_cast<std::size_t>(area.width()) * sizeof(QRgb));
            continue;
        }
        byteMulRun(line, area.width(), a);
    }
}

const std::vector<std::uint8_t>& KeptLayerPicture::fadeAlphas(int rows, double scale) const {
    const std::pair key(rows, scale);
    auto found = fadeAlphas_.find(key);
    if (found == fadeAlphas_.end()) {
        if (fadeAlphas_.size() >= 4) fadeAlphas_.clear();  // sizes the host no longer has
        found = fadeAlphas_.emplace(key, rowAlphas(*soft_.fade, rows, scale)).first;
    }
    return found->second;
}

void KeptLayerPicture::fadeSoft(QImage& image, const QRect& part, double scale) const {
    if (!soft_.fade) return;
    fadeRows(image, fadeAlphas(image.height(), scale), part);
}

QRect KeptLayerPicture::fadedRows(const QRect& part) const {
    if (!soft_.fade || part.isEmpty()) return part;
    const double ratio = host_.devicePixelRatioF();
    const auto& alphas = fadeAlphas(static_cast<int>(std::ceil(host_.height() * ratio)), ratio);
    // Whether the fade leaves anything of the host's row `row`, at any row of its pixels.
    const auto shows = [&](int row) {
        const int from = std::max(0, static_cast<int>(std::floor(row * ratio)));
        const int to = std::min(static_cast<int>(alphas.size()), static_cast<int>(std::ceil((row + 1) * ratio)));
        for (int y = from; y < to; ++y)
            if (alphas[static_cast<std::size_t>(y)] != 0) return true;
        return false;
    };
    int top = part.top(), bottom = part.bottom();
    while (top <= bottom && !shows(top)) ++top;
    while (bottom > top && !shows(bottom)) --bottom;
    if (top > bottom) return {};
    return QRect(part.left(), top, part.width(), bottom - top + 1);
}

KeptLayerPicture::KeptLayerPicture(LayerHostWidget& host, int framesPerSecond)
    : host_(host), interval_(1.0 / framesPerSecond), wait_([this](double) { frame(); }) {}

void KeptLayerPicture::setSoft(Soft soft) {
    soft_ = std::move(soft);
    soft_.reduction = std::max(1, soft_.reduction);
    fadeAlphas_.clear();
    if (soft_.framesPerSecond > 0) interval_ = 1.0 / soft_.framesPerSecond;
    if (wait_.isRunning()) waitForFrame(wait_, interval_);  // at the new rate
    isSoft_ = true;
    letGoScaledRows();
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
    waitForFrame(wait_, interval_);
    // With animation off the wait does not run: the change is drawn at once.
    if (!wait_.isRunning()) display();
}

void KeptLayerPicture::frame() {
    if (!softDue()) return;
    if (stale_) return display();
    // A repaint from outside (what lies under the host) already drew the change.
    if (!isSoft_) return wait_.stop();
    // Nothing changed for a whole interval: the layers rest, and what is still waiting is shown exactly.
    wait_.stop();
    if (!pending_.raw.isNull()) showSoft(std::exchange(pending_, SoftFrame()));
}

void KeptLayerPicture::repaint(const QRegion& part) {
    lastRepaint_ = part.boundingRect();
    ++repaints_;
    host_.update(part);
}

void KeptLayerPicture::display() {
    wait_.stop();
    // Frames are due an interval apart: one drawn at a tick that came late counts as drawn when it was due, so
    // that the next tick of a clock at this rate, on time, is not taken for an early one.
    const double now = AnimationClock::shared().now();
    lastDisplay_ = now - lastDisplay_ < 2 * interval_ ? lastDisplay_ + interval_ : now;
    ++displays_;
    if (!isSoft_) {
        const QRegion part = changedPart_ ? changedPart_() & host_.rect() : QRegion(host_.rect());
        if (part.isEmpty()) {
            stale_ = false;  // nothing moved that shows: the frame is the one the host shows
            return;
        }
        displayAsked_ = true;
        return repaint(part);
    }
    // A soft picture is drawn now, at its small size, to learn whether it looks any different.
    stale_ = false;
    SoftFrame next = drawSoft();
    pending_ = SoftFrame();
    if (shown_.finished.isNull() || shown_.finished.size() != next.finished.size()) return showSoft(std::move(next));
    // Compared as they look, finished: a change where the finish lets little through shows little.
    const Difference difference = compare(next.finished, shown_.finished);
    if (difference.largest == 0) {
        // Drawn alike too: nothing changed. Otherwise the change may show at the screen's size, where the picture
        // is scaled up and faded, and is shown there with the rest once the layers rest.
        if (next.raw == shown_.raw) return;
    } else if (difference.largest >= soft_.visibleStep) {
        bool left = false;
        const auto parts = layVisible(next.raw, next.finished, shown_.raw, shown_.finished, soft_.visibleStep, left);
        ++pictures_;
        const double points = soft_.reduction / host_.devicePixelRatioF();
        QRect changed;
        for (const QRect& part : parts) {
            shownRowsChanged(part.top(), part.bottom());
            const QRect area =
                QRectF(part.x() * points, part.y() * points, part.width() * points, part.height() * points).toAlignedRect() &
                host_.rect();
            changed |= area;
        }
        // One rectangle around the bands: Qt paints every widget under a clip of several rectangles span by span,
        // on its thread pool, where one rectangle is copied whole.
        fullDirty_ |= changed;
        repaint(changed);
        if (!left) return;
    }
    pending_ = std::move(next);
    waitForFrame(wait_, interval_);  // shown once the layers rest
    if (!wait_.isRunning()) showSoft(std::exchange(pending_, SoftFrame()));
}

KeptLayerPicture::SoftFrame KeptLayerPicture::drawSoft() const {
    // The painter scales the host's coordinates down to the small picture's pixels.
    const double scale = host_.devicePixelRatioF() / soft_.reduction;
    const QSize size(std::max(1, static_cast<int>(std::ceil(host_.width() * scale))),
                     std::max(1, static_cast<int>(std::ceil(host_.height() * scale))));
    SoftFrame frame;
    frame.raw = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (soft_.sameRows) {
        // The row at the host's middle, drawn alone (into a row kept for the next frames, with its paint engine),
        // then copied to every row.
        if (softRow_.width() != size.width()) softRow_ = QImage(size.width(), 1, QImage::Format_ARGB32_Premultiplied);
        QImage& row = softRow_;
        row.fill(Qt::transparent);
        {
            QPainter painter(&row);
            painter.scale(scale, scale);
            painter.translate(0, -std::floor(size.height() / 2.0) / scale);
            LayerRenderer::render(painter, host_.layer(), host_.height(), host_.isFlipped());
        }
        const auto bytes = static_cast<std::size_t>(size.width()) * sizeof(QRgb);
        for (int y = 0; y < size.height(); ++y) std::memcpy(frame.raw.scanLine(y), row.constScanLine(0), bytes);
    } else {
        frame.raw.fill(Qt::transparent);
        QPainter painter(&frame.raw);
        painter.scale(scale, scale);
        LayerRenderer::render(painter, host_.layer(), host_.height(), host_.isFlipped());
    }
    frame.finished = frame.raw.copy();
    fadeSoft(frame.finished, frame.finished.rect(), scale);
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
    // The picture at the screen's size is the small one as drawn, scaled up and faded there: it changes wherever
    // that did, in the rows the fade leaves anything of, even where the small picture's finished look rounds the
    // change away. A finish is painted over it at that size too, and only the finished small picture tells what it
    // lets through: under one, what is repainted is where that changed.
    const bool whole = shown_.finished.isNull() || shown_.finished.size() != frame.finished.size();
    QRect drawn = QRect(QPoint(0, 0), frame.finished.size()), looks = drawn;
    if (!whole) {
        drawn = compare(frame.raw, shown_.raw).where;
        looks = soft_.finish ? compare(frame.finished, shown_.finished).where : drawn;
    }
    shown_ = std::move(frame);
    shownRowsChanged(0, shown_.raw.height() - 1);
    // Scaling up spreads each small pixel over its neighbours' blocks: one more of them around the part.
    const double points = soft_.reduction / host_.devicePixelRatioF();
    const auto inHost = [&](const QRect& part) {
        if (part.isEmpty()) return QRect();
        const QRect grown = part.adjusted(-1, -1, 1, 1);
        return QRectF(grown.x() * points, grown.y() * points, grown.width() * points, grown.height() * points)
                   .toAlignedRect() &
               host_.rect();
    };
    fullDirty_ |= inHost(drawn);  // the picture kept at that size is drawn again wherever its source changed
    const QRect changed = whole || soft_.finish ? inHost(looks) : fadedRows(inHost(looks));
    if (changed.isEmpty()) return;
    repaint(changed);
}

void KeptLayerPicture::drawFull(const QRect& part) {
    // The small picture scaled up, then finished at the screen's resolution: finished small, the faint parts
    // of a fade would show the blocks of the small picture.
    const double scale = host_.devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(host_.width() * scale)), static_cast<int>(std::ceil(host_.height() * scale)));
    QRect area = part;
    ++fullDraws_;
    if (picture_.size() != pixels) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        area = host_.rect();
    }
    picture_.setDevicePixelRatio(scale);
    // The small picture's pixel centres lie on those of the blocks of the host's pixels they stand for: each
    // small pixel stands for `reduction` pixels of the picture each way, whatever the screen's scale.
    const QRect device =
        QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale).toAlignedRect() &
        picture_.rect();
    ScaledRows& scaled = scaledRows();
    for (int y = device.top(); y <= device.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(picture_.scanLine(y)) + device.left();
        const QRgb* row = scaled.row(shown_.raw, y, device.left(), device.width(), out);
        if (row != out) std::memcpy(out, row, static_cast<std::size_t>(device.width()) * sizeof(QRgb));
    }
    fadeSoft(picture_, device, scale);
    if (!soft_.finish) return;
    QPainter painter(&picture_);
    painter.setClipRect(area);
    soft_.finish(painter, QRectF(QPointF(0, 0), QSizeF(pixels) / scale));
}

void KeptLayerPicture::paint(QPainter& painter) { paint(painter, QRegion(host_.rect())); }

void KeptLayerPicture::paint(QPainter& painter, const QRegion& region) {
    const double scale = host_.devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(host_.width() * scale)), static_cast<int>(std::ceil(host_.height() * scale)));
    if (isSoft_) {
        const double small = scale / soft_.reduction;
        const QSize size(std::max(1, static_cast<int>(std::ceil(host_.width() * small))),
                         std::max(1, static_cast<int>(std::ceil(host_.height() * small))));
        if (shown_.finished.size() != size || shownPixels_ != pixels) {
            // First shown, or resized: drawn now, whole.
            shown_ = drawSoft();
            pending_ = SoftFrame();
            stale_ = false;
            ++pictures_;
            shownPixels_ = pixels;
            shownRowsChanged(0, shown_.raw.height() - 1);
            picture_ = QImage();
            fullDirty_ = host_.rect();
        }
        // Laid straight over what the painter paints where it can be: no picture at the screen's size is drawn,
        // kept or blended by Qt.
        if (paintSoftInPlace(painter, region & host_.rect())) {
            picture_ = QImage();
            fullDirty_ = host_.rect();
            return;
        }
        if (!fullDirty_.isEmpty() || picture_.size() != pixels) drawFull(picture_.size() != pixels ? host_.rect() : fullDirty_);
        fullDirty_ = QRect();
        // Elsewhere what lies beneath is copied under it first.
        const Beneath beneath = beneath_ ? beneath_() : Beneath{};
        if (beneath.picture && !beneath.picture->isNull()) {
            const double ratio = beneath.picture->devicePixelRatio();
            const QRectF source(QPointF(beneath.origin), QSizeF(host_.size()) * ratio);
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRectF(host_.rect()), *beneath.picture, source);
            painter.restore();
        }
        painter.drawImage(QRectF(host_.rect()), picture_);
        return;
    }
    if (stale_ || picture_.isNull() || picture_.size() != pixels) {
        // The picture's memory is kept from one drawing to the next: a new one each time cost page faults.
        if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(Qt::transparent);
        {
            QPainter into(&picture_);
            if (draw_) draw_(into);
            else LayerRenderer::render(into, host_.layer(), host_.height(), host_.isFlipped());
        }
        if (rowFade_) fadeRows(picture_, rowFadeAlphas(pixels.height(), scale), picture_.rect());
        countDrawn();
    }
    displayAsked_ = false;
    painter.drawImage(QRectF(host_.rect()), picture_);
}

void KeptLayerPicture::countDrawn() {
    // A repaint for anything else that draws the change counts as one of the host's frames: the next one is due an
    // interval later. The repaint a frame asked for, coming within half an interval of it, is that frame (the next
    // tick of a clock at this rate must not look early); later, it shows a later state and counts as a frame of
    // its own.
    const double now = AnimationClock::shared().now();
    if (!displayAsked_ || now - lastDisplay_ >= interval_ / 2) lastDisplay_ = now;
    stale_ = false;
    ++pictures_;
}

void KeptLayerPicture::drawnByHost() {
    picture_ = QImage();
    if (stale_) countDrawn();
    displayAsked_ = false;
}

const std::vector<std::uint8_t>& KeptLayerPicture::rowFadeAlphas(int rows, double scale) {
    if (rowFadeFor_ != std::pair(rows, scale)) {
        rowFadeAlphas_ = rowFade_ ? rowFade_(rows, scale) : std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, rows)), 255);
        rowFadeFor_ = {rows, scale};
    }
    return rowFadeAlphas_;
}

KeptLayerPicture::~KeptLayerPicture() = default;

void KeptLayerPicture::setEightPixelsAtATime(bool eight) { eightPixelsAtATime = eight; }

std::uint64_t KeptLayerPicture::rowsScaledAcross() const { return scaled_ ? scaled_->scaledCount + scaledBefore_ : scaledBefore_; }
std::uint64_t KeptLayerPicture::rowsMixed() const { return scaled_ ? scaled_->mixedCount + mixedBefore_ : mixedBefore_; }

void KeptLayerPicture::letGoScaledRows() {
    if (!scaled_) return;
    scaledBefore_ += scaled_->scaledCount, mixedBefore_ += scaled_->mixedCount;
    scaled_.reset();
}

KeptLayerPicture::ScaledRows& KeptLayerPicture::scaledRows() {
    if (!scaled_) scaled_ = std::make_unique<ScaledRows>();
    if (!scaled_->fits(shown_.raw, soft_.reduction, shownPixels_.width()))
        scaled_->reset(shown_.raw.width(), shown_.raw.height(), soft_.reduction, shownPixels_.width());
    return *scaled_;
}

void KeptLayerPicture::shownRowsChanged(int from, int to) {
    if (scaled_) scaled_->invalidate(from, to);
}

bool KeptLayerPicture::paintSoftInPlace(QPainter& painter, const QRegion& region) {
    // Only a fade finishes the picture (a finish paints with a painter), into a plain image of the window at a
    // whole device-pixel scale, with no opacity, clip or composition of the painter's own.
    if (soft_.finish || shown_.raw.isNull()) return false;
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) return false;
    if (painter.opacity() != 1 || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const double ratio = host_.devicePixelRatioF();
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || ratio != std::floor(ratio) || transform.m11() != ratio ||
        transform.m22() != ratio || transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()))
        return false;
    const int scale = static_cast<int>(ratio);
    const QPoint origin(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QSize pixels = shownPixels_;
    // The fade's alphas of the picture's rows (fadeSoft's).
    const std::vector<std::uint8_t>* alphas = soft_.fade ? &fadeAlphas(pixels.height(), ratio) : nullptr;
    // What lies beneath, where it is known: read from its picture as the window is written, in place of the
    // window's own pixels (Qt painted nothing there for an opaque host).
    const Beneath beneath = beneath_ ? beneath_() : Beneath{};
    const QImage* under = beneath.picture && beneath.picture->format() == QImage::Format_ARGB32_Premultiplied &&
                                  beneath.picture->devicePixelRatio() == ratio
                              ? beneath.picture
                              : nullptr;
    const QRect inImage = image->rect().translated(-origin);
    // The window's rows, found once (each scanLine of a painted image asks whether to detach it).
    uchar* const windowBits = image->bits();
    const qsizetype windowStride = image->bytesPerLine();
    for (const QRect& part : region) {
        // In the picture's pixels, within the picture and the window's image.
        const QRect area = QRect(part.topLeft() * scale, part.size() * scale) & QRect(QPoint(0, 0), pixels) & inImage;
        if (area.isEmpty()) continue;
        // The part of it over the picture beneath; the rest (none, when the picture covers the host) is laid over
        // what the window holds.
        const QRect over = under ? area & under->rect().translated(-beneath.origin) : QRect();
        ScaledRows& scaled = scaledRows();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const std::uint32_t alpha =
                !alphas ? 255u : y < static_cast<int>(alphas->size()) ? (*alphas)[static_cast<std::size_t>(y)] : 0u;
            auto* out = reinterpret_cast<QRgb*>(windowBits + (origin.y() + y) * windowStride) + origin.x();
            const bool beneathRow = y >= over.top() && y <= over.bottom();
            if (alpha == 0 && !beneathRow) continue;
            // The picture's row: one kept row, or two mixed as they are laid.
            const ScaledRows::Taps row = alpha == 0 ? ScaledRows::Taps{} : scaled.taps(shown_.raw, y);
            const auto lay = [&](QRgb* into, const QRgb* below, int at, int count) {
                blendFadedRow(into, below, row.first + at, count, alpha, row.second ? row.second + at : nullptr, row.weight);
            };
            // Left of, over, and right of the picture beneath, in the picture's pixels.
            const int from = beneathRow ? over.left() : area.right() + 1, to = beneathRow ? over.right() : area.right();
            if (beneathRow) {
                const auto* below =
                    reinterpret_cast<const QRgb*>(under->constScanLine(beneath.origin.y() + y)) + beneath.origin.x();
                const int count = to - from + 1;
                if (alpha == 0)
                    std::memcpy(out + from, below + from, static_cast<std::size_t>(count) * sizeof(QRgb));
                else lay(out + from, below + from, from, count);
                windowWritten_ += static_cast<std::uint64_t>(count);
            }
            if (alpha == 0) continue;
            const auto inPlace = [&](int left, int right) {
                if (right < left) return;
                lay(out + left, out + left, left, right - left + 1);
                windowBlended_ += static_cast<std::uint64_t>(right - left + 1);
            };
            inPlace(area.left(), std::min(area.right(), from - 1));
            inPlace(std::max(area.left(), to + 1), area.right());
        }
    }
    return true;
}

void KeptLayerPicture::hidden() {
    wait_.stop();
    displayAsked_ = false;
    picture_ = QImage();
    softRow_ = QImage();
    shown_ = SoftFrame();
    pending_ = SoftFrame();
    shownPixels_ = QSize();
    fullDirty_ = QRect();
    letGoScaledRows();
    stale_ = true;
}

}  // namespace platform
