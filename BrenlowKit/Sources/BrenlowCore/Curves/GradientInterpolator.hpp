#pragma once

#include <memory>

#include <QColor>

#include "BrenlowCore/Curves/Curve.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"

namespace brenlow {

/// Blends two colours along a curve with `platform::interpolate`: each sRGB component (alpha too, not
/// premultiplied) goes from the first colour's to the second's by the curve's value at the progress, held to
/// 0...1 where the curve overshoots. The colours are resolved for the appearance being drawn; a colour that has
/// no sRGB form counts as transparent black.
class GradientInterpolator {
public:
    GradientInterpolator(std::shared_ptr<const Curve> curve, platform::DynamicColor color1, platform::DynamicColor color2);

    QColor colorAt(double progress, const platform::Appearance& appearance) const;
    QColor colorAt(double progress) const;

private:
    std::shared_ptr<const Curve> curve_;
    platform::DynamicColor color1_;
    platform::DynamicColor color2_;
};

}  // namespace brenlow
