#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QPainter>
#include <QPolygonF>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "Platform/UI/Layers/PremultipliedPixels.hpp"
#include "Platform/UI/Layers/ProcessorPixels.hpp"

namespace korvel {


PrismMesh PrismMesh::pyramid(float width, float height, float length) {
    const float x = width / 2;  // NOLINT
    const float z = length / 2;
    const QVector3D apex(0, height, 0);
    const QVector3D frontLeft(-x, 0, z), frontRight(x, 0, z), backRight(x, 0, -z), backLeft(-x, 0, -z);
    PrismMesh mesh;
    mesh.triangles = {
        {{frontLeft, frontRight, apex}, 0},
        {{frontRight, backRight, apex}, 1},
        {{backRight, backLeft, apex}, 2},
        {{backLeft, frontLeft, apex}, 3},
        {{frontLeft, backLeft, backRight}, 4},
        {{frontLeft, backRight, frontRight}, 4},
    };
    return mesh;
}

PrismMesh PrismMesh::morph(const PrismMesh& a, const PrismMesh& b, float weight) {
    PrismMesh result = a;
    for (std::size_t t = 0; t < result.triangles.size() && t < b.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            result.triangles[t].corners[c] = a.triangles[t].corners[c] * (1 - weight) + b.triangles[t].corners[c] * weight;
        }
    }
    return result;
}

QVector3D PrismPipeline::rotation(double seconds) { return rotation(seconds, 10); }

QVector3D PrismPipeline::rotation(double seconds, double period) {
    const float turns = static_cast<float>(period > 0 ? seconds / period : 0);
    return {1 * turns, 2 * turns, 2 * turns};
}

std::array<QColor, PrismMesh::faceCount> PrismPipeline::faceColors(const std::vector<QColor>& colors) {
    std::array<QColor, PrismMesh::faceCount> faces;
    for (int i = 0; i < PrismMesh::faceCount; ++i) {
        faces[i] = colors.empty() ? QColor(Qt::transparent) : colors[static_cast<std::size_t>(i) % colors.size()];
    }
    return faces;
}

QMatrix4x4 PrismPipeline::viewProjection(float aspect, float distance, float nearPlane) {
    QMatrix4x4 matrix;
    matrix.perspective(60, aspect > 0 ? aspect : 1, nearPlane, 100);
    matrix.translate(0, 0, -distance);
    return matrix;
}

std::vector<float> PrismPipeline::gaussianWeights(float sigma) {
    const int radius = std::clamp(static_cast<int>(std::ceil(sigma * 3)), 0, 48);
    std::vector<float> weights(static_cast<std::size_t>(radius) + 1);
    float total = 0;
    for (int i = 0; i <= radius; ++i) {
        weights[static_cast<std::size_t>(i)] = sigma > 0 ? std::exp(-(i * i) / (2 * sigma * sigma)) : 1.0f;
        total += weights[static_cast<std::size_t>(i)] * (i == 0 ? 1 : 2);
    }
    for (auto& w : weights) w /= total;
    return weights;
}

PrismPipeline::PrismPipeline() {
    applyColors();
    layoutPrisms();
}

PrismPipeline::~PrismPipeline() = default;

namespace {

// A convex polygon's share of each pixel it touches, added into `cover` (a row of `stride` cells for each of the
// image's rows; the cell after a row's last pixel takes what lies beyond it): each edge adds the signed area it
// sweeps to the cells it crosses, and a running sum along a row then gives each pixel's coverage. Exact, as the
// raster engine's antialiasing is (to its 1/256 of a pixel). The polygon lies within 0 and `width` across.
void addCoverage(const QPointF* points, int count, int width, int height, int stride, std::vector<float>& cover) {
    for (int i = 0; i < count; ++i) {
        QPointF from = points[i], to = points[(i + 1) % count];
        if (from.y() == to.y()) continue;
        const float direction = from.y() < to.y() ? 1.0f : -1.0f;
        if (from.y() > to.y()) std::swap(from, to);
        const double slope = (to.x() - from.x()) / (to.y() - from.y());
        const int first = std::max(0, static_cast<int>(std::floor(from.y())));
        const int last = std::min(height, static_cast<int>(std::ceil(to.y())));
        for (int y = first; y < last; ++y) {
            const double top = std::max<double>(y, from.y()), bottom = std::min<double>(y + 1, to.y());
            if (bottom <= top) continue;
            const auto d = static_cast<float>((bottom - top) * direction);
            const double xTop = from.x() + (top - from.y()) * slope, xBottom = from.x() + (bottom - from.y()) * slope;
            const double left = std::clamp(std::min(xTop, xBottom), 0.0, double(width));
            const double right = std::clamp(std::max(xTop, xBottom), 0.0, double(width));
            float* row = &cover[static_cast<std::size_t>(y) * stride];
            const int leftCell = static_cast<int>(std::floor(left));
            const int rightCell = static_cast<int>(std::ceil(right));
            if (rightCell <= leftCell + 1) {
                // Within one pixel: the part of the pixel right of the edge's middle is covered in it, the rest of
                // the row from the next pixel on.
                const auto share = static_cast<float>((left + right) / 2 - leftCell);
                row[leftCell] += d * (1 - share);
                row[leftCell + 1] += d * share;
                continue;
            }
            // Across several pixels: the covered area grows as a square up to the next whole pixel, evenly in
            // between, and as a square again in the last pixel.
            const double perPixel = 1 / (right - left);
            const double leftPart = left - leftCell;
            const double firstArea = 0.5 * perPixel * (1 - leftPart) * (1 - leftPart);
            const double rightPart = right - (rightCell - 1);
            const double lastArea = 0.5 * perPixel * rightPart * rightPart;
            row[leftCell] += d * static_cast<float>(firstArea);
            if (rightCell == leftCell + 2) {
                row[leftCell + 1] += d * static_cast<float>(1 - firstArea - lastArea);
            } else {
                const double secondArea = perPixel * (1.5 - leftPart);
                row[leftCell + 1] += d * static_cast<float>(secondArea - firstArea);
                for (int x = leftCell + 2; x < rightCell - 1; ++x) row[x] += d * static_cast<float>(perPixel);
                const double beforeLast = secondArea + (rightCell - leftCell - 3) * perPixel;
                row[rightCell - 1] += d * static_cast<float>(1 - beforeLast - lastArea);
            }
            row[rightCell] += d * static_cast<float>(lastArea);
        }
    }
}

// The part of a polygon on one side of a vertical line: `keepLeft` the part left of x = `at`.
int clipAcross(const QPointF* in, int count, double at, bool keepLeft, QPointF* out) {
    int made = 0;
    auto inside = [&](const QPointF& p) { return keepLeft ? p.x() <= at : p.x() >= at; };
    for (int i = 0; i < count; ++i) {
        const QPointF& a = in[i];
        const QPointF& b = in[(i + 1) % count];
        if (inside(a)) out[made++] = a;
        if (inside(a) != inside(b)) {
            const double t = (at - a.x()) / (b.x() - a.x());
            out[made++] = QPointF(at, a.y() + (b.y() - a.y()) * t);
        }
    }
    return made;
}

using platform::pixels::byteMul;

}  // namespace

