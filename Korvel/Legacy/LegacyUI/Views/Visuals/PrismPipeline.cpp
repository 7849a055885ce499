#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QPainter>
#include <QPolygonF>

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

void PrismPipeline::drawScene(QImage& image, float aspect, double seconds) const {
    image.fill(Qt::transparent);
    QMatrix4x4 model;
    model.translate(position_);
    const QVector3D turn = rotation(seconds, rotationPeriod);
    model.rotate(qRadiansToDegrees(turn.z()), 0, 0, 1);
    model.rotate(qRadiansToDegrees(turn.y()), 0, 1, 0);
    model.rotate(qRadiansToDegrees(turn.x()), 1, 0, 0);
    const QMatrix4x4 matrix = viewProjection(aspect, cameraDistance, nearPlane) * model;
    const PrismMesh shape = morphTarget && morphWeight ? PrismMesh::morph(mesh_, *morphTarget, morphWeight(seconds)) : mesh_;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double w = image.width(), h = image.height();
    for (const auto& triangle : shape.triangles) {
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
        painter.setBrush(faceColors_[static_cast<std::size_t>(triangle.face)]);
        painter.drawPolygon(points.data(), 3);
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
// from one line to the next, from `from` into `to`.
void blurLines(const float* from, float* to, int length, int lines, std::size_t step, std::size_t pitch,
               const std::vector<float>& weights) {
    for (int line = 0; line < lines; ++line) {
        const float* in = from + line * pitch;
        float* out = to + line * pitch;
        for (int i = 0; i < length; ++i) {
            const float* w = &weights[static_cast<std::size_t>(i) * length];
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < length; ++j) {
                const float* p = in + j * step;
                r += p[0] * w[j], g += p[1] * w[j], b += p[2] * w[j], a += p[3] * w[j];
            }
            float* o = out + i * step;
            o[0] = r, o[1] = g, o[2] = b, o[3] = a;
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
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* p = &source[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, p += 4) p[0] = qRed(row[x]), p[1] = qGreen(row[x]), p[2] = qBlue(row[x]), p[3] = qAlpha(row[x]);
    }
    // Along the rows, then down the columns.
    blurLines(source.data(), pass.data(), w, h, 4, static_cast<std::size_t>(w) * 4, rowWeights_);
    blurLines(pass.data(), source.data(), h, w, static_cast<std::size_t>(w) * 4, 4, columnWeights_);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* p = &source[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, p += 4) {
            // The weights are positive: rounding is adding a half.
            const int a = std::min(static_cast<int>(p[3] + 0.5f), 255);
            auto channel = [a](float v) { return std::min(static_cast<int>(v + 0.5f), a); };
            row[x] = qRgba(channel(p[0]), channel(p[1]), channel(p[2]), a);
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
    if (underlay) {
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
    auto movedAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && moved[static_cast<std::size_t>(y) * w + x] != 0;
    };
    auto edgeOf = [factor](int cell) { return cell < 0 ? 0 : cell * factor + factor / 2; };
    // The moved cells are gathered into a few bands, each one rectangle over rows of cells: every rectangle costs
    // each widget over the visual a paint of its own and the screen a copy, while drawing a cell that did not move
    // again costs little and changes nothing (its corners are as drawn). A band grows by the next row of cells
    // while the cells it would draw for nothing stay within `spareCells` and a third of those that moved.
    constexpr int spareCells = 24;
    QRegion changed;
    struct Band {
        int left = 0, right = -1, top = 0, bottom = -1;
        int cells = 0;  // moved cells in it
        int area() const { return (right - left + 1) * (bottom - top + 1); }
    } band;
    auto close = [&] {
        if (band.cells == 0) return;
        changed += QRect(QPoint(edgeOf(band.left), edgeOf(band.top)),
                         QPoint(edgeOf(band.right + 1) - 1, edgeOf(band.bottom + 1) - 1)) & whole;
        band = Band{};
    };
    for (int j = -1; j < h; ++j) {
        int left = w, right = -2, cells = 0;
        for (int i = -1; i < w; ++i) {
            if (!(movedAt(i, j) || movedAt(i + 1, j) || movedAt(i, j + 1) || movedAt(i + 1, j + 1))) continue;
            left = std::min(left, i), right = i, ++cells;
        }
        if (cells == 0) continue;
        if (band.cells > 0) {
            const Band grown{std::min(band.left, left), std::max(band.right, right), band.top, j, band.cells + cells};
            const int spare = grown.area() - grown.cells;
            if (spare <= spareCells || spare * 3 <= grown.cells) {
                band = grown;
                continue;
            }
            close();
        }
        band = Band{left, right, j, j, cells};
    }
    close();
    return changed;
}

// The pixels of a row between the same two reduced centres (or beyond the first or the last) form a span along
// which every component steps evenly; the spans are the same for every row.
struct PrismScaleSpan {
    int begin, end, edge, next;
    float t;  // the weight of `next` at `begin`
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

// The grain's terms of a finish, in 16.16: a row of 256 and, after it, its first pixels again, so four neighbours
// can be read at once from any place in the row.
constexpr int grainRow = 256 + 4;
std::vector<std::int32_t> grainTermsFor(const PrismPipeline::Finish& finish) {
    const QImage& levels = finish.grainLevels;
    if (finish.grain <= 0 || levels.format() != QImage::Format_Grayscale8 || levels.width() != 256 ||
        levels.height() != 256)
        return {};
    const auto grain = static_cast<std::int32_t>(finish.grain * 65536 + 0.5f);
    std::vector<std::int32_t> terms(static_cast<std::size_t>(grainRow) * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < grainRow; ++x)
            terms[static_cast<std::size_t>(y) * grainRow + x] = levels.constScanLine(y)[x & 255] * grain;
    return terms;
}

// The reduced picture scaled up into `area` of `target`, times `opacity` and finished, replacing what was there:
// bilinear between the reduced pixels' centres. Done here, in one pass and on this thread, rather than by a smooth
// scaled QPainter::drawImage and a painted finish, each of which hands a large draw to the raster engine's pool of
// threads and then waits for them: the waking and waiting cost more than the drawing. Values are stepped along a
// row in 16.16 fixed point; the finish is linear, so it is folded into each row but for the grain.
using Span = PrismScaleSpan;

void scaleUp(const QImage& from, int factor, float opacity, const PrismPipeline::Finish& finish,
             const std::vector<std::int32_t>& grainTerms, QImage& target, const QRect& area,
             std::vector<std::int32_t>& row, std::vector<Span>& spans) {
    const int w = from.width(), h = from.height();
    const bool plain = finish == PrismPipeline::Finish{};
    if (factor == 1 && plain) {  // the picture at the target's size: copied, at the opacity
        const int level = static_cast<int>(opacity * 256 + 0.5f);
        for (int y = area.top(); y <= std::min(area.bottom(), h - 1); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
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
    // One row of the reduced picture interpolated to the target row and finished, components in 16.16, rounding
    // included; the grain's alpha (opaque) is part of the row.
    row.resize(static_cast<std::size_t>(w) * 4);
    const float scale = opacity * finish.keep * 65536.0f;
    std::int32_t add[4];
    for (int c = 0; c < 4; ++c)
        add[c] = static_cast<std::int32_t>(finish.add[static_cast<std::size_t>(c)] * 255 * 65536 + 0.5f) + 0x8000;
    add[3] += 255 * grain;
    spans.clear();
    for (int x = area.left(); x <= area.right();) {
        const double at = (x + 0.5) / factor - 0.5;
        const int j = static_cast<int>(std::floor(at));
        const bool inside = j >= 0 && j < w - 1;
        const int edge = j < 0 ? 0 : std::min(j, w - 1);
        int end = area.right() + 1;
        if (j < w - 1) end = std::min(end, static_cast<int>(std::ceil(factor * (j + 1.5) - 0.5)));
        spans.push_back({x, end, edge, inside ? j + 1 : edge, inside ? static_cast<float>(at - j) : 0.0f});
        x = end;
    }
    const float perPixel = 1.0f / static_cast<float>(factor);
    // Only the reduced columns the spans use.
    const int firstColumn = spans.front().edge, lastColumn = spans.back().next;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Sample down = sampleAt(y, factor, h);
        const auto* a = reinterpret_cast<const QRgb*>(from.constScanLine(down.first));
        const auto* b = reinterpret_cast<const QRgb*>(from.constScanLine(down.second));
        for (int i = firstColumn; i <= lastColumn; ++i) {
            const int ca[4] = {qRed(a[i]), qGreen(a[i]), qBlue(a[i]), qAlpha(a[i])};
            const int cb[4] = {qRed(b[i]), qGreen(b[i]), qBlue(b[i]), qAlpha(b[i])};
            for (int c = 0; c < 4; ++c)
                row[static_cast<std::size_t>(i) * 4 + c] =
                    static_cast<std::int32_t>((ca[c] + (cb[c] - ca[c]) * down.weight) * scale) + add[c];
        }
        static const std::int32_t none[grainRow] = {};
        const std::int32_t* terms = grained ? &grainTerms[static_cast<std::size_t>(y & 255) * grainRow] : none;
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (const Span& span : spans) {
            int x = span.begin;
            const int end = span.end;
            std::int32_t value[4], step[4];
            for (int c = 0; c < 4; ++c) {
                const std::int32_t from0 = row[static_cast<std::size_t>(span.edge) * 4 + c];
                const std::int32_t delta = row[static_cast<std::size_t>(span.next) * 4 + c] - from0;
                value[c] = from0 + static_cast<std::int32_t>(static_cast<float>(delta) * span.t);
                step[c] = static_cast<std::int32_t>(static_cast<float>(delta) * perPixel);
            }
            std::int32_t r = value[0], g = value[1], b = value[2], a = value[3];
            const std::int32_t dr = step[0], dg = step[1], db = step[2], da = step[3];
            if (da == 0 && (a >> 16) == 255) {
                // Opaque (the usual case, over an underlay): no component can pass the alpha, as each is a mean
                // of valid premultiplied ones.
#if defined(__GNUC__)
                // Four pixels at a time: the same values as one by one.
                using Lanes = std::int32_t __attribute__((vector_size(16)));
                const Lanes order{0, 1, 2, 3};
                Lanes rs = r + order * dr, gs = g + order * dg, bs = b + order * db;
                for (; x + 4 <= end; x += 4, rs += 4 * dr, gs += 4 * dg, bs += 4 * db) {
                    Lanes n;
                    std::memcpy(&n, terms + (x & 255), sizeof n);
                    const Lanes pixels = ((rs + n) >> 16) << 16 | ((gs + n) >> 16) << 8 | ((bs + n) >> 16) |
                                         static_cast<std::int32_t>(0xff000000u);
                    std::memcpy(out + x, &pixels, sizeof pixels);
                }
                r = rs[0], g = gs[0], b = bs[0];
#endif
                for (; x < end; ++x, r += dr, g += dg, b += db) {
                    const std::int32_t n = terms[x & 255];
                    out[x] = 0xff000000u | std::uint32_t((r + n) >> 16) << 16 | std::uint32_t((g + n) >> 16) << 8 |
                             std::uint32_t((b + n) >> 16);
                }
                continue;
            }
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
    if (!(grainFinish_ == finish)) grainTerms_ = grainTermsFor(finish), grainFinish_ = finish;
    scaleUp(picture_, factor_, std::clamp(opacity, 0.0f, 1.0f), finish, grainTerms_, target, area, rowScratch_,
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
