#pragma once

#include <vector>

#include <QGradientStops>

#include "BrenlowCore/Curves/CubicBezierCurve.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"

namespace brenlow {

/// One colour of a gradient at a location (0 at the start, 1 at the end).
struct GradientStop {
    platform::DynamicColor color;
    double location = 0;
};

/// An ordered list of stops whose colours are resolved when the gradient is drawn, so system colours among them
/// follow the appearance without the gradient being rebuilt.
struct Gradient {
    std::vector<GradientStop> stops;

    /// The stops for drawing in `appearance` (locations clamped to 0...1 as Qt needs them).
    QGradientStops resolve(const platform::Appearance& appearance) const;
    QGradientStops resolve() const;

    /// `count` stops spread evenly from `first` to `second` (locations move in a straight line), whose colours
    /// follow `curve` between the two colours instead of a straight line. One step gives the single stop at
    /// the first location with the first colour; none gives no stops.
    static Gradient interpolated(const GradientStop& first, const GradientStop& second, const Curve& curve, int count);
    /// The same from a colour at location 0 to a colour at location 1.
    static Gradient interpolated(const platform::DynamicColor& first, const platform::DynamicColor& second,
                                 const Curve& curve, int count);
};

}  // namespace brenlow
