#include "Platform/UI/Layers/ImageBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Divides by a box's width as (n * factor) >> 32, the factor 2^32 / width rounded up: the same quotient as n / width
// for every n a box of that width sums to (n < 256 * width) while the width is at most `exactWidths` (the factor's
// excess, below width / 2^32, times n stays below one). A division for each channel of each pixel was most of a
// blur's time.
constexpr int exactWidths = 4096;

struct Divider {
    int width;
    std::uint64_t factor;
    explicit Divider(int w) : width(w), factor(((std::uint64_t{1} << 32) + static_cast<std::uint64_t>(w) - 1) / static_cast<std::uint64_t>(w)) {}
    std::uint32_t operator()(std::uint32_t n) const {
        return width <= exactWidths ? static_cast<std::uint32_t>((n * factor) >> 32) : n / static_cast<std::uint32_t>(width);
    }
};

// One box pass over a line of `count` pixels (read `inStride` apart, written `outStride` apart), four channels each,
// the line's ends repeated beyond it; `AlphaOnly`: the colour channels are clear in every pixel and stay so. The
// channels' sums are kept apart in registers, and only the ends of the line look up a clamped place.
template <bool AlphaOnly>
void boxLine(const std::uint32_t* in, std::uint32_t* out, int count, int inStride, int outStride, int radius) {
    if (radius <= 0) {
        for (int i = 0; i < count; ++i) out[i * outStride] = in[i * inStride];
        return;
    }
    const int window = 2 * radius + 1;
    const Divider divide(window);
    const auto half = static_cast<std::uint32_t>(window / 2);
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const auto add = [&](std::uint32_t p) {
        s3 += p >> 24;
        if constexpr (!AlphaOnly) s0 += p & 0xffu, s1 += (p >> 8) & 0xffu, s2 += (p >> 16) & 0xffu;
    };
    const auto take = [&](std::uint32_t p) {
        s3 -= p >> 24;
        if constexpr (!AlphaOnly) s0 -= p & 0xffu, s1 -= (p >> 8) & 0xffu, s2 -= (p >> 16) & 0xffu;
    };
    const auto value = [&] {
        std::uint32_t pixel = divide(s3 + half) << 24;
        if constexpr (!AlphaOnly) pixel |= divide(s0 + half) | divide(s1 + half) << 8 | divide(s2 + half) << 16;
        return pixel;
    };
    const auto at = [&](int i) { return in[std::clamp(i, 0, count - 1) * inStride]; };
    for (int i = -radius; i <= radius; ++i) add(at(i));
    // Where the box's next pixel and the one it leaves both lie within the line, they are read as they are.
    const int from = std::min(count, radius), to = std::max(from, count - radius - 1);
    int i = 0;
    for (; i < from; ++i) {
        out[i * outStride] = value();
        add(at(i + radius + 1));
        take(at(i - radius));
    }
    for (; i < to; ++i) {
        out[i * outStride] = value();
        add(in[(i + radius + 1) * inStride]);
        take(in[(i - radius) * inStride]);
    }
    for (; i < count; ++i) {
        out[i * outStride] = value();
        add(at(i + radius + 1));
        take(at(i - radius));
    }
}

}  // namespace

void blurImage(QImage& image, double radius) {
    if (radius <= 0.5 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width(), height = image.height();
    const auto sizes = boxSizes(radius / 2);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    // Channels clear in every pixel stay clear through every pass: a picture all clear is left as it is, and a
    // shadow's colour channels (all black) are not summed at all.
    std::uint32_t used = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) used |= pixels[y * stride + x];
    if (used == 0) return;
    const auto line = (used & 0xffffffu) == 0 ? &boxLine<true> : &boxLine<false>;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
    for (const int size : sizes) {
        const int r = (size - 1) / 2;
        for (int y = 0; y < height; ++y) line(pixels + y * stride, buffer.data() + y * width, width, 1, 1, r);
        for (int x = 0; x < width; ++x) line(buffer.data() + x, pixels + x, height, width, stride, r);
    }
}

}  // namespace platform