PrismPipeline::Faces PrismPipeline::visibleFaces(const QSize& size, float aspect, double seconds) const {
    QMatrix4x4 model;
    model.translate(position_);
    const QVector3D turn = rotation(seconds, rotationPeriod);
    model.rotate(qRadiansToDegrees(turn.z()), 0, 0, 1);
    model.rotate(qRadiansToDegrees(turn.y()), 0, 1, 0);
    model.rotate(qRadiansToDegrees(turn.x()), 1, 0, 0);
    const QMatrix4x4 matrix = viewProjection(aspect, cameraDistance, nearPlane) * model;
    std::optional<PrismMesh> morphed;
    if (morphTarget && morphWeight) morphed = PrismMesh::morph(mesh_, *morphTarget, morphWeight(seconds));
    const PrismMesh& shape = morphed ? *morphed : mesh_;
    const double w = size.width(), h = size.height();
    Faces faces;
    for (const auto& triangle : shape.triangles) {
        if (faces.count == static_cast<int>(faces.faces.size())) break;
        std::array<QPointF, 3> points;
        bool visible = true;
        for (int c = 0; c < 3; ++c) {
            const QVector4D clip = matrix * QVector4D(triangle.corners[c], 1);
            if (clip.w() <= nearPlane) visible = false;  // behind the near plane: the shapes never reach it
            const double x = clip.x() / clip.w(), y = clip.y() / clip.w();
            points[c] = QPointF((x + 1) / 2 * w, (1 - y) / 2 * h);
        }
        if (!visible) continue;
        // The pyramid is convex and its faces wind outwards: a face that turns its back to the camera lies
        // behind the others, so leaving it out draws the same as a depth test.
        const double area = (points[1].x() - points[0].x()) * (points[2].y() - points[0].y()) -
                            (points[2].x() - points[0].x()) * (points[1].y() - points[0].y());
        if (area >= 0) continue;  // counter-clockwise upwards is clockwise in rows that grow downwards
        faces.faces[static_cast<std::size_t>(faces.count++)] = {points, faceColors_[static_cast<std::size_t>(triangle.face)]};
    }
    return faces;
}

