/*
 * Resolves both colours for the appearance asked for, at each call, and blends them by the curve's
 * value, so one interpolator serves light and dark alike.
 */
#include "BrenlowCore/Curves/GradientInterpolator.hpp"

#include "Platform/UI/Views/Interpolation.hpp"

namespace brenlow {

namespace {
// A colour with no sRGB form blends as transparent black.
QColor blendable(const QColor& color) { return color.isValid() ? color : QColor(Qt::transparent); }
}  // namespace

GradientInterpolator::GradientInterpolator(std::shared_ptr<const Curve> curve, platform::DynamicColor color1,
                                           platform::DynamicColor color2)
    : curve_(std::move(curve)), color1_(std::move(color1)), color2_(std::move(color2)) {}

QColor GradientInterpolator::colorAt(double progress, const platform::Appearance& appearance) const {
    // Without a curve the progress is used as it is, which gives a straight-line blend.
    const double f = curve_ ? curve_->valueAt(progress) : progress;
    // Both ends are made valid first, so a colour that fails to resolve fades out instead of
    // feeding an invalid colour to the blend.
    return platform::interpolate(blendable(color1_.resolve(appearance)), blendable(color2_.resolve(appearance)), f);
}

QColor GradientInterpolator::colorAt(double progress) const { return colorAt(progress, platform::Appearance::current()); }

}  // namespace brenlow
