/*
 * Computes a property's value between two ends and writes it to the presentation layer. On each
 * apply(), the inherited timing gives the progress, valueAt() resolves the ends against the value
 * underneath, and write() stores the result. The spring variant changes only how progress is found
 * and which duration is the default.
 */
#include "Platform/UI/Animation/BasicAnimation.hpp"

#include "Platform/UI/Layers/Layer.hpp"

namespace platform {

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
    return std::make_shared<BasicAnimation>(std::move(keyPath));
}

std::shared_ptr<LayerAnimation> BasicAnimation::clone() const {
    return std::shared_ptr<BasicAnimation>(new BasicAnimation(*this));
}

LayerValue BasicAnimation::valueAt(const LayerValue& underneath, double progress) const {
    LayerValue a = underneath, b = underneath;
    if (from_ && to_) {
        a = *from_;
        b = *to_;
    } else if (from_ && by_) {
        a = *from_;
        b = layervalue::add(*from_, *by_).value_or(*from_);
    } else if (by_ && to_) {
        // With by 10 and to 50 the motion runs from 40 to 50; if the two cannot be subtracted, it
        // stays at 50.
        a = layervalue::subtract(*to_, *by_).value_or(*to_);
        b = *to_;
    } else if (from_) {
        a = *from_;
    } else if (to_) {
        b = *to_;
    } else if (by_) {
        b = layervalue::add(underneath, *by_).value_or(underneath);
    }
    if (auto value = layervalue::interpolate(a, b, progress)) return *value;
    return progress < 0.5 ? a : b;
}

void BasicAnimation::apply(Layer& presentation, double parentTime) const {
    const AnimationTiming t = timing(parentTime);
    if (!t.affectsPresentation) return;
    const LayerValue underneath = presentation.value(keyPath()).value_or(LayerValue{});
    write(presentation, valueAt(underneath, easedProgress(t)));
}

std::shared_ptr<SpringAnimation> SpringAnimation::make(std::string keyPath, Spring spring) {
    auto animation = std::make_shared<SpringAnimation>(std::move(keyPath));
    animation->setSpring(spring);
    return animation;
}

std::shared_ptr<LayerAnimation> SpringAnimation::clone() const {
    return std::shared_ptr<SpringAnimation>(new SpringAnimation(*this));
}

double SpringAnimation::defaultDurationWhenAdded(double) const { return spring_.settlingDuration(); }

double SpringAnimation::easedProgress(const AnimationTiming& timing) const {
    // The spring takes seconds, not a fraction, so the timing function's progress is not used.
    return spring_.value(timing.iterationTime);
}

}  // namespace platform