void PrismPipeline::drawScene(QImage& image, float aspect, double seconds) const {
    image.fill(Qt::transparent);
    const int w = image.width(), h = image.height(), stride = w + 2;
    // Each face is laid over what the faces before it drew, at its coverage of each pixel, as QPainter's
    // antialiased fill lays it (the coverage in 256 levels, the colour times it, then source-over); a few faces of
    // a small picture, so no painter is made for them.
    std::vector<float>& cover = coverScratch_;
    const Faces faces = visibleFaces(image.size(), aspect, seconds);
    for (int f = 0; f < faces.count; ++f) {
        const auto& points = faces.faces[static_cast<std::size_t>(f)].corners;
        const QRgb premultiplied = qPremultiply(faces.faces[static_cast<std::size_t>(f)].color.rgba());
        if (premultiplied == 0) continue;
        // At the raster engine's 64th of a pixel, and within the picture across (a triangle cut by two lines has at
        // most five corners).
        std::array<QPointF, 3> placed;
        for (int c = 0; c < 3; ++c)
            placed[static_cast<std::size_t>(c)] = QPointF(std::round(points[static_cast<std::size_t>(c)].x() * 64) / 64,
                                                          std::round(points[static_cast<std::size_t>(c)].y() * 64) / 64);
        std::array<QPointF, 8> once, twice;
        const int cut = clipAcross(placed.data(), 3, 0, false, once.data());
        const int corners = clipAcross(once.data(), cut, w, true, twice.data());
        if (corners < 3) continue;
        double top = h, bottom = 0;
        for (int c = 0; c < corners; ++c) top = std::min(top, twice[c].y()), bottom = std::max(bottom, twice[c].y());
        const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
        const int lastRow = std::min(h, static_cast<int>(std::ceil(bottom)));
        if (lastRow <= firstRow) continue;
        cover.assign(static_cast<std::size_t>(stride) * h, 0.0f);
        addCoverage(twice.data(), corners, w, h, stride, cover);
        for (int y = firstRow; y < lastRow; ++y) {
            const float* row = &cover[static_cast<std::size_t>(y) * stride];
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            float sum = 0;
            for (int x = 0; x < w; ++x) {
                sum += row[x];
                const auto level = static_cast<std::uint32_t>(std::min(255.0f, std::abs(sum) * 256));
                if (level == 0) continue;
                const QRgb source = level == 255 ? premultiplied : byteMul(premultiplied, level);
                out[x] = source + byteMul(out[x], 255 - qAlpha(source));
            }
        }
    }
}

namespace {

// The weights that take a line of `length` samples to its blurred line, out[i] = sum of weights[i][j] in[j],
// with the samples beyond the ends repeating the end ones folded in.
std::vector<float> lineWeights(int length, const std::vector<float>& kernel) {
    const int radius = static_cast<int>(kernel.size()) - 1;
    std::vector<float> weights(static_cast<std::size_t>(length) * length, 0.0f);
    for (int i = 0; i < length; ++i) {
        for (int k = -radius; k <= radius; ++k) {
            const int j = std::clamp(i + k, 0, length - 1);
            weights[static_cast<std::size_t>(i) * length + j] += kernel[static_cast<std::size_t>(std::abs(k))];
        }
    }
    return weights;
}

// Blurs `lines` lines of `length` samples of four floats, `step` floats apart along a line and `pitch` apart
// from one line to the next, from `from` into `to`. Line l's samples outside [ranges[l].first, ranges[l].second)
// are clear (zero): they add nothing to a sum, so the groups of four that hold none of the others are passed over,
// and every sum that is made adds the same products in the same order as over the whole line (a clear sample's
// product is +0, which leaves a sum as it is).
void blurLines(const float* from, float* to, int length, int lines, std::size_t step, std::size_t pitch,
               const std::vector<float>& weights, const std::pair<int, int>* ranges) {
    const int whole = length & ~3;  // the groups of four; the rest goes into the first sum one by one
    for (int line = 0; line < lines; ++line) {
        const float* in = from + line * pitch;
        float* out = to + line * pitch;
        const auto [begin, end] = ranges[line];
        if (begin >= end) {
            for (int i = 0; i < length; ++i) std::memset(out + i * step, 0, 4 * sizeof(float));
            continue;
        }
        const int groupsFrom = begin & ~3, groupsTo = std::min(whole, (end + 3) & ~3);
        const int restFrom = std::max(whole, begin);
        for (int i = 0; i < length; ++i) {
            const float* w = &weights[static_cast<std::size_t>(i) * length];
#if defined(__GNUC__)
            // The four components at once, in four sums that do not wait for each other.
            using Components = float __attribute__((vector_size(16)));
            auto at = [&](int j) {
                Components p;
                std::memcpy(&p, in + j * step, sizeof p);
                return p * w[j];
            };
            Components first{}, second{}, third{}, fourth{};
            for (int j = groupsFrom; j < groupsTo; j += 4)
                first += at(j), second += at(j + 1), third += at(j + 2), fourth += at(j + 3);
            for (int j = restFrom; j < end; ++j) first += at(j);
            const Components sum = (first + second) + (third + fourth);
            std::memcpy(out + i * step, &sum, sizeof sum);
#else
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = begin; j < end; ++j) {
                const float* p = in + j * step;
                r += p[0] * w[j], g += p[1] * w[j], b += p[2] * w[j], a += p[3] * w[j];
            }
            float* o = out + i * step;
            o[0] = r, o[1] = g, o[2] = b, o[3] = a;
#endif
        }
    }
}

}  // namespace

