#include "BrenlowCore/Curves/GradientInterpolator.hpp"

#include <array>

namespace brenlow {

namespace {
std::array<double, 4> srgbComponents(const QColor& color) {
    if (!color.isValid()) return {0, 0, 0, 0};
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}
}  // namespace

GradientInterpolator::GradientInterpolator(std::shared_ptr<const Curve> curve, platform::DynamicColor color1,
                                           platform::DynamicColor color2)
    : curve_(std::move(curve)), color1_(std::move(color1)), color2_(std::move(color2)) {}

QColor GradientInterpolator::colorAt(double progress, const platform::Appearance& appearance) const {
    const auto c1 = srgbComponents(color1_.resolve(appearance));
    const auto c2 = srgbComponents(color2_.resolve(appearance));
    const double f = curve_ ? curve_->valueAt(progress) : progress;
    std::array<float, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<float>(c1[i] + (c2[i] - c1[i]) * f);
    return QColor::fromRgbF(out[0], out[1], out[2], out[3]);
}

QColor GradientInterpolator::colorAt(double progress) const { return colorAt(progress, platform::Appearance::current()); }

}  // namespace brenlow
