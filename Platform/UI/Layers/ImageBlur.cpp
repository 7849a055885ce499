#include "Platform/UI/Layers/ImageBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Box widths whose three passes together approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxSizes(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) /
                                (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[static_cast<std::size_t>(i)] = i < m ? lower : upper;
    return sizes;
}

// One box pass over a line of `count` pixels (read `inStride` apart, written `outStride` apart), four
// channels each.
void boxLine(const std::uint32_t* in, std::uint32_t* out, int count, int inStride, int outStride, int radius) {
    if (radius <= 0) {
        for (int i = 0; i < count; ++i) out[i * outStride] = in[i * inStride];
        return;
    }
    const int window = 2 * radius + 1;
    std::array<long, 4> sum{};
    auto channel = [](std::uint32_t pixel, int c) { return static_cast<long>((pixel >> (8 * c)) & 0xff); };
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1) * inStride]; };
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[static_cast<std::size_t>(c)] += channel(at(i), c);
    for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= static_cast<std::uint32_t>((sum[static_cast<std::size_t>(c)] + window / 2) / window) << (8 * c);
        out[i * outStride] = pixel;
        const std::uint32_t leaving = at(i - radius), entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c)
            sum[static_cast<std::size_t>(c)] += channel(entering, c) - channel(leaving, c);
    }
}

}  // namespace

void blurImage(QImage& image, double radius) {
    if (radius <= 0.5 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width(), height = image.height();
    const auto sizes = boxSizes(radius / 2);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    for (const int size : sizes) {
        const int r = (size - 1) / 2;
        for (int y = 0; y < height; ++y) boxLine(pixels + y * stride, buffer.data() + y * width, width, 1, 1, r);
        for (int x = 0; x < width; ++x) boxLine(buffer.data() + x, pixels + x, height, width, stride, r);
    }
}

}  // namespace platform