void PrismPipeline::blur(QImage& image, float sigma) {
    if (sigma <= 0 || image.isNull()) return;
    const int w = image.width(), h = image.height();
    if (sigma != weightsSigma_ || rowWeights_.size() != static_cast<std::size_t>(w) * w ||
        columnWeights_.size() != static_cast<std::size_t>(h) * h) {
        const auto kernel = gaussianWeights(sigma);
        rowWeights_ = lineWeights(w, kernel), columnWeights_ = lineWeights(h, kernel), weightsSigma_ = sigma;
    }
    auto& source = source_;
    auto& pass = pass_;
    source.resize(static_cast<std::size_t>(w) * h * 4), pass.resize(source.size());
    // Where each row is not clear (the scene covers part of the picture), and the rows between the first and the
    // last such one: the rest adds nothing to the sums.
    auto& rowRanges = rowRanges_;
    rowRanges.assign(static_cast<std::size_t>(h), {0, 0});
    int firstRow = h, endRow = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* p = &source[static_cast<std::size_t>(y) * w * 4];
        int begin = w, end = 0;
        for (int x = 0; x < w; ++x, p += 4) {
#if defined(__SSE2__)
            // Blue, green, red, alpha in the bytes, as four floats red, green, blue, alpha.
            const __m128i zero = _mm_setzero_si128();
            const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(row[x]));
            const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
            _mm_storeu_ps(p, _mm_cvtepi32_ps(_mm_shuffle_epi32(lanes, _MM_SHUFFLE(3, 0, 1, 2))));
#else
            p[0] = qRed(row[x]), p[1] = qGreen(row[x]), p[2] = qBlue(row[x]), p[3] = qAlpha(row[x]);
#endif
            if (row[x] != 0) begin = std::min(begin, x), end = x + 1;
        }
        if (begin < end) rowRanges[static_cast<std::size_t>(y)] = {begin, end}, firstRow = std::min(firstRow, y), endRow = y + 1;
    }
    columnRanges_.assign(static_cast<std::size_t>(w), {firstRow, endRow});
    // Along the rows, then down the columns.
    blurLines(source.data(), pass.data(), w, h, 4, static_cast<std::size_t>(w) * 4, rowWeights_, rowRanges.data());
    blurLines(pass.data(), source.data(), h, w, static_cast<std::size_t>(w) * 4, 4, columnWeights_, columnRanges_.data());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* p = &source[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, p += 4) {
            // The weights are positive: rounding is adding a half.
#if defined(__SSE2__)
            // The four at once: the alpha is held to 255 and each component to the alpha before the cut to whole
            // levels, which gives the same levels as cutting first (the bounds are whole).
            const __m128i zero = _mm_setzero_si128();
            const __m128 rounded = _mm_add_ps(_mm_loadu_ps(p), _mm_set1_ps(0.5f));
            const __m128 alpha = _mm_cvtepi32_ps(_mm_cvttps_epi32(
                _mm_min_ps(_mm_shuffle_ps(rounded, rounded, _MM_SHUFFLE(3, 3, 3, 3)), _mm_set1_ps(255))));
            const __m128i levels = _mm_shuffle_epi32(_mm_cvttps_epi32(_mm_min_ps(rounded, alpha)), _MM_SHUFFLE(3, 0, 1, 2));
            const __m128i words = _mm_packs_epi32(levels, zero);
            row[x] = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
#else
            const int a = std::min(static_cast<int>(p[3] + 0.5f), 255);
            auto channel = [a](float v) { return std::min(static_cast<int>(v + 0.5f), a); };
            row[x] = qRgba(channel(p[0]), channel(p[1]), channel(p[2]), a);
#endif
        }
    }
}

