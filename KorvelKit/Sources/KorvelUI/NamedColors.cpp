/*
 * Computes shared colours from system colours for a given appearance. The plain functions resolve
 * one or two system colours through system() and then blend, brighten or fade them, with
 * isPlainDark() and isVibrantDark() choosing between variants. The dynamic functions at the end
 * wrap those same functions, so both forms follow one recipe.
 */
#include "KorvelUI/NamedColors.hpp"

#include "KorvelUI/ViewGeometry.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace korvel::NamedColors {
namespace {

using platform::SystemColor;

QColor system(SystemColor color, const platform::Appearance& appearance) {
    return platform::systemcolor::resolve(color, appearance);
}

QColor blend(const QColor& from, const QColor& to, double fraction) { return platform::interpolate(from, to, fraction); }

// Replaces the alpha rather than multiplying it, so whatever transparency the colour came with is
// lost. The colour is taken by value and the caller's stays as it was.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The float division matters: 1 / 3 in integers would be 0 and give black instead of a grey of
// about 85 in 255.
const QColor kDarkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

// Takes only functions of the appearance alone. A colour with a further argument, such as
// highlight(), needs a function that fixes it, as accentHighlight() does.
platform::DynamicColor dynamic(QColor (*resolve)(const platform::Appearance&)) {
    return platform::DynamicColor(std::function<QColor(const platform::Appearance&)>(resolve));
}

}  // namespace

bool isPlainDark(const platform::Appearance& appearance) { return appearance.dark && !appearance.vibrant; }
bool isVibrantDark(const platform::Appearance& appearance) { return appearance.dark && appearance.vibrant; }

QColor statusLabel(const platform::Appearance& appearance) {
    // Tests for vibrant dark, unlike the other colours here, so a plain dark appearance mixes with
    // black just as a light one does.
    return blend(system(SystemColor::label, appearance), isVibrantDark(appearance) ? QColor(Qt::white) : QColor(Qt::black),
                 0.5);
}

QColor highlight(SystemColor color, const platform::Appearance& appearance) {
    // The qualification is needed: inside this namespace the bare name finds the function being
    // defined, which hides the outer one.
    return korvel::highlight(system(color, appearance), isPlainDark(appearance));
}

QColor accentHighlight(const platform::Appearance& appearance) { return highlight(SystemColor::controlAccent, appearance); }

QColor redHighlight(const platform::Appearance& appearance) { return highlight(SystemColor::systemRed, appearance); }

QColor accentShade(const platform::Appearance& appearance) {
    // The same shifts apply in every appearance; only the accent they start from varies.
    return adjusted(system(SystemColor::controlAccent, appearance), 0, 0.2, -0.025);
}

QColor secondaryLabelBlend(const platform::Appearance& appearance) {
    return blend(system(SystemColor::label, appearance), system(SystemColor::secondaryLabel, appearance), 0.5);
}

QColor subtleFill(const platform::Appearance& appearance) {
    return isPlainDark(appearance) ? withAlpha(Qt::white, 0.08) : withAlpha(kDarkGray, 0.11);
}

QColor strongFill(const platform::Appearance& appearance) {
    // Both variants have the same alpha here and differ in colour alone, while subtleFill() varies
    // both.
    return isPlainDark(appearance) ? withAlpha(Qt::white, 0.15) : withAlpha(kDarkGray, 0.15);
}

QColor selectionHighlight(const platform::Appearance& appearance) {
    // The alpha is set after the blend, so the 0.8 holds whatever the alphas of the two system
    // colours are.
    return withAlpha(blend(system(SystemColor::unemphasizedSelectedTextBackground, appearance),
                           system(SystemColor::controlAccent, appearance), 0.05),
                     0.8);
}

QColor hoverBackground(const platform::Appearance& appearance) {
    return blend(system(SystemColor::alternatingContentBackground, appearance), selectionHighlight(appearance),
                 isPlainDark(appearance) ? 0.0 : 0.3);
}

// These pass the function and not a finished colour, so each resolve works from the appearance it
// is given.
platform::DynamicColor dynamicStatusLabel() { return dynamic(&statusLabel); }
platform::DynamicColor dynamicAccentHighlight() { return dynamic(&accentHighlight); }
platform::DynamicColor dynamicRedHighlight() { return dynamic(&redHighlight); }
platform::DynamicColor dynamicAccentShade() { return dynamic(&accentShade); }
platform::DynamicColor dynamicSecondaryLabelBlend() { return dynamic(&secondaryLabelBlend); }
platform::DynamicColor dynamicSubtleFill() { return dynamic(&subtleFill); }
platform::DynamicColor dynamicStrongFill() { return dynamic(&strongFill); }
platform::DynamicColor dynamicSelectionHighlight() { return dynamic(&selectionHighlight); }
platform::DynamicColor dynamicHoverBackground() { return dynamic(&hoverBackground); }

}  // namespace korvel::NamedColors
