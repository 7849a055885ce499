/*
 * Keeps a shared catalogue of named animation builders and shows one entry in a widget. The view
 * asks the catalogue for a new layer tree once, in its constructor, so adding or removing a name
 * later does not affect existing views.
 */
#include "BrenlowProduct/Onboarding/VideoPlayerView.hpp"

#include "Platform/UI/Animation/Transaction.hpp"

namespace brenlow {

LoopingAnimationCatalog& LoopingAnimationCatalog::shared() {
    static LoopingAnimationCatalog catalog;
    return catalog;
}

// An empty builder is ignored and leaves an earlier entry in place; a valid one replaces it. This
// keeps make() from calling an empty function.
void LoopingAnimationCatalog::add(const std::string& name, Builder builder) {
    if (builder) builders_[name] = std::move(builder);
}

void LoopingAnimationCatalog::remove(const std::string& name) { builders_.erase(name); }

bool LoopingAnimationCatalog::contains(const std::string& name) const { return builders_.count(name) > 0; }

std::shared_ptr<platform::Layer> LoopingAnimationCatalog::make(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : it->second();
}

VideoPlayerView::VideoPlayerView(std::string name, QWidget* parent)
    : platform::LayerHostWidget(parent), name_(std::move(name)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_ = LoopingAnimationCatalog::shared().make(name_);
    if (animation_) {
        platform::Transaction::Scope transaction;
        // Without this, adding the layer could itself be animated implicitly.
        platform::Transaction::setDisableActions(true);
        layer().addSublayer(animation_);
    }
    layoutLayers();
}

void VideoPlayerView::layoutLayers() {
    if (!animation_) return;
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    animation_->setFrame(QRectF(0, 0, width(), height()));
    animation_->setNeedsLayout();
}

}  // namespace brenlow