QRegion PrismPipeline::prepare(const QSize& pixels, double seconds) {
    if (lastSeconds_ >= 0 && !paused) time_ += std::max(0.0, seconds - lastSeconds_);
    lastSeconds_ = seconds;
    if (pixels.isEmpty()) return {};
    const int factor = downsampleFactor(blurSigma);
    const QSize small((pixels.width() + factor - 1) / factor, (pixels.height() + factor - 1) / factor);
    // The scene is drawn into a picture kept for the next frames (no picture made per frame).
    if (next_.size() != small) next_ = QImage(small, QImage::Format_ARGB32_Premultiplied);
    QImage& next = next_;
    drawScene(next, float(pixels.width()) / pixels.height(), time_);
    blur(next, blurSigma / factor);
    if (underlay && underlay->alpha() == 255) {
        // Under the scene, as a fill in QPainter's "destination over" lays it: an opaque colour on a small picture.
        const QRgb under = underlay->rgba();
        const int w = next.width();
        for (int y = 0; y < next.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(next.scanLine(y));
            for (int x = 0; x < w; ++x) row[x] += byteMul(under, 255 - qAlpha(row[x]));
        }
    } else if (underlay) {
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(next.rect(), *underlay);
    }
    const QRect whole(QPoint(0, 0), pixels);
    if (pixels != target_ || factor != factor_ || picture_.size() != small || opacity != drawnOpacity_ ||
        !(finish == drawnFinish_)) {
        target_ = pixels, factor_ = factor, picture_ = next.copy(), drawnOpacity_ = opacity, drawnFinish_ = finish;
        return whole;
    }
    // A reduced pixel takes its new value once some component of it has moved by a visible step from the value
    // drawn; smaller changes wait, as nobody sees them on a picture this soft. The target pixels between four
    // reduced centres depend on those four alone: such a cell is drawn again when one of its corners moved.
    const int w = small.width(), h = small.height();
    std::vector<std::uint8_t>& moved = moved_;
    moved.assign(static_cast<std::size_t>(w) * h, 0);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(next.constScanLine(y));
        auto* b = reinterpret_cast<QRgb*>(picture_.scanLine(y));
        if (std::memcmp(a, b, static_cast<std::size_t>(w) * sizeof(QRgb)) == 0) continue;
        for (int x = 0; x < w; ++x) {
            if (a[x] == b[x]) continue;
            const int largest = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                          std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            if (largest < visibleStep) continue;
            b[x] = a[x];
            moved[static_cast<std::size_t>(y) * w + x] = 1;
            any = true;
        }
    }
    if (!any) return {};
    // Cell (i, j) lies between the centres of reduced pixels i and i + 1 across and j and j + 1 down (-1 and the
    // last: the edges, where the picture repeats its outer pixels).
    // A cell moved when a corner did: for each row of cells, the moved flags of its two rows of reduced pixels are
    // or-ed together once (`down`, with a clear flag beyond either end), and a cell reads two neighbours of that.
    auto edgeOf = [factor](int cell) { return cell < 0 ? 0 : cell * factor + factor / 2; };
    std::vector<std::uint8_t>& down = movedDown_;
    down.assign(static_cast<std::size_t>(w) + 2, 0);
    auto cellMoved = [&](int i) { return (down[static_cast<std::size_t>(i) + 1] | down[static_cast<std::size_t>(i) + 2]) != 0; };
    // Only the cells that moved are drawn: a cell costs its pixels whether it moved or not (the stores into the
    // window's picture are most of what a frame costs), while a rectangle more costs a few runs' worth. Each run of
    // moved cells along a row of cells is one rectangle, and a row whose runs match those of the row above, across,
    // lengthens them: the rectangles are those a union of the runs would hold, listed in one pass rather than
    // joined row by row (each join copies the region so far).
    std::vector<QRect>& rects = cellRuns_;
    rects.clear();
    std::size_t band = 0;  // the first rectangle of the last row of runs kept
    for (int j = -1; j < h; ++j) {
        const std::uint8_t* above = j >= 0 ? &moved[static_cast<std::size_t>(j) * w] : nullptr;
        const std::uint8_t* below = j + 1 < h ? &moved[static_cast<std::size_t>(j + 1) * w] : nullptr;
        bool anyMoved = false;
        for (int x = 0; x < w; ++x) {
            const auto flag = static_cast<std::uint8_t>((above ? above[x] : 0) | (below ? below[x] : 0));
            down[static_cast<std::size_t>(x) + 1] = flag;
            anyMoved = anyMoved || flag != 0;
        }
        if (!anyMoved) continue;
        const std::size_t first = rects.size();
        for (int i = -1; i < w; ++i) {
            if (!cellMoved(i)) continue;
            int last = i;
            while (last + 1 < w && cellMoved(last + 1)) ++last;
            // A run of the picture's outer cells may lie wholly outside it: a region holds no empty rectangle
            // (the display's upload of a rectangle without width divides by its width).
            const QRect run = QRect(QPoint(edgeOf(i), edgeOf(j)), QPoint(edgeOf(last + 1) - 1, edgeOf(j + 1) - 1)) & whole;
            if (!run.isEmpty()) rects.push_back(run);
            i = last;
        }
        if (rects.size() == first) continue;
        const bool same = first - band == rects.size() - first && rects[band].bottom() + 1 == rects[first].top() &&
                          std::equal(rects.begin() + static_cast<std::ptrdiff_t>(band), rects.begin() + static_cast<std::ptrdiff_t>(first),
                                     rects.begin() + static_cast<std::ptrdiff_t>(first), [](const QRect& above, const QRect& below) {
                                         return above.left() == below.left() && above.right() == below.right();
                                     });
        if (!same) {
            band = first;
            continue;
        }
        const int bottom = rects[first].bottom();
        for (std::size_t k = band; k < first; ++k) rects[k].setBottom(bottom);
        rects.resize(first);
    }
    QRegion changed;
    if (!rects.empty()) changed.setRects(rects.data(), static_cast<int>(rects.size()));
    return changed;
}

// The pixels of a row between the same two reduced centres (or beyond the first or the last) form a span along
// which every component steps evenly; the spans are the same for every row. Down a band of rows between the same
// two reduced rows, a span's first value and its step change evenly too: each row adds the same amounts to them.
struct PrismScaleSpan {
    int begin, end, edge, next;
    int offset;  // from the first pixel of the span's band of columns to `begin`
    double t;    // the weight of `next` at that first pixel
    // For the row being drawn, in 16.16 with rounding included: the values (red, green, blue, alpha) at the first
    // pixel of the span's band of columns and the steps along the row; and what each row down adds to them.
    std::int32_t value[4], step[4], valueDown[4], stepDown[4];
    // Whether the alpha stays as it is down the band (then whether the span is opaque holds for the whole band).
    bool alphaHolds;
    bool opaque;
};

