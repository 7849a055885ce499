/*
 * Computes a concrete colour for a name from the appearance's dark flag, contrast flag and accent.
 * Window, base and text colours come from the application's palette when its brightness matches
 * the appearance, and from fixed values otherwise; the rest are constants or derived from the ink,
 * the accent and the base colour. No result is cached here, so a call reflects the appearance
 * passed in and the palette of that moment.
 */
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace platform::systemcolor {

namespace {

// Channels run from 0 to 255 but alpha from 0 to 1: rgba(150, 150, 150, 0.9) is a mid grey at 90 %
// opacity.
QColor rgba(int r, int g, int b, double a = 1) {
    return QColor::fromRgbF(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0),
                            static_cast<float>(b / 255.0), static_cast<float>(a));
}

// Replaces the alpha instead of scaling it, so any translucency the colour already had is lost.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor mix(const QColor& a, const QColor& b, double fraction) { return interpolate(a, b, fraction); }

// The named hues, a little brighter in the dark appearance so they keep their contrast on dark surfaces.
QColor hue(SystemColor color, bool dark) {
    switch (color) {
    case SystemColor::systemRed: return dark ? rgba(255, 76, 70) : rgba(232, 59, 52);
    case SystemColor::systemOrange: return dark ? rgba(255, 162, 36) : rgba(246, 144, 20);
    case SystemColor::systemYellow: return dark ? rgba(255, 216, 38) : rgba(250, 199, 22);
    case SystemColor::systemGreen: return dark ? rgba(52, 212, 92) : rgba(46, 190, 82);
    case SystemColor::systemMint: return dark ? rgba(102, 222, 210) : rgba(0, 196, 186);
    case SystemColor::systemTeal: return dark ? rgba(72, 196, 212) : rgba(44, 170, 192);
    case SystemColor::systemCyan: return dark ? rgba(98, 206, 255) : rgba(58, 176, 232);
    case SystemColor::systemBlue: return dark ? rgba(24, 136, 255) : rgba(12, 120, 246);
    case SystemColor::systemIndigo: return dark ? rgba(102, 96, 236) : rgba(90, 84, 212);
    case SystemColor::systemPurple: return dark ? rgba(190, 96, 240) : rgba(170, 80, 214);
    case SystemColor::systemPink: return dark ? rgba(255, 56, 96) : rgba(244, 44, 86);
    case SystemColor::systemBrown: return dark ? rgba(176, 146, 110) : rgba(164, 130, 96);
    case SystemColor::systemGray: return dark ? rgba(150, 150, 156) : rgba(140, 140, 146);
    // An invalid colour marks a name that is not a hue. resolve handles those in its own cases, so
    // a new enumerator without a case there would end up here.
    default: return {};
    }
}

// The palette is trusted only when it agrees with the appearance: a light palette under a dark desktop
// preference (Qt 6.4 does not follow the preference everywhere) would give dark text on a dark window.
std::optional<QPalette> agreeingPalette(const Appearance& appearance) {
    // The palette belongs to a GUI application; with only a QCoreApplication, or no application
    // object at all, the fixed colours are used.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QPalette palette = QGuiApplication::palette();
    // Lightness runs from 0 to 255: a window of (40, 40, 42) has 41 and counts as dark, one of
    // (236, 236, 236) has 236 and counts as light.
    const bool paletteDark = palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
    if (paletteDark != appearance.dark) return std::nullopt;
    return palette;
}

}  // namespace

