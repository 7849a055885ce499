/*
 * Recolours and blurs an image in place to serve as a material's backdrop. filterBackdrop runs the
 * colour matrix twice, for saturation and for brightness, with the blur between the two passes. It
 * does not bound the blur radius, so a caller passes it through paintedBlurRadius first.
 */
#include "MaterialView/View/BackdropFilter.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Layers/ImageBlur.hpp"

namespace brenlow {

namespace {

void applyColorMatrix(QImage& image, double saturation, double brightness) {
    if (saturation == 1 && brightness == 0) return;
    // Rec. 709 luminance weights keep the brightness of a colour while its saturation changes.
    constexpr double wr = 0.2126, wg = 0.7152, wb = 0.0722;
    const double s = saturation;
    // Each row sums to 1, so greys pass unchanged. With s = 0 each row is just the three weights:
    // opaque red (255, 0, 0) gives 0.2126 * 255, rounded to 54, in each channel.
    const double m[3][3] = {
        {wr + (1 - wr) * s, wg - wg * s, wb - wb * s},
        {wr - wr * s, wg + (1 - wg) * s, wb - wb * s},
        {wr - wr * s, wg - wg * s, wb + (1 - wb) * s},
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // The division by alpha below needs a non-zero alpha.
            if (a == 0) continue;
            // Work on straight colour; brightness scales with coverage once premultiplied again.
            const double r = qRed(p) * 255.0 / a, g = qGreen(p) * 255.0 / a, b = qBlue(p) * 255.0 / a;
            const double add = brightness * 255.0;
            auto channel = [&](int row) {
                const double v = m[row][0] * r + m[row][1] * g + m[row][2] * b + add;
                // Clamping before scaling by alpha keeps a channel from exceeding alpha, as
                // premultiplied pixels require.
                return std::clamp(v, 0.0, 255.0) * a / 255.0;
            };
            line[x] = qRgba(static_cast<int>(std::lround(channel(0))), static_cast<int>(std::lround(channel(1))),
                            static_cast<int>(std::lround(channel(2))), a);
        }
    }
}

}  // namespace

double paintedBlurRadius(double radius) {
    // std::clamp would hand a NaN straight back.
    if (std::isnan(radius)) return 0;
    return std::clamp(radius, 0.0, maximumBackdropBlurRadius);
}

void filterBackdrop(QImage& image, double saturation, double blurRadius, double brightness) {
    if (image.isNull()) return;
    // The colour matrix reads scan lines as 32-bit premultiplied pixels.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    applyColorMatrix(image, saturation, 0);
    if (blurRadius > 0) platform::blurImage(image, blurRadius);
    applyColorMatrix(image, 1, brightness);
}

}  // namespace brenlow
