/*
 * Maps a time on the parent's time line to a phase, an iteration and a progress, and tracks the
 * start and stop of a running copy. prepareForAdding() fills in what was left unset, after which
 * timing() can be asked for any time, as it changes no state. Stopping or abandoning releases the
 * waiting transactions once, guarded by stopped_.
 */
#include "Platform/UI/Animation/LayerAnimation.hpp"

#include <cmath>
#include <limits>

#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

LayerAnimation::~LayerAnimation() = default;

// A copy is a fresh animation: it has not started, stopped or joined a transaction yet.
LayerAnimation::LayerAnimation(const LayerAnimation& other)
    : beginTime_(other.beginTime_),
      duration_(other.duration_),
      speed_(other.speed_),
      timeOffset_(other.timeOffset_),
      repeatCount_(other.repeatCount_),
      repeatDuration_(other.repeatDuration_),
      autoreverses_(other.autoreverses_),
      fillMode_(other.fillMode_),
      removedOnCompletion_(other.removedOnCompletion_),
      timingFunction_(other.timingFunction_),
      didStart_(other.didStart_),
      didStop_(other.didStop_),
      values_(other.values_) {}

std::optional<LayerValue> LayerAnimation::value(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void LayerAnimation::setValue(const std::string& key, LayerValue value) { values_[key] = std::move(value); }

double LayerAnimation::resolvedDuration() const { return duration_ > 0 ? duration_ : defaultDuration; }

double LayerAnimation::activeDuration() const {
    // A repeat duration overrides count and reversal. Otherwise 0.5 s repeated 3 times with
    // autoreverse is active for 0.5 * 3 * 2 = 3 s.
    if (repeatDuration_ > 0) return repeatDuration_;
    const double count = repeatCount_ > 0 ? repeatCount_ : 1;
    return resolvedDuration() * count * (autoreverses_ ? 2 : 1);
}

AnimationTiming LayerAnimation::timing(double parentTime) const {
    const double d = resolvedDuration();
    const double active = activeDuration();
    // Speed 0 freezes the animation at its time offset. The sign is left out here and applied to
    // the fraction below, so a negative speed still moves forward through its active time.
    const double local = speed_ == 0 ? timeOffset_ : (parentTime - beginTime_) * std::abs(speed_) + timeOffset_;

    AnimationTiming result;
    double x = local;
    if (local < 0) {
        result.phase = AnimationTiming::Phase::before;
        result.affectsPresentation = fillMode_ == FillMode::backwards || fillMode_ == FillMode::both;
        x = 0;
    } else if (local >= active) {
        result.phase = AnimationTiming::Phase::after;
        result.affectsPresentation = fillMode_ == FillMode::forwards || fillMode_ == FillMode::both;
        x = active;
    } else {
        result.phase = AnimationTiming::Phase::active;
        result.affectsPresentation = true;
    }

    // Which half-cycle x falls in; the very end of the active time belongs to the last one, not a new one.
    double cycle = std::floor(x / d);
    double within = x - cycle * d;
    // For d = 1 and 3 iterations, x = 3 gives cycle 3 and within 0, which would hold the first
    // value; stepping back to cycle 2 with within 1 holds the last one. The tolerance absorbs
    // rounding in the subtraction.
    if (result.phase == AnimationTiming::Phase::after && within <= 1e-12 && cycle > 0) {
        cycle -= 1;
        within = d;
    }
    double fraction = std::clamp(within / d, 0.0, 1.0);
    if (autoreverses_ && std::fmod(cycle, 2.0) == 1.0) fraction = 1 - fraction;
    if (speed_ < 0) fraction = 1 - fraction;
    // Taken before the timing function, but after reversal.
    result.iterationTime = fraction * d;
    result.progress = timingFunction_ ? timingFunction_->value(fraction) : fraction;
    return result;
}

void LayerAnimation::prepareForAdding(double now, double transactionDuration) {
    if (beginTime_ == 0) beginTime_ = now;
    if (duration_ <= 0) duration_ = defaultDurationWhenAdded(transactionDuration);
    if (!timingFunction_) timingFunction_ = Transaction::animationTimingFunction();
}

void LayerAnimation::notifyStarted() {
    if (started_) return;
    started_ = true;
    // The flag is already set and the handler is a local copy, so it may replace itself or cause
    // another call here.
    if (auto handler = didStart_) handler();
}

void LayerAnimation::notifyStopped(bool finished) {
    if (stopped_) return;
    stopped_ = true;
    // An animation stopped before its first frame must not report a start afterwards.
    started_ = true;
    // Moved out before the handler runs, so each group is told once; the handler comes before the
    // groups.
    auto transactions = std::move(transactions_);
    if (auto handler = didStop_) handler(finished);
    for (const auto& group : transactions) group->animationStopped();
}

void LayerAnimation::abandon() {
    if (stopped_) return;
    // Also silences a later notifyStopped(), so the stop handler never runs after this.
    stopped_ = true;
    auto transactions = std::move(transactions_);
    for (const auto& group : transactions) group->animationStopped();
}

void PropertyAnimation::write(Layer& presentation, const LayerValue& value) const {
    if (additive_) {
        if (auto underneath = presentation.value(keyPath_)) {
            if (auto sum = layervalue::add(*underneath, value)) {
                presentation.setPresentationValue(keyPath_, *sum);
                return;
            }
        }
    }
    // An additive value also lands here, as a plain replacement, when nothing is underneath or the
    // two cannot be added.
    presentation.setPresentationValue(keyPath_, value);
}

}  // namespace platform