QColor resolve(SystemColor color, const Appearance& appearance) {
    const bool dark = appearance.dark;
    const bool contrast = appearance.highContrast;
    // The ink is white on dark and black on light. Most text colours are this ink at a lower
    // alpha, so they blend with whatever lies beneath, and high contrast raises the alpha, for
    // example from 0.1 to 0.5 for the separator.
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    // An invalid accent means that none is known; a fixed blue takes its place.
    const QColor accent = appearance.accent.isValid() ? appearance.accent : rgba(0, 122, 255);
    const auto palette = agreeingPalette(appearance);
    // Reads the Active group, the one the brightness check used, so these colours do not change
    // when a window loses focus.
    auto role = [&](QPalette::ColorRole r, QColor fallback) {
        return palette ? palette->color(QPalette::Active, r) : fallback;
    };
    const QColor windowColor = role(QPalette::Window, dark ? rgba(40, 40, 42) : rgba(236, 236, 236));
    const QColor baseColor = role(QPalette::Base, dark ? rgba(30, 30, 30) : rgba(255, 255, 255));
    const QColor unemphasized = dark ? rgba(70, 70, 72) : rgba(220, 220, 222);

    switch (color) {
    case SystemColor::label: return withAlpha(ink, contrast ? 1.0 : 0.85);
    case SystemColor::secondaryLabel: return withAlpha(ink, contrast ? 0.75 : (dark ? 0.55 : 0.5));
    case SystemColor::tertiaryLabel: return withAlpha(ink, contrast ? 0.55 : 0.26);
    case SystemColor::quaternaryLabel: return withAlpha(ink, contrast ? 0.35 : 0.1);
    case SystemColor::text: return role(QPalette::Text, ink);
    case SystemColor::placeholderText: return withAlpha(ink, contrast ? 0.55 : 0.25);
    case SystemColor::selectedText: return ink;
    case SystemColor::textBackground: return baseColor;
    case SystemColor::selectedTextBackground: return mix(accent, baseColor, dark ? 0.45 : 0.65);
    case SystemColor::keyboardFocusIndicator: return withAlpha(accent, 0.5);
    case SystemColor::unemphasizedSelectedText: return ink;
    case SystemColor::unemphasizedSelectedTextBackground: return unemphasized;
    case SystemColor::link: return dark ? mix(accent, Qt::white, 0.25) : accent;
    case SystemColor::separator: return withAlpha(ink, contrast ? 0.5 : 0.1);
    case SystemColor::selectedContentBackground: return accent;
    case SystemColor::unemphasizedSelectedContentBackground: return unemphasized;
    case SystemColor::selectedMenuItemText: return QColor(Qt::white);
    case SystemColor::grid: return dark ? rgba(26, 26, 26) : rgba(230, 230, 230);
    case SystemColor::headerText: return withAlpha(ink, 0.85);
    case SystemColor::control: return dark ? withAlpha(QColor(Qt::white), 0.25) : QColor(Qt::white);
    case SystemColor::controlBackground: return baseColor;
    case SystemColor::controlText: return withAlpha(ink, contrast ? 1.0 : 0.85);
    case SystemColor::disabledControlText: return withAlpha(ink, contrast ? 0.5 : 0.25);
    case SystemColor::selectedControl: return mix(accent, baseColor, dark ? 0.4 : 0.6);
    case SystemColor::selectedControlText: return withAlpha(ink, 0.85);
    case SystemColor::alternateSelectedControlText: return QColor(Qt::white);
    case SystemColor::alternatingContentBackground: return dark ? withAlpha(QColor(Qt::white), 0.05) : rgba(244, 245, 245);
    case SystemColor::windowBackground: return windowColor;
    case SystemColor::windowFrameText: return withAlpha(ink, 0.85);
    case SystemColor::underPageBackground: return dark ? rgba(30, 30, 30) : rgba(150, 150, 150, 0.9);
    case SystemColor::findHighlight: return rgba(255, 230, 0);
    case SystemColor::highlight: return dark ? rgba(180, 180, 180) : QColor(Qt::white);
    case SystemColor::shadow: return QColor(Qt::black);
    case SystemColor::controlAccent: return accent;
    case SystemColor::systemFill: return withAlpha(ink, dark ? 0.1 : 0.1);
    case SystemColor::secondarySystemFill: return withAlpha(ink, 0.08);
    case SystemColor::tertiarySystemFill: return withAlpha(ink, 0.05);
    case SystemColor::quaternarySystemFill: return withAlpha(ink, 0.03);
    default: {
        QColor named = hue(color, dark);
        // Moves a hue away from its background by 15 % of its HSV value: the dark grey's 156
        // becomes about 179, the light grey's 146 about 127. Where the value is already full, as
        // in the dark red, lighter() reduces the saturation instead.
        return contrast ? (dark ? named.lighter(115) : named.darker(115)) : named;
    }
    }
}

// Asks for the current appearance on every call, so a colour kept by the caller does not follow a
// later change.
QColor resolve(SystemColor color) { return resolve(color, Appearance::current()); }

}  // namespace platform::systemcolor
