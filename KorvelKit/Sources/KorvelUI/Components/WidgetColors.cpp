/*
 * Resolves the colours of the widget components for a given appearance, with nothing cached, so a
 * changed appearance takes effect at the next call. Panel and status colours are passed on from
 * the shared named colours, while the battery levels choose among system colours by threshold. A
 * level function is handed to the gradient builder as a pointer, which lets charge and health
 * share the same gradient rule.
 */
#include "KorvelUI/Components/WidgetColors.hpp"

#include "KorvelUI/NamedColors.hpp"
#include "KorvelUI/ViewGeometry.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace korvel::WidgetColors {
namespace {

QColor blend(const QColor& a, const QColor& b, double fraction) { return platform::interpolate(a, b, fraction); }

QColor system(platform::SystemColor color, const platform::Appearance& appearance) {
    return platform::systemcolor::resolve(color, appearance);
}

// The system colours used here have no step between yellow and green, so it is mixed half and
// half.
QColor yellowGreen(const platform::Appearance& appearance) {
    return blend(system(platform::SystemColor::systemYellow, appearance),
                 system(platform::SystemColor::systemGreen, appearance), 0.5);
}

}  // namespace

// The panel colours are the shared named colours (one rule for what counts as dark).
QColor panelTrack(const platform::Appearance& appearance) { return NamedColors::subtleFill(appearance); }

QColor panelTrackBorder(const platform::Appearance& appearance) { return NamedColors::strongFill(appearance); }

QColor accentGradientStart(const platform::Appearance& appearance) { return NamedColors::accentHighlight(appearance); }

QColor accentGradientEnd(const platform::Appearance& appearance) { return NamedColors::accentShade(appearance); }

QColor statusForeground(const platform::Appearance& appearance) { return NamedColors::statusLabel(appearance); }

std::vector<QColor> defaultBarGradient(const platform::Appearance& appearance) {
    return {accentGradientStart(appearance), accentGradientEnd(appearance)};
}

// Each threshold belongs to the level above it: exactly 0.15 is orange, and 0.75 is already green.
// Values outside 0 to 1 need no clamping, since the first and last levels are open-ended.
QColor batteryChargeColor(float f, const platform::Appearance& appearance) {
    using C = platform::SystemColor;
    if (f < 0.15f) return system(C::systemRed, appearance);
    if (f < 0.35f) return system(C::systemOrange, appearance);
    if (f < 0.55f) return system(C::systemYellow, appearance);
    if (f < 0.75f) return yellowGreen(appearance);
    return system(C::systemGreen, appearance);
}

// The thresholds lie higher than those for charge: 0.6 is orange here but yellow-green there.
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
    // A null level function is treated like a missing fraction.
    if (!fraction || !color) return std::nullopt;
    const QColor end = color(*fraction, appearance);
    // The lightening grows with the level: at a fraction of 0.5 it is 0.2 on a plain dark
    // appearance and 0.05 otherwise, and at 0 there is none.
    const double brighten = (NamedColors::isPlainDark(appearance) ? 0.4 : 0.1) * static_cast<double>(*fraction);
    return std::vector<QColor>{adjusted(end, 0, 0, brighten), end};
}

}  // namespace korvel::WidgetColors
