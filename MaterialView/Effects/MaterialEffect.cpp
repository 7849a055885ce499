/*
 * Builds the preset looks of materials, keeps them in a table shared by all threads, and picks the
 * style for a view's state. A preset is built on its first read and handed out as a copy. Colours
 * are stored as functions, so a style can hold a constant or a system colour looked up at each
 * use. Looks that an effect leaves out are derived from its active style when they are asked for.
 */
#include "MaterialView/Effects/MaterialEffect.hpp"

#include <array>
#include <mutex>

#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

QColor material::sRGBGray(double white, double alpha) { return QColor::fromRgbF(white, white, white, alpha); }

namespace {

using namespace material;

// "Calibrated" colours of the design are taken as sRGB here: the desktop has no other device-independent space.
QColor calibratedWhite(double white, double alpha) { return QColor::fromRgbF(white, white, white, alpha); }
// Wraps a constant, so a plain colour fits where a provider is expected.
MaterialColorProvider fixed(QColor color) {
    return [color] { return color; };
}
const QColor clear(0, 0, 0, 0);

// Brightness and bleed stay absent here, so a style made this way leaves the backdrop's values for
// both alone.
MaterialStyle style(QColor background, QColor tint, std::optional<QString> filter,
                    std::optional<double> saturation = std::nullopt, std::optional<double> blur = std::nullopt) {
    return {fixed(background), fixed(tint), std::move(filter), saturation, std::nullopt, blur, std::nullopt};
}

// The other looks stay absent, and resolvedStyle() falls back to the active one for them.
MaterialEffect simple(MaterialStyle active) {
    MaterialEffect effect;
    effect.active = std::move(active);
    return effect;
}

MaterialEffect build(MaterialEffect::Preset preset) {
    using P = MaterialEffect::Preset;
    switch (preset) {
    case P::subtle: return simple(style(calibratedWhite(1.0, 0.05), calibratedWhite(1.0, 0), std::nullopt));
    case P::frost: return simple(style(calibratedWhite(1.0, 0.3), calibratedWhite(0.94, 1), darkenBlendMode));
    case P::light: {
        MaterialEffect e = simple(style(sRGBGray(0.9647, 0.45), sRGBGray(0.9333, 0.5), darkenBlendMode, 1.8, 30));
        e.inactive = style(sRGBGray(0.92, 0.6), sRGBGray(0.9333, 0.7), darkenBlendMode, 1.2, 30);
        e.emphasized = style(sRGBGray(0.95, 0.55), sRGBGray(0.9, 0.6), darkenBlendMode, 2.2, 30);
        e.reducedTransparency = style(sRGBGray(0.8784, 1), clear, std::nullopt);
        e.increasedContrast = style(QColor::fromRgbF(0.8235, 0.8235, 0.8235, 1), clear, std::nullopt);
        e.rimColor = {clear, QColor::fromRgbF(1, 1, 1, 0.5)};
        return e;
    }
    case P::dark: {
        MaterialEffect e = simple(style(sRGBGray(0.2157, 0.45), sRGBGray(0.08627, 0.5), lightenBlendMode, 1.6, 30));
        e.inactive = style(sRGBGray(0.18, 0.6), sRGBGray(0.08627, 0.7), lightenBlendMode, 1.2, 30);
        e.emphasized = style(sRGBGray(0.24, 0.55), sRGBGray(0.1, 0.6), lightenBlendMode, 2.0, 30);
        e.reducedTransparency = style(sRGBGray(0.12, 1), clear, std::nullopt);
        e.increasedContrast = style(QColor::fromRgbF(0.09804, 0.09804, 0.09804, 1), clear, std::nullopt);
        e.rimColor = {QColor::fromRgbF(1, 1, 1, 0.2), QColor::fromRgbF(0, 0, 0, 0.8)};
        return e;
    }
    case P::frostThick: return simple(style(calibratedWhite(0.97, 0.7), calibratedWhite(0.94, 1), darkenBlendMode));
    case P::frostDense: return simple(style(calibratedWhite(0.97, 0.85), calibratedWhite(0.94, 1), darkenBlendMode));
    case P::frostGray: return simple(style(calibratedWhite(1.0, 0.4), calibratedWhite(0.84, 1), darkenBlendMode));
    case P::smoke: return simple(style(calibratedWhite(0.12, 0.45), calibratedWhite(0.16, 1), lightenBlendMode));
    case P::smokeThick: return simple(style(calibratedWhite(0.12, 0.8), calibratedWhite(0.01, 1), lightenBlendMode));
    case P::focus: {
        MaterialStyle s;
        // Resolved at each call and not when the preset is built, so the cached preset still
        // follows the system colour. Only the alpha is replaced.
        s.backgroundColor = [] {
            QColor c = platform::systemcolor::resolve(platform::SystemColor::keyboardFocusIndicator);
            c.setAlphaF(0.7f);
            return c;
        };
        s.tintColor = [] { return platform::systemcolor::resolve(platform::SystemColor::keyboardFocusIndicator); };
        s.tintFilter = destOverBlendMode;
        return simple(std::move(s));
    }
    }
    // Reached only by a value outside the enumerators; it gives the same look as subtle.
    return simple(style(calibratedWhite(1.0, 0.05), calibratedWhite(1.0, 0), std::nullopt));
}

// Must match the number of enumerators, because a preset's value is its index in the table: focus,
// the last one, is 9.
constexpr std::size_t presetCount = 10;

struct Presets {
    std::mutex mutex;
    std::array<std::optional<MaterialEffect>, presetCount> effects;
};
Presets& presets() {
    static Presets shared;
    return shared;
}

// Keeps the active background but forces its alpha to 1, and drops tint, filter and backdrop
// amounts: frost, white at 0.3, becomes solid white. The provider is captured, not its colour, so
// a dynamic background stays dynamic. An empty provider gives white.
MaterialStyle opaqueFallback(const MaterialStyle& active) {
    MaterialStyle s;
    s.backgroundColor = [background = active.backgroundColor] {
        QColor c = background ? background() : QColor(Qt::white);
        c.setAlphaF(1);
        return c;
    };
    s.tintColor = [] { return QColor(Qt::transparent); };
    return s;
}

// An active saturation of 1.5 becomes 1.8; an absent one counts as 1 and gives 1.2.
MaterialStyle emphasizedFallback(const MaterialStyle& active) {
    MaterialStyle s = active;
    s.saturationFactor = active.saturationFactor ? *active.saturationFactor * 1.2 : 1.2;
    return s;
}

}  // namespace