namespace {

// Where target pixel `pixel` samples a picture reduced by `factor`: the reduced pixels' centres lie on the centres
// of the blocks of target pixels they stand for, and the picture's edges repeat outwards.
struct Sample {
    int first, second;
    float weight;  // of the second
};
Sample sampleAt(int pixel, int factor, int size) {
    const double at = std::clamp((pixel + 0.5) / factor - 0.5, 0.0, double(size - 1));
    const int first = static_cast<int>(at);
    return {first, std::min(first + 1, size - 1), static_cast<float>(at - first)};
}

// The band of target rows (or columns) that lie between the centres of the same two reduced ones: -1 before the
// first centre, `size - 1` from the last one on (where the picture repeats its outer pixels), `cell` between the
// centres of `cell` and `cell + 1`. `first` is the band's first pixel and `weight` that of `cell + 1` there.
struct Band {
    int cell, first;
    double weight;
};
Band bandAt(int pixel, int factor, int size) {
    // The sample lies at (2 pixel + 1 - factor) / (2 factor) reduced pixels.
    const int twice = 2 * pixel + 1 - factor;
    if (twice < 0) return {-1, 0, 0};
    const int cell = twice / (2 * factor);
    if (cell >= size - 1) return {size - 1, (2 * factor * (size - 1) + factor) / 2, 0};
    const int first = (2 * factor * cell + factor) / 2;  // the first pixel whose sample lies at `cell` or beyond
    return {cell, first, (2.0 * first + 1 - factor) / (2.0 * factor) - cell};
}

// Rounded to the nearest whole number, halves upwards: the floor of value + 0.5, without a call to floor().
std::int32_t fixed(double value) {
    const double half = value + 0.5;
    const auto whole = static_cast<std::int64_t>(half);  // towards zero
    return static_cast<std::int32_t>(whole - (static_cast<double>(whole) > half ? 1 : 0));
}

// Whether a span's row is opaque all along: no step of the alpha, and a full one (no component can pass it then,
// as each is a mean of valid premultiplied ones).
bool isOpaque(const PrismScaleSpan& span) {
    return span.step[3] == 0 && span.valueDown[3] == 0 && (span.value[3] >> 16) == 255;
}

// The grain's terms of a finish, in 16.16 and in 8.8: a row of 256 and, after it, its first pixels again, so
// eight neighbours can be read at once from any place in the row.
constexpr int grainRow = 256 + 8;
void makeGrainTerms(const PrismPipeline::Finish& finish, std::vector<std::int32_t>& terms,
                    std::vector<std::uint16_t>& narrow) {
    terms.clear(), narrow.clear();
    const QImage& levels = finish.grainLevels;
    if (finish.grain <= 0 || levels.format() != QImage::Format_Grayscale8 || levels.width() != 256 ||
        levels.height() != 256)
        return;
    const auto grain = static_cast<std::int32_t>(finish.grain * 65536 + 0.5f);
    terms.resize(static_cast<std::size_t>(grainRow) * 256), narrow.resize(terms.size());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < grainRow; ++x) {
            const std::int32_t term = levels.constScanLine(y)[x & 255] * grain;
            terms[static_cast<std::size_t>(y) * grainRow + x] = term;
            narrow[static_cast<std::size_t>(y) * grainRow + x] = static_cast<std::uint16_t>((term + 0x80) >> 8);
        }
}

// The reduced picture scaled up into `area` of `target`, times `opacity` and finished, replacing what was there:
// bilinear between the reduced pixels' centres. Done here, in one pass and on this thread, rather than by a smooth
// scaled QPainter::drawImage and a painted finish, each of which hands a large draw to the raster engine's pool of
// threads and then waits for them: the waking and waiting cost more than the drawing. Values are stepped along a
// row in 16.16 fixed point, and from one row to the next of a band by the same amounts: a pixel's value depends
// only on its place, never on the area drawn. The finish is linear, so it is folded into the values but for the
// grain.
using Span = PrismScaleSpan;

