/*
 * Wraps each kind of colour in one function from appearance to QColor, run afresh on every
 * resolve. The function is immutable and shared, so copies of a colour, and colours derived from
 * it, refer to the same one.
 */
#include "Platform/UI/Appearance/DynamicColor.hpp"

#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/Interpolation.hpp"

namespace platform {

DynamicColor::DynamicColor() : DynamicColor(QColor(Qt::transparent)) {}

DynamicColor::DynamicColor(const QColor& fixed)
    : provider_(std::make_shared<const std::function<QColor(const Appearance&)>>(
          [fixed](const Appearance&) { return fixed; })) {}

DynamicColor::DynamicColor(SystemColor named)
    : provider_(std::make_shared<const std::function<QColor(const Appearance&)>>(
          [named](const Appearance& appearance) { return systemcolor::resolve(named, appearance); })) {}

DynamicColor::DynamicColor(PaletteColor named)
    : provider_(std::make_shared<const std::function<QColor(const Appearance&)>>(
          [named](const Appearance& appearance) { return palettecolor::resolve(named, appearance); })) {}

// The provider must not be empty: that goes unnoticed here, but resolve would then throw
// std::bad_function_call.
DynamicColor::DynamicColor(std::function<QColor(const Appearance&)> provider)
    : provider_(std::make_shared<const std::function<QColor(const Appearance&)>>(std::move(provider))) {}

QColor DynamicColor::resolve(const Appearance& appearance) const { return (*provider_)(appearance); }

QColor DynamicColor::resolve() const { return resolve(Appearance::current()); }

// Replaces the alpha, never multiplies it: a colour with alpha 36 of 255 given 0.5 comes out half
// opaque, not at 18. The range is 0 to 1.
DynamicColor DynamicColor::withAlpha(double alpha) const {
    // Captures the shared pointer, not this, so the result may outlive the colour it was made
    // from.
    auto provider = provider_;
    return DynamicColor([provider, alpha](const Appearance& appearance) {
        QColor color = (*provider)(appearance);
        color.setAlphaF(static_cast<float>(alpha));
        return color;
    });
}

DynamicColor DynamicColor::blended(double fraction, const DynamicColor& other) const {
    auto a = provider_, b = other.provider_;
    return DynamicColor([a, b, fraction](const Appearance& appearance) {
        return interpolate((*a)(appearance), (*b)(appearance), fraction);
    });
}

}  // namespace platform