// The first condition that holds decides alone. An emphasized view that is also inactive gets the
// emphasized look, and with increased contrast on, neither of the two matters.
MaterialStyle MaterialEffect::resolvedStyle(bool isActive, bool isEmphasized, bool reduceTransparency,
                                            bool increaseContrast) const {
    if (increaseContrast) return increasedContrast ? *increasedContrast : opaqueFallback(active);
    if (reduceTransparency) return reducedTransparency ? *reducedTransparency : opaqueFallback(active);
    if (isEmphasized) return emphasized ? *emphasized : emphasizedFallback(active);
    if (!isActive) return inactive ? *inactive : active;
    return active;
}

MaterialEffect MaterialEffect::preset(Preset preset) {
    auto& shared = presets();
    std::lock_guard lock(shared.mutex);
    auto& slot = shared.effects[static_cast<std::size_t>(preset)];
    // Runs under the lock, so build() must not call preset() or setPreset(): the mutex is not
    // recursive and the thread would block itself.
    if (!slot) slot = build(preset);
    return *slot;
}

// Setting a preset before its first read means the built-in look is never built. Copies handed out
// earlier keep their old look.
void MaterialEffect::setPreset(Preset preset, MaterialEffect effect) {
    auto& shared = presets();
    std::lock_guard lock(shared.mutex);
    shared.effects[static_cast<std::size_t>(preset)] = std::move(effect);
}

}  // namespace brenlow
