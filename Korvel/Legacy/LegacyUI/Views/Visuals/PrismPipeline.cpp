#include "Korvel/Legacy/LegacyUI/Views/Visuals/PrismPipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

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

QRect PrismPipeline::prepare(const QSize& pixels, double seconds) {
    if (lastSeconds_ >= 0 && !paused) time_ += std::max(0.0, seconds - lastSeconds_);
    lastSeconds_ = seconds;
    if (pixels.isEmpty()) return {};
    const int factor = downsampleFactor(blurSigma);
    const QSize small((pixels.width() + factor - 1) / factor, (pixels.height() + factor - 1) / factor);
    QImage next(small, QImage::Format_ARGB32_Premultiplied);
    drawScene(next, float(pixels.width()) / pixels.height(), time_);
    blur(next, blurSigma / factor);
    if (underlay) {
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(next.rect(), *underlay);
    }
    const QRect whole(QPoint(0, 0), pixels);
    if (pixels != target_ || factor != factor_ || picture_.size() != small || opacity != drawnOpacity_) {
        target_ = pixels, factor_ = factor, picture_ = std::move(next), drawnOpacity_ = opacity;
        return whole;
    }
    // Where the reduced picture differs from the one drawn last, and one of its pixels around that, as scaling
    // up spreads each one. Until some component has moved by a visible step, the drawn picture stays.
    int left = small.width(), right = -1, top = small.height(), bottom = -1, largest = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(next.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        if (std::memcmp(a, b, static_cast<std::size_t>(small.width()) * sizeof(QRgb)) == 0) continue;
        top = std::min(top, y), bottom = y;
        for (int x = 0; x < small.width(); ++x) {
            if (a[x] == b[x]) continue;
            left = std::min(left, x), right = std::max(right, x);
            largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
    }
    if (largest < visibleStep) return {};
    picture_ = std::move(next);
    return QRect(QPoint((left - 1) * factor, (top - 1) * factor), QPoint((right + 2) * factor, (bottom + 2) * factor)) & whole;
}

void PrismPipeline::render(QImage& target, const QRect& region) {
    QPainter painter(&target);
    painter.setClipRect(region);
    // This pipeline clears the target: at full opacity the picture replaces what was there in one pass.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (picture_.isNull() || opacity < 1) painter.fillRect(region, Qt::transparent);
    if (picture_.isNull()) return;
    if (opacity < 1) painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, factor_ > 1);
    painter.setOpacity(opacity);
    // The reduced picture's pixel centres lie on those of the blocks of target pixels it stands for.
    const QRectF cover(0, 0, double(picture_.width()) * factor_, double(picture_.height()) * factor_);
    painter.drawImage(cover, picture_);
}

}  // namespace korvel
