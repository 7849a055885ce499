#include "Platform/UI/Animation/AnimationGroup.hpp"

namespace platform {

std::shared_ptr<AnimationGroup> AnimationGroup::make(std::vector<std::shared_ptr<LayerAnimation>> animations) {
    auto group = std::make_shared<AnimationGroup>();
    group->setAnimations(std::move(animations));
    return group;
}

// The children are copied with the group, so that a group added to a layer owns its own children.
AnimationGroup::AnimationGroup(const AnimationGroup& other) : LayerAnimation(other) {
    for (const auto& child : other.animations_)
        if (child) animations_.push_back(child->clone());
}

std::shared_ptr<LayerAnimation> AnimationGroup::clone() const {
    return std::shared_ptr<AnimationGroup>(new AnimationGroup(*this));
}

void AnimationGroup::setAnimations(std::vector<std::shared_ptr<LayerAnimation>> animations) {
    animations_.clear();
    for (auto& child : animations)
        if (child) animations_.push_back(std::move(child));
}

void AnimationGroup::apply(Layer& presentation, double parentTime) const {
    const AnimationTiming t = timing(parentTime);
    if (!t.affectsPresentation) return;
    // The children's time line is the group's own, warped by the group's timing function.
    const double groupTime = t.progress * resolvedDuration();
    for (const auto& child : animations_) child->apply(presentation, groupTime);
}

}  // namespace platform
