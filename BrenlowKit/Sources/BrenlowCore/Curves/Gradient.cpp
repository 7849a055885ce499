/*
 * Builds gradients whose stops hold a recipe for their colour instead of the colour itself.
 * `interpolated` places the stops and gives each one a function that asks a shared interpolator
 * for its blend; `resolve` runs those functions for one appearance when Qt stops are needed.
 */
#include "BrenlowCore/Curves/Gradient.hpp"

#include <algorithm>
#include <memory>

#include "BrenlowCore/Curves/GradientInterpolator.hpp"

namespace brenlow {

namespace {

// The curve is copied into the gradient's colours, which may be resolved long after the caller's curve is gone.
std::shared_ptr<const Curve> copyOf(const Curve& curve) {
    // The two known curve types are final, so copying them as their own type keeps them whole and
    // exact.
    if (const auto* bezier = dynamic_cast<const CubicBezierCurve*>(&curve))
        return std::make_shared<const CubicBezierCurve>(*bezier);
    if (const auto* unit = dynamic_cast<const UnitCurve*>(&curve)) return std::make_shared<const UnitCurve>(*unit);
    // Any other curve: sample it finely enough for colours (a 1/1024 table, linearly interpolated).
    struct Sampled final : Curve {
        std::vector<double> table;
        double valueAt(double x) const override {
            // The table has 1025 entries, so 0.5 falls on entry 512. At 1 the index is 1024, which
            // has no right-hand neighbour, and the last entry is returned as it is.
            const double position = std::clamp(x, 0.0, 1.0) * (table.size() - 1);
            const auto i = static_cast<std::size_t>(position);
            if (i + 1 >= table.size()) return table.back();
            return table[i] + (table[i + 1] - table[i]) * (position - i);
        }
    };
    auto sampled = std::make_shared<Sampled>();
    for (int i = 0; i <= 1024; ++i) sampled->table.push_back(curve.valueAt(i / 1024.0));
    return sampled;
}

}  // namespace

QGradientStops Gradient::resolve(const platform::Appearance& appearance) const {
    QGradientStops result;
    for (const auto& stop : stops) result.append({std::clamp(stop.location, 0.0, 1.0), stop.color.resolve(appearance)});
    return result;
}

QGradientStops Gradient::resolve() const { return resolve(platform::Appearance::current()); }

Gradient Gradient::interpolated(const GradientStop& first, const GradientStop& second, const Curve& curve, int count) {
    Gradient gradient;
    if (count <= 0) return gradient;
    // One interpolator serves all the stops; each colour function shares ownership of it, so it
    // lives as long as the last stop that uses it.
    const auto interpolator = std::make_shared<const GradientInterpolator>(copyOf(curve), first.color, second.color);
    for (int i = 0; i < count; ++i) {
        // One step would divide by zero: it is the single stop at the start.
        const double t = count == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        GradientStop stop;
        // Five stops from 0 to 1 fall at 0, 0.25, 0.5, 0.75 and 1. The curve bends the colours
        // alone, never these locations.
        stop.location = first.location + (second.location - first.location) * t;
        stop.color = platform::DynamicColor(
            [interpolator, t](const platform::Appearance& appearance) { return interpolator->colorAt(t, appearance); });
        gradient.stops.push_back(std::move(stop));
    }
    return gradient;
}

Gradient Gradient::interpolated(const platform::DynamicColor& first, const platform::DynamicColor& second,
                                const Curve& curve, int count) {
    return interpolated(GradientStop{first, 0}, GradientStop{second, 1}, curve, count);
}

}  // namespace brenlow
