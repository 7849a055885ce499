#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow {

/// The colour spaces a Color can be in. The generic RGB and grey spaces hold sRGB-encoded (gamma) components.
enum class ColorSpace { genericRGB, genericGray, linearSRGB };

/// A colour: its space and its components (red, green, blue, alpha; or white, alpha for grey).
struct Color {
    ColorSpace space = ColorSpace::genericRGB;
    std::vector<double> components;
    bool operator==(const Color&) const = default;
};

/// Parses hex colour text: upper-cased, everything but 0-9 and A-F dropped; eight digits are RRGGBBAA; fewer than
/// six are repeated as a whole (ABC gives ABCABC) and only the first six kept, opaque. None when no digit is left.
std::optional<Color> colorFromHexString(std::string_view text);

/// Six upper-case hex digits (RRGGBB) from components: red, green, blue (alpha ignored), or white and alpha for
/// a grey colour. Components are clamped to 0...1 (NaN counts as 0); none for fewer than two components.
std::optional<std::string> hexString(const std::vector<float>& components);
/// The colour's own components printed as above, without any conversion.
std::optional<std::string> hexString(const Color& color);

/// The shared linear sRGB colour space.
ColorSpace linearSRGBColorSpace();
/// The colour in linear sRGB (the sRGB transfer curve undone, extended to values outside 0...1); none for a
/// colour whose components do not fit its space.
std::optional<Color> convertedToLinearSRGB(const Color& color);
/// Red, green, blue and alpha in linear sRGB as floats; none when the colour cannot be converted.
std::optional<std::array<float, 4>> linearSRGBComponents(const Color& color);

}  // namespace brenlow
