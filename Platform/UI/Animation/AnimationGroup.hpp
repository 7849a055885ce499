#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/Animation/LayerAnimation.hpp"

namespace platform {

/// Several animations on one time line: each child's begin time and duration are inside the group's time, and
/// the group cuts them off at its own end. The children's delegates and removal flags are not used.
class AnimationGroup final : public LayerAnimation {
public:
    AnimationGroup() = default;
    static std::shared_ptr<AnimationGroup> make(std::vector<std::shared_ptr<LayerAnimation>> animations = {});

    std::shared_ptr<LayerAnimation> clone() const override;

    const std::vector<std::shared_ptr<LayerAnimation>>& animations() const { return animations_; }
    void setAnimations(std::vector<std::shared_ptr<LayerAnimation>> animations);

    void apply(Layer& presentation, double parentTime) const override;

private:
    AnimationGroup(const AnimationGroup& other);
    std::vector<std::shared_ptr<LayerAnimation>> animations_;
};

}  // namespace platform
