#include "KorvelUI/Components/WidgetColors.hpp"

#include "BrenlowCore/Color/ColorHelpers.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::WidgetColors {
namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

const QColor kDarkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

QColor blend(const QColor& a, const QColor& b, double fraction) {
    const auto mix = [fraction](float x, float y) { return static_cast<float>(x + (y - x) * fraction); };
    const QColor ra = a.toRgb(), rb = b.toRgb();
    return QColor::fromRgbF(mix(ra.redF(), rb.redF()), mix(ra.greenF(), rb.greenF()), mix(ra.blueF(), rb.blueF()),
                            mix(ra.alphaF(), rb.alphaF()));
}

QColor system(platform::SystemColor color, const platform::Appearance& appearance) {
    return platform::systemcolor::resolve(color, appearance);
}

QColor yellowGreen(const platform::Appearance& appearance) {
    return blend(system(platform::SystemColor::systemYellow, appearance),
                 system(platform::SystemColor::systemGreen, appearance), 0.5);
}

}  // namespace

QColor panelTrack(const platform::Appearance& appearance) {
    return appearance.dark ? withAlpha(Qt::white, 0.08) : withAlpha(kDarkGray, 0.11);
}

QColor panelTrackBorder(const platform::Appearance& appearance) {
    return appearance.dark ? withAlpha(Qt::white, 0.15) : withAlpha(kDarkGray, 0.15);
}

QColor accentGradientStart(const platform::Appearance& appearance) {
    return brenlow::adjusted(appearance.accent, 0, 0, appearance.dark ? 0.6 : 0.1);
}

QColor accentGradientEnd(const platform::Appearance& appearance) {
    return brenlow::adjusted(appearance.accent, 0, 0.2, -0.025);
}

QColor statusForeground(const platform::Appearance& appearance) {
    const QColor label = system(platform::SystemColor::label, appearance);
    return blend(label, appearance.dark && appearance.vibrant ? QColor(Qt::white) : QColor(Qt::black), 0.5);
}

std::vector<QColor> defaultBarGradient(const platform::Appearance& appearance) {
    return {accentGradientStart(appearance), accentGradientEnd(appearance)};
}

QColor batteryChargeColor(float f, const platform::Appearance& appearance) {
    using C = platform::SystemColor;
    if (f < 0.15f) return system(C::systemRed, appearance);
    if (f < 0.35f) return system(C::systemOrange, appearance);
    if (f < 0.55f) return system(C::systemYellow, appearance);
    if (f < 0.75f) return yellowGreen(appearance);
    return system(C::systemGreen, appearance);
}

QColor batteryHealthColor(float f, const platform::Appearance& appearance) {
    using C = platform::SystemColor;
    if (f < 0.5f) return system(C::systemRed, appearance);
    if (f < 0.65f) return system(C::systemOrange, appearance);
    if (f < 0.8f) return system(C::systemYellow, appearance);
    if (f < 0.9f) return yellowGreen(appearance);
    return system(C::systemGreen, appearance);
}

std::optional<std::vector<QColor>> batteryLevelGradient(LevelColor color, std::optional<float> fraction,
                                                        const platform::Appearance& appearance) {
    if (!fraction || !color) return std::nullopt;
    const QColor end = color(*fraction, appearance);
    const double brighten = (appearance.dark ? 0.4 : 0.1) * static_cast<double>(*fraction);
    return std::vector<QColor>{brenlow::adjusted(end, 0, 0, brighten), end};
}

}  // namespace korvel::WidgetColors