void scaleUp(const QImage& from, int factor, float opacity, const PrismPipeline::Finish& finish,
             const std::vector<std::int32_t>& grainTerms, const std::vector<std::uint16_t>& narrowGrainTerms,
             QImage& target, const QRect& area, std::vector<Span>& spans) {
    const int w = from.width(), h = from.height();
    const bool plain = finish == PrismPipeline::Finish{};
    // The target's rows from one detach: scanLine() asks whether the picture is shared at each row.
    uchar* const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    auto targetRow = [targetBits, targetStride](int y) { return reinterpret_cast<QRgb*>(targetBits + y * targetStride); };
    if (factor == 1 && plain) {  // the picture at the target's size: copied, at the opacity
        const int level = static_cast<int>(opacity * 256 + 0.5f);
        for (int y = area.top(); y <= std::min(area.bottom(), h - 1); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
            auto* out = targetRow(y);
            for (int x = area.left(); x <= std::min(area.right(), w - 1); ++x) {
                const QRgb p = in[x];
                out[x] = level >= 256 ? p
                                      : qRgba(qRed(p) * level >> 8, qGreen(p) * level >> 8, qBlue(p) * level >> 8,
                                              qAlpha(p) * level >> 8);
            }
        }
        return;
    }
    const bool grained = !grainTerms.empty();
    const auto grain = grained ? static_cast<std::int32_t>(finish.grain * 65536 + 0.5f) : 0;
    // A component c of a reduced pixel stands for c * scale + add[c] in 16.16, rounding included; the grain's alpha
    // (opaque) is part of it.
    const double scale = double(opacity) * finish.keep * 65536.0;
    double add[4];
    for (int c = 0; c < 4; ++c) add[c] = double(finish.add[static_cast<std::size_t>(c)]) * 255 * 65536 + 0x8000;
    add[3] += 255.0 * grain;
    spans.clear();
    for (int x = area.left(); x <= area.right();) {
        const Band band = bandAt(x, factor, w);
        const bool inside = band.cell >= 0 && band.cell < w - 1;
        const int edge = std::max(band.cell, 0);
        // Up to the first pixel of the next band (the first centre's band starts at factor / 2).
        const int end = band.cell >= w - 1 ? area.right() + 1
                                           : std::min(area.right() + 1, (2 * factor * (band.cell + 1) + factor) / 2);
        spans.push_back({x, end, edge, inside ? band.cell + 1 : edge, inside ? x - band.first : 0,
                         inside ? band.weight : 0, {}, {}, {}, {}, false, false});
        x = end;
    }
    const double perPixel = 1.0 / factor;
    int drawnBand = -2;  // the band of rows the spans' values are for
    Band down{};
    int nextBand = area.top();  // the first row of the band after `down`'s (worked out once a band, not each row)
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (y >= nextBand) {
            down = bandAt(y, factor, h);
            nextBand = down.cell >= h - 1 ? area.bottom() + 1 : (2 * factor * (down.cell + 1) + factor) / 2;
        }
        if (down.cell != drawnBand) {
            // The values at the band's first row and what each row down adds, then those of row y.
            drawnBand = down.cell;
            const int upper = std::max(down.cell, 0), lower = down.cell >= 0 && down.cell < h - 1 ? down.cell + 1 : upper;
            const auto* a = reinterpret_cast<const QRgb*>(from.constScanLine(upper));
            const auto* b = reinterpret_cast<const QRgb*>(from.constScanLine(lower));
            const double weight = lower == upper ? 0 : down.weight;
            const std::int32_t rows = lower == upper ? 0 : y - down.first;
            auto component = [](QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : c == 2 ? qBlue(p) : qAlpha(p); };
            for (Span& span : spans) {
                for (int c = 0; c < 4; ++c) {
                    const double topEdge = component(a[span.edge], c), topNext = component(a[span.next], c);
                    const double downEdge = (component(b[span.edge], c) - topEdge) * scale;
                    const double downNext = (component(b[span.next], c) - topNext) * scale;
                    const double edgeValue = topEdge * scale + downEdge * weight + add[c];
                    const double nextValue = topNext * scale + downNext * weight + add[c];
                    span.valueDown[c] =
                        lower == upper ? 0 : fixed((downEdge + (downNext - downEdge) * span.t) * perPixel);
                    span.stepDown[c] = lower == upper ? 0 : fixed((downNext - downEdge) * perPixel * perPixel);
                    span.value[c] = fixed(edgeValue + (nextValue - edgeValue) * span.t) + rows * span.valueDown[c];
                    span.step[c] = fixed((nextValue - edgeValue) * perPixel) + rows * span.stepDown[c];
                }
                span.alphaHolds = span.valueDown[3] == 0 && span.stepDown[3] == 0;
                span.opaque = span.alphaHolds && isOpaque(span);
            }
        } else {
            for (Span& span : spans) {
#if defined(__SSE2__)
                auto add = [](std::int32_t* to, const std::int32_t* by) {
                    const __m128i sum = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(by)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), sum);
                };
                add(span.value, span.valueDown), add(span.step, span.stepDown);
#else
                for (int c = 0; c < 4; ++c) span.value[c] += span.valueDown[c], span.step[c] += span.stepDown[c];
#endif
            }
        }
        static const std::int32_t none[grainRow] = {};
        static const std::uint16_t noneNarrow[grainRow] = {};
        const std::size_t grainAt = static_cast<std::size_t>(y & 255) * grainRow;
        const std::int32_t* terms = grained ? &grainTerms[grainAt] : none;
        const std::uint16_t* narrowTerms = grained ? &narrowGrainTerms[grainAt] : noneNarrow;
        auto* out = targetRow(y);
        if (y < area.bottom()) platform::pixels::prefetchForWriting(targetRow(y + 1), area.left(), area.right() + 1);
        for (const Span& span : spans) {
            int x = span.begin;
            const int end = span.end;
            if (span.alphaHolds ? span.opaque : isOpaque(span)) {
                // Opaque (the usual case, over an underlay): no component can pass the alpha, as each is a mean
                // of valid premultiplied ones. Stepped in 8.8 (a level in the high byte; along a span of 32 pixels
                // the steps' rounding adds up to a sixteenth of a level), eight pixels at a time: a pixel's value
                // is that at the band's first pixel plus its steps from there, however far the loop went.
                auto narrow = [](std::int32_t value) { return static_cast<std::uint16_t>(value >> 8); };
                const auto offset = static_cast<std::uint16_t>(span.offset);
                int drawn = 0;
#if defined(__SSE2__)
                {
                    // The three components' values and steps narrowed at once (each in the low half of its 32-bit
                    // lane, as `narrow` takes them), then each spread over eight lanes: the same 16-bit sums as one
                    // component at a time, for a few instructions where a span's row begins.
                    const __m128i value = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(span.value)), 8);
                    const __m128i step = _mm_srai_epi32(
                        _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(span.step)), _mm_set1_epi32(0x80)), 8);
                    const __m128i first = _mm_add_epi16(value, _mm_mullo_epi16(step, _mm_set1_epi16(static_cast<short>(offset))));
                    const auto spread = [](__m128i lanes, int component) {
                        switch (component) {
                        case 0: return _mm_unpacklo_epi64(_mm_shufflelo_epi16(lanes, 0x00), _mm_shufflelo_epi16(lanes, 0x00));
                        case 1: return _mm_unpacklo_epi64(_mm_shufflelo_epi16(lanes, 0xaa), _mm_shufflelo_epi16(lanes, 0xaa));
                        default: return _mm_unpackhi_epi64(_mm_shufflehi_epi16(lanes, 0x00), _mm_shufflehi_epi16(lanes, 0x00));
                        }
                    };
                    const __m128i order = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
                    const __m128i sr = spread(step, 0), sg = spread(step, 1), sb = spread(step, 2);
                    __m128i rs = _mm_add_epi16(spread(first, 0), _mm_mullo_epi16(sr, order));
                    __m128i gs = _mm_add_epi16(spread(first, 1), _mm_mullo_epi16(sg, order));
                    __m128i bs = _mm_add_epi16(spread(first, 2), _mm_mullo_epi16(sb, order));
                    const __m128i r8 = _mm_slli_epi16(sr, 3), g8 = _mm_slli_epi16(sg, 3), b8 = _mm_slli_epi16(sb, 3);
                    const __m128i high = _mm_set1_epi16(static_cast<short>(0xff00));
                    for (; x + 8 <= end; x += 8, drawn += 8) {
                        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(narrowTerms + (x & 255)));
                        // Blue in the low byte and green in the high one; red in the low byte, the opaque alpha above.
                        const __m128i blueGreen = _mm_or_si128(_mm_srli_epi16(_mm_add_epi16(bs, n), 8),
                                                               _mm_and_si128(_mm_add_epi16(gs, n), high));
                        const __m128i redAlpha = _mm_or_si128(_mm_srli_epi16(_mm_add_epi16(rs, n), 8), high);
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(blueGreen, redAlpha));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(blueGreen, redAlpha));
                        rs = _mm_add_epi16(rs, r8), gs = _mm_add_epi16(gs, g8), bs = _mm_add_epi16(bs, b8);
                    }
                }
                if (x >= end) continue;
