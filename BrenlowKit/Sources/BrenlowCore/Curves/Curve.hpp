#pragma once

#include "Platform/UI/Animation/TimingFunction.hpp"

namespace brenlow {

/// A timing curve: maps a progress value to an eased value.
class Curve {
public:
    virtual ~Curve() = default;
    virtual double valueAt(double progress) const = 0;
};

/// The platform's own unit curves (the named timing functions and any cubic Bézier of the animation layer), used
/// unchanged as a curve.
class UnitCurve final : public Curve {
public:
    explicit UnitCurve(platform::TimingFunction function) : function_(std::move(function)) {}
    static UnitCurve linear() { return UnitCurve(platform::TimingFunction::linear()); }
    static UnitCurve easeIn() { return UnitCurve(platform::TimingFunction::easeIn()); }
    static UnitCurve easeOut() { return UnitCurve(platform::TimingFunction::easeOut()); }
    static UnitCurve easeInOut() { return UnitCurve(platform::TimingFunction::easeInEaseOut()); }

    double valueAt(double progress) const override { return function_.value(progress); }

private:
    platform::TimingFunction function_;
};

}  // namespace brenlow
