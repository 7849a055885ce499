#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Animation/TimingFunction.hpp"
#include "Platform/UI/Layers/LayerValue.hpp"

namespace platform {

class Layer;
class TransactionGroup;

/// What an animation does outside its active time: `removed` shows the model value, `forwards` keeps the last
/// value after the end (while the animation stays on the layer), `backwards` shows the first value before the
/// begin time, `both` does both.
enum class FillMode { removed, forwards, backwards, both };

/// Where an animation stands at a given time.
struct AnimationTiming {
    enum class Phase { before, active, after };
    Phase phase = Phase::before;
    /// Whether the animation changes the presentation at that time (active, or held by its fill mode).
    bool affectsPresentation = false;
    /// Progress through the current iteration after reversal and the timing function: the value the
    /// animation's interpolation uses.
    double progress = 0;
    /// The time inside the current iteration, in seconds (for groups and springs).
    double iterationTime = 0;
};

/// The base of layer animations: the timing of one animation (begin time, duration, speed, repetition, fill
/// mode), its delegate callbacks and its keyed extra values.
///
/// An animation added to a layer is copied; the copy on the layer is what runs. Begin time 0 means "when added";
/// any other begin time is on the animation clock's time line (AnimationClock::now()). Duration 0 means the
/// enclosing transaction's duration (0.25 s by default). A repeat count of infinity repeats for ever.
class LayerAnimation {
public:
    virtual ~LayerAnimation();
    virtual std::shared_ptr<LayerAnimation> clone() const = 0;

    double beginTime() const { return beginTime_; }
    void setBeginTime(double seconds) { beginTime_ = seconds; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    /// Negative speeds play each iteration backwards.
    double speed() const { return speed_; }
    void setSpeed(double speed) { speed_ = speed; }
    double timeOffset() const { return timeOffset_; }
    void setTimeOffset(double seconds) { timeOffset_ = seconds; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count) { repeatCount_ = count; }
    double repeatDuration() const { return repeatDuration_; }
    void setRepeatDuration(double seconds) { repeatDuration_ = seconds; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    /// None: linear.
    const std::optional<TimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::optional<TimingFunction> function) { timingFunction_ = std::move(function); }

    /// Called once when the animation starts on a layer.
    void setDidStart(std::function<void()> handler) { didStart_ = std::move(handler); }
    /// Called once when it stops: finished true at its natural end, false when removed earlier.
    void setDidStop(std::function<void(bool finished)> handler) { didStop_ = std::move(handler); }

    /// Arbitrary values stored with the animation (and copied with it).
    std::optional<LayerValue> value(const std::string& key) const;
    void setValue(const std::string& key, LayerValue value);

    /// The length of one iteration, resolving the default duration.
    double resolvedDuration() const;
    /// The whole active time: all iterations and reversals.
    double activeDuration() const;
    /// Where the animation stands at `parentTime` (the time line its begin time is on).
    AnimationTiming timing(double parentTime) const;

    /// Applies the animation's effect at `parentTime` to `presentation`, which holds the model values with
    /// the earlier animations already applied.
    virtual void apply(Layer& presentation, double parentTime) const = 0;

    /// Used by Layer when adding, starting and stopping the animation.
    void prepareForAdding(double now, double transactionDuration);
    void notifyStarted();
    void notifyStopped(bool finished);
    /// The layer went away: releases the transactions waiting for this animation, without the delegate.
    void abandon();
    bool hasStarted() const { return started_; }
    bool hasStopped() const { return stopped_; }
    void attachTransactions(std::vector<std::shared_ptr<TransactionGroup>> groups) { transactions_ = std::move(groups); }

    /// The default duration of an animation added outside any transaction that sets one.
    static constexpr double defaultDuration = 0.25;

protected:
    LayerAnimation() = default;
    LayerAnimation(const LayerAnimation& other);
    /// The duration an animation added with none gets.
    virtual double defaultDurationWhenAdded(double transactionDuration) const { return transactionDuration; }

private:
    double beginTime_ = 0;
    double duration_ = 0;
    double speed_ = 1;
    double timeOffset_ = 0;
    double repeatCount_ = 0;
    double repeatDuration_ = 0;
    bool autoreverses_ = false;
    FillMode fillMode_ = FillMode::removed;
    bool removedOnCompletion_ = true;
    std::optional<TimingFunction> timingFunction_;
    std::function<void()> didStart_;
    std::function<void(bool)> didStop_;
    std::map<std::string, LayerValue> values_;

    // State of the copy that runs on a layer.
    bool started_ = false;
    bool stopped_ = false;
    std::vector<std::shared_ptr<TransactionGroup>> transactions_;
};

/// An animation of one property, addressed by a key path ("opacity", "position.y", "transform.scale.xy").
class PropertyAnimation : public LayerAnimation {
public:
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    /// Additive: the animated value is added to the value underneath instead of replacing it.
    bool isAdditive() const { return additive_; }
    void setAdditive(bool additive) { additive_ = additive; }

protected:
    explicit PropertyAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    PropertyAnimation(const PropertyAnimation&) = default;
    /// Writes `value` (added to the value underneath when additive) into the presentation.
    void write(Layer& presentation, const LayerValue& value) const;

private:
    std::string keyPath_;
    bool additive_ = false;
};

}  // namespace platform