#endif
                // The rest one pixel at a time, from the same values and steps.
                const std::uint16_t sr = narrow(span.step[0] + 0x80), sg = narrow(span.step[1] + 0x80),
                                    sb = narrow(span.step[2] + 0x80);
                const auto from = static_cast<std::uint16_t>(offset + drawn);
                std::uint16_t r = narrow(span.value[0]) + from * sr, g = narrow(span.value[1]) + from * sg,
                              b = narrow(span.value[2]) + from * sb;
                for (; x < end; ++x, r += sr, g += sg, b += sb) {
                    const std::uint16_t n = narrowTerms[x & 255];
                    out[x] = 0xff000000u | std::uint32_t(std::uint16_t(r + n) >> 8) << 16 |
                             std::uint32_t(std::uint16_t(g + n) >> 8) << 8 | std::uint32_t(std::uint16_t(b + n) >> 8);
                }
                continue;
            }
            const std::int32_t dr = span.step[0], dg = span.step[1], db = span.step[2], da = span.step[3];
            std::int32_t r = span.value[0] + span.offset * dr, g = span.value[1] + span.offset * dg,
                         b = span.value[2] + span.offset * db, a = span.value[3] + span.offset * da;
            for (; x < end; ++x, r += dr, g += dg, b += db, a += da) {
                const std::int32_t n = terms[x & 255];
                const std::int32_t alpha = std::min(a >> 16, 255);
                out[x] = std::uint32_t(alpha) << 24 | std::uint32_t(std::min((r + n) >> 16, alpha)) << 16 |
                         std::uint32_t(std::min((g + n) >> 16, alpha)) << 8 |
                         std::uint32_t(std::min((b + n) >> 16, alpha));
            }
        }
    }
}

}  // namespace

void PrismPipeline::render(QImage& target, const QRect& region) {
    const QRect area = region & target.rect();
    if (area.isEmpty()) return;
    if (picture_.isNull()) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
            std::fill(out + area.left(), out + area.right() + 1, QRgb(0));
        }
        return;
    }
    // This pipeline clears the target: the picture replaces what was there.
    if (!(grainFinish_ == finish)) makeGrainTerms(finish, grainTerms_, narrowGrainTerms_), grainFinish_ = finish;
    scaleUp(picture_, factor_, std::clamp(opacity, 0.0f, 1.0f), finish, grainTerms_, narrowGrainTerms_, target, area,
            spanScratch_);
}

QRgb PrismPipeline::pixel(int x, int y) const {
    if (picture_.isNull()) return 0;
    const Sample across = sampleAt(x, factor_, picture_.width()), down = sampleAt(y, factor_, picture_.height());
    auto at = [&](int column, int line) { return reinterpret_cast<const QRgb*>(picture_.constScanLine(line))[column]; };
    const QRgb corners[4] = {at(across.first, down.first), at(across.second, down.first), at(across.first, down.second),
                             at(across.second, down.second)};
    auto mix = [&](int (*component)(QRgb)) {
        const float top = component(corners[0]) + (component(corners[1]) - component(corners[0])) * across.weight;
        const float bottom = component(corners[2]) + (component(corners[3]) - component(corners[2])) * across.weight;
        return static_cast<int>((top + (bottom - top) * down.weight) * std::clamp(opacity, 0.0f, 1.0f) + 0.5f);
    };
    const int alpha = mix(qAlpha);
    return qRgba(std::min(mix(qRed), alpha), std::min(mix(qGreen), alpha), std::min(mix(qBlue), alpha), alpha);
}

}  // namespace korvel
