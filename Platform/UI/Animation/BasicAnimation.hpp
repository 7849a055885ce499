#pragma once

#include "Platform/UI/Animation/LayerAnimation.hpp"
#include "Platform/UI/Animation/Spring.hpp"

namespace platform {

/// One property from a value to a value. From and to: between them. From and by: from `from` to `from + by`.
/// By and to: from `to − by` to `to`. From alone: from `from` to the value underneath. To alone: from the value
/// underneath to `to`. By alone: from the value underneath to that plus `by`. Values that do not interpolate
/// (booleans, images, paths) switch from the first to the second at the halfway point.
class BasicAnimation : public PropertyAnimation {
public:
    explicit BasicAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<BasicAnimation> make(std::string keyPath);

    std::shared_ptr<LayerAnimation> clone() const override;

    const std::optional<LayerValue>& fromValue() const { return from_; }
    void setFromValue(std::optional<LayerValue> value) { from_ = std::move(value); }
    const std::optional<LayerValue>& toValue() const { return to_; }
    void setToValue(std::optional<LayerValue> value) { to_ = std::move(value); }
    const std::optional<LayerValue>& byValue() const { return by_; }
    void setByValue(std::optional<LayerValue> value) { by_ = std::move(value); }

    void apply(Layer& presentation, double parentTime) const override;

protected:
    BasicAnimation(const BasicAnimation&) = default;
    /// The value at `progress` between the resolved end values.
    LayerValue valueAt(const LayerValue& underneath, double progress) const;
    /// The progress for `timing`; springs replace it with their own motion.
    virtual double easedProgress(const AnimationTiming& timing) const { return timing.progress; }

private:
    std::optional<LayerValue> from_;
    std::optional<LayerValue> to_;
    std::optional<LayerValue> by_;
};

/// A basic animation moved by a spring instead of a timing function. Its duration, when left at 0, is the
/// spring's settling duration.
class SpringAnimation final : public BasicAnimation {
public:
    explicit SpringAnimation(std::string keyPath = {}) : BasicAnimation(std::move(keyPath)) {}
    static std::shared_ptr<SpringAnimation> make(std::string keyPath, Spring spring = {});

    std::shared_ptr<LayerAnimation> clone() const override;

    const Spring& spring() const { return spring_; }
    void setSpring(const Spring& spring) { spring_ = spring; }
    double settlingDuration() const { return spring_.settlingDuration(); }

protected:
    double easedProgress(const AnimationTiming& timing) const override;
    double defaultDurationWhenAdded(double transactionDuration) const override;

private:
    SpringAnimation(const SpringAnimation&) = default;
    Spring spring_;
};

}  // namespace platform
