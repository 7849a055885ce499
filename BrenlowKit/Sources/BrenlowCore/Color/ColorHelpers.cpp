/*
 * Reads colours as hue, saturation and brightness, changes those values and builds new colours
 * from them. The functions that shift a colour first map it from sRGB to Display P3 and work on
 * the mapped components, while the capping functions work on the components as they stand. Both
 * ways end in one builder that clamps its inputs, so callers may add offsets freely. Apart from a
 * conversion table built once, no state is kept here.
 */
#include "BrenlowCore/Color/ColorHelpers.hpp"

#include <algorithm>
#include <cmath>

#include <QColorSpace>
#include <QColorTransform>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace brenlow {

namespace {

std::optional<QColor> toDisplayP3(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    // Built on the first call and reused, since the two colour spaces do not change.
    static const QColorTransform transform =
        QColorSpace(QColorSpace::SRgb).transformationToColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return transform.map(color.toRgb());
}

QColor fromHSBA(double hue, double saturation, double brightness, double alpha) {
    return QColor::fromHsvF(static_cast<float>(std::clamp(hue, 0.0, 1.0)),
                            static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(brightness, 0.0, 1.0)),
                            static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

// The adjustment of a colour whose components are already Display P3 (a QColor does not carry its colour
// space, so converting twice would shift it twice).
QColor adjustedP3(const QColor& p3, double hueOffset, double saturationOffset, double brightnessOffset) {
    float h = 0, s = 0, v = 0, a = 0;
    p3.toHsv().getHsvF(&h, &s, &v, &a);
    // Qt gives a colour without a hue, such as a grey, the hue −1; it is read as 0 so that the
    // offset starts from a real position on the circle. The hue must be folded before `fromHSBA`,
    // whose clamp would turn 1.15 into 1 instead of 0.15.
    return fromHSBA(foldedHue((h < 0 ? 0.0 : h) + hueOffset), s + saturationOffset, v + brightnessOffset, a);
}

}  // namespace

bool isDarkMode() { return platform::AppearanceService::shared().isDark(); }

bool isDark(const platform::Appearance& appearance) { return appearance.dark; }

HSBA hsba(const QColor& color) {
    float h = 0, s = 0, v = 0, a = 0;
    color.toHsv().getHsvF(&h, &s, &v, &a);
    return HSBA{h < 0 ? 0.0 : h, s, v, a};
}

std::optional<std::array<float, 4>> linearSRGBComponents(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    const QColor rgb = color.toRgb();
    auto linear = [](double c) {
        // The sRGB transfer curve: a straight line near black, a power curve above it. A component
        // of 0.5 becomes about 0.214. Alpha is not encoded this way and is passed on unchanged
        // below.
        return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    };
    return std::array<float, 4>{linear(rgb.redF()), linear(rgb.greenF()), linear(rgb.blueF()),
                                static_cast<float>(rgb.alphaF())};
}

double foldedHue(double hue) {
    // Both ends are kept as they are: a hue of exactly 1 stays 1, where the subtraction below
    // would make it 0.
    if (hue >= 0 && hue <= 1) return hue;
    return hue - std::floor(hue);
}

QColor adjusted(const QColor& color, double hueOffset, double saturationOffset, double brightnessOffset) {
    const auto p3 = toDisplayP3(color);
    if (!p3) return QColor(Qt::black);
    return adjustedP3(*p3, hueOffset, saturationOffset, brightnessOffset);
}

std::vector<QColor> brightnessSteps(const QColor& color, int count) {
    if (count <= 0) return {};
    const auto p3 = toDisplayP3(color);
    if (!p3) return std::vector<QColor>(static_cast<std::size_t>(count), color);
    const int half = static_cast<int>(std::floor(static_cast<float>(count) * 0.5f));
    std::vector<QColor> steps;
    // A count of 5 gives k from −2 to 2; a count of 4 gives −2 to 1, one more step below the
    // colour than above it. The brightness offset of 1 lifts any colour to the clamp at full
    // brightness. With a hue of 0.1, k = −2 gives −0.2, which folds to 0.8.
    for (int k = -half; k < count - half; ++k) steps.push_back(adjustedP3(*p3, k * 0.15, 0, 1));
    return steps;
}

QColor sRGBGray(double white, double alpha) {
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white),
                            static_cast<float>(alpha));
}

QColor cappingSaturationAndBrightness(const QColor& color, double saturationCap, double brightnessCap) {
    const HSBA c = hsba(color);
    return fromHSBA(c.hue, std::min(c.saturation, saturationCap), std::min(c.brightness, brightnessCap), 1);
}

QColor cappingSaturationRaisingBrightness(const QColor& color, double saturationCap, double brightnessFloor) {
    const HSBA c = hsba(color);
    // Saturation 0.9 and brightness 0.4 with a cap of 0.5 and a floor of 0.7 become 0.5 and 0.7;
    // the source's alpha is dropped.
    return fromHSBA(c.hue, std::min(c.saturation, saturationCap), std::max(c.brightness, brightnessFloor), 1);
}

}  // namespace brenlow
