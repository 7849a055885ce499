/*
 * Turns hex text into colours and back, and converts colours to linear sRGB. Parsing yields
 * generic RGB with four components; printing reads the components as they stand. Conversion first
 * checks that the number of components fits the colour space, and the float version builds on it,
 * so a misfit gives none in both.
 */
#include "BrenlowFoundation/Hex/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace brenlow {

std::optional<Color> colorFromHexString(std::string_view text) {
    std::string digits;
    for (char c : text) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) digits += upper;
    }
    if (digits.empty()) return std::nullopt;
    if (digits.size() != 8) {
        if (digits.size() <= 5) {
            // Rounds 6 / size up, so the repeated text has at least six digits: "ABCD" is taken
            // twice and cut to "ABCDAB".
            const std::size_t times = (6 + digits.size() - 1) / digits.size();
            std::string repeated;
            for (std::size_t i = 0; i < times; ++i) repeated += digits;
            digits = repeated;
        }
        digits = digits.substr(0, 6) + "FF";
    }
    // There are exactly eight hex digits here, so the parse cannot fail and the value fits 32
    // bits. Red is the top byte: "FF8000FF" gives 1, 128/255, 0 and 1.
    const auto value = static_cast<std::uint32_t>(std::stoull(digits, nullptr, 16));
    auto channel = [&](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    return Color{ColorSpace::genericRGB, {channel(24), channel(16), channel(8), channel(0)}};
}

std::optional<std::string> hexString(const std::vector<float>& components) {
    if (components.size() < 2) return std::nullopt;
    auto byte = [](float component) {
        // NaN is caught first because clamp would let it through and lroundf has no defined result
        // for it.
        const float clamped = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
        return std::lroundf(clamped * 255.0f);
    };
    // Two components mean white and alpha, so white fills all three channels: {0.5, 1} rounds
    // 127.5 up to 128 and prints "808080".
    const bool grey = components.size() < 3;
    const long red = byte(components[0]);
    const long green = grey ? red : byte(components[1]);
    const long blue = grey ? red : byte(components[2]);
    char text[16];
    std::snprintf(text, sizeof text, "%02lX%02lX%02lX", red, green, blue);
    return std::string(text);
}

std::optional<std::string> hexString(const Color& color) {
    if (color.components.empty()) return std::nullopt;
    std::vector<float> components(color.components.begin(), color.components.end());
    // Cut to two so that a grey colour holding extra components is still printed as grey, not read
    // as red, green and blue.
    if (color.space == ColorSpace::genericGray) components.resize(std::min<std::size_t>(components.size(), 2));
    return hexString(components);
}

ColorSpace linearSRGBColorSpace() { return ColorSpace::linearSRGB; }

namespace {
double toLinear(double encoded) {
    // The curve is applied to the magnitude and the sign put back, since pow of a negative base
    // with exponent 2.4 is NaN: 0.5 gives about 0.214, -0.5 about -0.214.
    const double magnitude = std::fabs(encoded);
    const double linear = magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(linear, encoded);
}
}  // namespace

std::optional<Color> convertedToLinearSRGB(const Color& color) {
    const auto& c = color.components;
    switch (color.space) {
    case ColorSpace::linearSRGB:
        if (c.size() != 4) return std::nullopt;
        return color;
    case ColorSpace::genericRGB:
        if (c.size() != 4) return std::nullopt;
        // Alpha is not gamma-encoded, so it is carried over unchanged.
        return Color{ColorSpace::linearSRGB, {toLinear(c[0]), toLinear(c[1]), toLinear(c[2]), c[3]}};
    case ColorSpace::genericGray: {
        if (c.size() != 2) return std::nullopt;
        const double white = toLinear(c[0]);
        return Color{ColorSpace::linearSRGB, {white, white, white, c[1]}};
    }
    }
    return std::nullopt;
}

std::optional<std::array<float, 4>> linearSRGBComponents(const Color& color) {
    const auto converted = convertedToLinearSRGB(color);
    if (!converted || converted->components.size() != 4) return std::nullopt;
    const auto& c = converted->components;
    return std::array<float, 4>{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                                static_cast<float>(c[3])};
}

}  // namespace brenlow
