#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/UI/Layers/LayerHostWidget.hpp"

namespace brenlow {

/// The looping artwork a highlight page can show, by name. There are no video files here: each entry is an
/// animation of our own, a layer tree whose layer animations repeat for ever, made afresh for every view that
/// shows it. The host registers its animations before it builds the pager. GUI thread only.
class LoopingAnimationCatalog {
public:
    /// Makes the animation's root layer; it is framed to the view's bounds, so its sublayers lay themselves out
    /// in its layout handler.
    using Builder = std::function<std::shared_ptr<platform::Layer>()>;

    static LoopingAnimationCatalog& shared();

    void add(const std::string& name, Builder builder);
    void remove(const std::string& name);
    bool contains(const std::string& name) const;
    /// None for a name without an animation.
    std::shared_ptr<platform::Layer> make(const std::string& name) const;

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

/// Plays one looping animation of the catalogue, filling the view. It starts when the view is made and never
/// pauses; with animation switched off its animations show their end after one pass. A name the catalogue does
/// not hold shows nothing.
class VideoPlayerView final : public platform::LayerHostWidget {
public:
    explicit VideoPlayerView(std::string name, QWidget* parent = nullptr);

    const std::string& name() const { return name_; }
    /// The animation's root layer, or none.
    const std::shared_ptr<platform::Layer>& animationLayer() const { return animation_; }

protected:
    void layoutLayers() override;

private:
    std::string name_;
    std::shared_ptr<platform::Layer> animation_;
};

}  // namespace brenlow
