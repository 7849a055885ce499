#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QColor>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace brenlow {

/// Hue, saturation, brightness and alpha, each 0...1 (the hue of a grey is 0).
struct HSBA {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 0;
    bool operator==(const HSBA&) const = default;
};

/// Whether the program is drawn dark: what the appearance service says (any dark appearance, high contrast
/// included).
bool isDarkMode();
/// Whether `appearance` is dark.
bool isDark(const platform::Appearance& appearance);

/// The colour's components read as hue, saturation, brightness and alpha, without conversion.
HSBA hsba(const QColor& color);
/// Red, green, blue and alpha in linear sRGB; none for a colour that has no sRGB form.
std::optional<std::array<float, 4>> linearSRGBComponents(const QColor& color);

/// A hue brought back into 0...1 by wrapping around the colour circle: 1.15 is 0.15 and −0.15 is 0.85; values
/// within 0...1 stay.
double foldedHue(double hue);

/// The colour moved in the Display P3 space by hue, saturation and brightness offsets (the hue wrapping round,
/// saturation and brightness kept within 0...1 as a colour needs); opaque black for a colour without a P3 form.
QColor adjusted(const QColor& color, double hueOffset, double saturationOffset, double brightnessOffset);
/// `count` hue-shifted variants at full brightness around the colour: hue offsets k × 0.15 for k from
/// −floor(count / 2) upwards; `count` copies of the colour when it has no P3 form; none for a count of 0.
std::vector<QColor> brightnessSteps(const QColor& color, int count);

/// A grey in sRGB.
QColor sRGBGray(double white, double alpha);
/// The colour's hue with its saturation and brightness each capped, opaque.
QColor cappingSaturationAndBrightness(const QColor& color, double saturationCap, double brightnessCap);
/// The colour's hue with its saturation capped and its brightness raised to at least `brightnessFloor`, opaque.
QColor cappingSaturationRaisingBrightness(const QColor& color, double saturationCap, double brightnessFloor);

}  // namespace brenlow
