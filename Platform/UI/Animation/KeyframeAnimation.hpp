#pragma once

#include <vector>

#include <QPainterPath>

#include "Platform/UI/Animation/LayerAnimation.hpp"

namespace platform {

/// How a keyframe animation moves between its values: straight between neighbours (`linear`), holding each
/// value until the next key time (`discrete`), at an even pace over the whole distance whatever the key times
/// (`paced`), along a smooth spline through the values (`cubic`, shaped by tension, continuity and bias), or a
/// spline at an even pace (`cubicPaced`).
enum class CalculationMode { linear, discrete, paced, cubic, cubicPaced };

/// One property through a list of values at key times (fractions of the duration; evenly spread when not
/// given), with an optional timing function per segment. A path, when set, replaces the values of a point
/// property: the point travels along it at an even pace.
class KeyframeAnimation final : public PropertyAnimation {
public:
    explicit KeyframeAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);

    std::shared_ptr<LayerAnimation> clone() const override;

    const std::vector<LayerValue>& values() const { return values_; }
    void setValues(std::vector<LayerValue> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    const std::vector<TimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<TimingFunction> functions) { timingFunctions_ = std::move(functions); }
    CalculationMode calculationMode() const { return mode_; }
    void setCalculationMode(CalculationMode mode) { mode_ = mode; }
    const QPainterPath& path() const { return path_; }
    void setPath(QPainterPath path) { path_ = std::move(path); }
    void setTensionValues(std::vector<double> values) { tension_ = std::move(values); }
    void setContinuityValues(std::vector<double> values) { continuity_ = std::move(values); }
    void setBiasValues(std::vector<double> values) { bias_ = std::move(values); }

    void apply(Layer& presentation, double parentTime) const override;

    /// The value at overall progress `t` (0...1), before additive composition.
    std::optional<LayerValue> valueAt(double t) const;

private:
    KeyframeAnimation(const KeyframeAnimation&) = default;
    std::vector<double> resolvedKeyTimes() const;
    std::optional<LayerValue> cubicValue(std::size_t segment, double u) const;

    std::vector<LayerValue> values_;
    std::vector<double> keyTimes_;
    std::vector<TimingFunction> timingFunctions_;
    CalculationMode mode_ = CalculationMode::linear;
    QPainterPath path_;
    std::vector<double> tension_;
    std::vector<double> continuity_;
    std::vector<double> bias_;
};

}  // namespace platform
