#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvel {

namespace {

// The factor one blend input is multiplied by, for one component (0-2 colour, 3 alpha).
float factorFor(BlendFactor factor, const BlocksPipeline::Color& s, const BlocksPipeline::Color& d, int component) {
    const float sc = component == 0 ? s.r : component == 1 ? s.g : component == 2 ? s.b : s.a;
    const float dc = component == 0 ? d.r : component == 1 ? d.g : component == 2 ? d.b : d.a;
    switch (factor) {
    case BlendFactor::zero: return 0;
    case BlendFactor::one: return 1;
    case BlendFactor::sourceColor: return sc;
    case BlendFactor::oneMinusSourceColor: return 1 - sc;
    case BlendFactor::sourceAlpha: return s.a;
    case BlendFactor::oneMinusSourceAlpha: return 1 - s.a;
    case BlendFactor::destinationColor: return dc;
    case BlendFactor::oneMinusDestinationColor: return 1 - dc;
    case BlendFactor::destinationAlpha: return d.a;
    case BlendFactor::oneMinusDestinationAlpha: return 1 - d.a;
    case BlendFactor::blendColor: return 0;
    }
    return 1;
}

// Where inside its block a pixel's centre lies, as a fraction of the block.
float within(int pixel) {
    const float at = (static_cast<float>(pixel) + 0.5f) / BlocksPipeline::blockSize;
    return at - std::floor(at);
}

constexpr float gap = 0.06f;

}  // namespace

BlocksPipeline::Color BlocksPipeline::blend(const Color& s, const Color& d, const BlendFactors& f) {
    auto component = [&](int c, BlendFactor source, BlendFactor destination) {
        const float sc = c == 0 ? s.r : c == 1 ? s.g : c == 2 ? s.b : s.a;
        const float dc = c == 0 ? d.r : c == 1 ? d.g : c == 2 ? d.b : d.a;
        return std::clamp(sc * factorFor(source, s, d, c) + dc * factorFor(destination, s, d, c), 0.0f, 1.0f);
    };
    return {component(0, f[0], f[2]), component(1, f[0], f[2]), component(2, f[0], f[2]), component(3, f[1], f[3])};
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
    const float pulse = 0.5f + 0.5f * std::sin(time * (0.6f + seed) + seed * 6.2831f);
    return pulse * seed;
}

QRect BlocksPipeline::prepare(const QSize& pixels, double seconds) {
    time_ = static_cast<float>(seconds);
    pixels_ = pixels;
    const auto uniforms = frameUniforms(time_, pixels, color, alpha);
    if (drawnOnce_ && uniforms == drawn_ && blend_ == drawnBlend_) return {};
    drawn_ = uniforms, drawnBlend_ = blend_, drawnOnce_ = true;
    return QRect(QPoint(0, 0), pixels);
}

void BlocksPipeline::render(QImage& target, const QRect& region) {
    const QRect area = region & target.rect();
    if (area.isEmpty()) return;
    const auto u = frameUniforms(time_, pixels_, color, alpha);
    // A block's value holds over the block but for its gap: worked out once per block of the area.
    std::vector<float> values;
    const int firstColumn = area.left() / blockSize, columns = area.right() / blockSize - firstColumn + 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        const bool rowGap = within(y) < gap;
        if (y == area.top() || y % blockSize == 0) {
            values.assign(static_cast<std::size_t>(columns), 0);
            const int inside = (y / blockSize) * blockSize + blockSize / 2;
            for (int c = 0; c < columns; ++c) {
                values[static_cast<std::size_t>(c)] = value((firstColumn + c) * blockSize + blockSize / 2, inside, u[0]);
            }
        }
        for (int x = area.left(); x <= area.right(); ++x) {
            const float v = rowGap || within(x) < gap ? 0 : values[static_cast<std::size_t>(x / blockSize - firstColumn)];
            const Color source{u[4] * v, u[5] * v, u[6] * v, u[7] * v};
            const QRgb d = row[x];
            const Color destination{qRed(d) / 255.0f, qGreen(d) / 255.0f, qBlue(d) / 255.0f, qAlpha(d) / 255.0f};
            const Color out = blend(source, destination, blend_);
            const int a = static_cast<int>(std::lround(out.a * 255));
            auto channel = [a](float c) { return std::min(a, static_cast<int>(std::lround(c * 255))); };
            row[x] = qRgba(channel(out.r), channel(out.g), channel(out.b), a);
        }
    }
}

}  // namespace korvel
