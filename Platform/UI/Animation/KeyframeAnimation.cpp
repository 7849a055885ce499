/*
 * Finds the value of a property at a given progress through a list of values or along a path. A
 * path takes precedence; otherwise the key times select a segment, the segment's timing function
 * bends the position in it, and a spline or straight interpolation produces the value. Modes or
 * values that one step cannot handle fall through to a simpler one.
 */
#include "Platform/UI/Animation/KeyframeAnimation.hpp"

#include <algorithm>

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

namespace {

// Points, sizes and numbers as component lists, so one spline serves all of them.
std::optional<std::vector<double>> components(const LayerValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return std::vector<double>{*d};
    if (const auto* p = std::get_if<QPointF>(&value)) return std::vector<double>{p->x(), p->y()};
    if (const auto* s = std::get_if<QSizeF>(&value)) return std::vector<double>{s->width(), s->height()};
    return std::nullopt;
}

// `like` must be a kind that components() accepts, since anything but a number or a point is
// rebuilt as a size.
LayerValue fromComponents(const LayerValue& like, const std::vector<double>& c) {
    if (std::holds_alternative<double>(like)) return c[0];
    if (std::holds_alternative<QPointF>(like)) return QPointF(c[0], c[1]);
    return QSizeF(c[0], c[1]);
}

// Tension, continuity and bias lists may be shorter than the values; missing entries count as 0.
double at(const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; }

}  // namespace

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
    return std::make_shared<KeyframeAnimation>(std::move(keyPath));
}

std::shared_ptr<LayerAnimation> KeyframeAnimation::clone() const {
    return std::shared_ptr<KeyframeAnimation>(new KeyframeAnimation(*this));
}

std::vector<double> KeyframeAnimation::resolvedKeyTimes() const {
    const std::size_t n = values_.size();
    std::vector<double> times(n, 0.0);
    // A single value would make the even spread below divide by n - 1 = 0.
    if (n < 2) return times;
    const bool paced = mode_ == CalculationMode::paced || mode_ == CalculationMode::cubicPaced;
    if (paced) {
        double total = 0;
        for (std::size_t i = 1; i < n; ++i) {
            // Running distances become fractions of the total: steps of 10 and 30 give the times
            // 0, 0.25 and 1. When all values coincide the total is 0 and the even spread is used.
            total += layervalue::distance(values_[i - 1], values_[i]);
            times[i] = total;
        }
        if (total > 0) {
            for (auto& time : times) time /= total;
            return times;
        }
    } else if (keyTimes_.size() == n || (mode_ == CalculationMode::discrete && keyTimes_.size() == n + 1)) {
        // Discrete mode accepts one extra closing time, which is dropped here. A list of any other
        // length is ignored in favour of the even spread.
        return {keyTimes_.begin(), keyTimes_.begin() + static_cast<std::ptrdiff_t>(n)};
    }
    for (std::size_t i = 0; i < n; ++i) times[i] = static_cast<double>(i) / static_cast<double>(n - 1);
    return times;
}

std::optional<LayerValue> KeyframeAnimation::cubicValue(std::size_t i, double u) const {
    // A Kochanek–Bartels spline through the values; the end values are repeated beyond the ends.
    const std::size_t n = values_.size();
    auto p = [&](std::ptrdiff_t index) {
        return components(values_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, n - 1))]);
    };
    const auto p0 = p(static_cast<std::ptrdiff_t>(i) - 1), p1 = p(static_cast<std::ptrdiff_t>(i));
    const auto p2 = p(static_cast<std::ptrdiff_t>(i) + 1), p3 = p(static_cast<std::ptrdiff_t>(i) + 2);
    // Kinds without components have no spline; valueAt() then interpolates the segment instead.
    if (!p0 || !p1 || !p2 || !p3 || p0->size() != p1->size() || p1->size() != p2->size() ||
        p2->size() != p3->size())
        return std::nullopt;
    const double t1 = at(tension_, i), c1 = at(continuity_, i), b1 = at(bias_, i);
    const double t2 = at(tension_, i + 1), c2 = at(continuity_, i + 1), b2 = at(bias_, i + 1);
    const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
    const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
    std::vector<double> out(p1->size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        // With all three shape parameters 0, the tangent is half the distance between the
        // neighbours: for 0, 10 and 30 it is (10 + 20) / 2 = 15 at the middle value.
        const double outgoing = (1 - t1) * (1 + b1) * (1 - c1) / 2 * ((*p1)[k] - (*p0)[k]) +
                                (1 - t1) * (1 - b1) * (1 + c1) / 2 * ((*p2)[k] - (*p1)[k]);
        const double incoming = (1 - t2) * (1 + b2) * (1 + c2) / 2 * ((*p2)[k] - (*p1)[k]) +
                                (1 - t2) * (1 - b2) * (1 - c2) / 2 * ((*p3)[k] - (*p2)[k]);
        out[k] = h00 * (*p1)[k] + h10 * outgoing + h01 * (*p2)[k] + h11 * incoming;
    }
    return fromComponents(values_[i], out);
}

std::optional<LayerValue> KeyframeAnimation::valueAt(double t) const {
    if (!path_.isEmpty()) {
        const double length = path_.length();
        const double clamped = std::clamp(t, 0.0, 1.0);
        // Equal steps of a curve's percent do not cover equal lengths, so the length travelled is
        // converted to a percent first.
        const double percent = length > 0 ? path_.percentAtLength(clamped * length) : clamped;
        return path_.pointAtPercent(std::clamp(percent, 0.0, 1.0));
    }
    const std::size_t n = values_.size();
    if (n == 0) return std::nullopt;
    if (n == 1) return values_[0];
    const auto times = resolvedKeyTimes();

    if (mode_ == CalculationMode::discrete) {
        // The last key time not after t wins; before the first key time the first value is shown.
        std::size_t index = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (times[i] <= t) index = i;
        return values_[index];
    }
    if (t <= times.front()) return values_.front();
    if (t >= times.back()) return values_.back();
    // Stopping at n - 2 keeps segment + 1 a valid index.
    std::size_t segment = 0;
    while (segment + 2 < n && t >= times[segment + 1]) ++segment;
    const double span = times[segment + 1] - times[segment];
    // Two equal key times make an empty segment, which counts as finished instead of dividing by
    // 0.
    double u = span > 0 ? (t - times[segment]) / span : 1;
    if (segment < timingFunctions_.size()) u = timingFunctions_[segment].value(u);

    if (mode_ == CalculationMode::cubic || mode_ == CalculationMode::cubicPaced)
        if (auto value = cubicValue(segment, u)) return value;
    if (auto value = layervalue::interpolate(values_[segment], values_[segment + 1], u)) return value;
    // Values that cannot be mixed hold until the end of their segment.
    return u < 1 ? values_[segment] : values_[segment + 1];
}

void KeyframeAnimation::apply(Layer& presentation, double parentTime) const {
    const AnimationTiming t = timing(parentTime);
    if (!t.affectsPresentation) return;
    if (auto value = valueAt(t.progress)) write(presentation, *value);
}

}  // namespace platform
