/*
 * Shows a moving band of light over a picture of a widget. The view renders its hidden content
 * widget into a picture layer when it next paints, and the shimmer layer masks that picture with a
 * wide sliding gradient, under a white layer that fades out when shimmering begins and back in
 * when it ends. updateShimmering drives both from the current flag: switching off lets the pass in
 * progress finish, then fades, then removes the mask. With transaction actions disabled the fades
 * are skipped and the mask goes at once.
 */
#include "Korvel/Legacy/LegacyUI/Views/ShimmerView.hpp"

#include <cmath>

#include <QLayout>
#include <QScopedValueRollback>
#include <QPainter>

#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/Transaction.hpp"

namespace korvel {

namespace {

constexpr const char* slideKey = "slide";
constexpr const char* fadeKey = "fade";
constexpr const char* fadeEndKey = "fade-end";

bool isHorizontal(ShimmerLayer::Direction direction) {
    return direction == ShimmerLayer::Direction::right || direction == ShimmerLayer::Direction::left;
}

// Runs `change` with actions disabled, restoring the transaction's setting afterwards.
void withoutActions(const std::function<void()>& change) {
    const bool before = platform::Transaction::disableActions();
    platform::Transaction::setDisableActions(true);
    change();
    platform::Transaction::setDisableActions(before);
}

}  // namespace

// ---- ShimmerMaskLayer --------------------------------------------------------------------------------------------

ShimmerMaskLayer::ShimmerMaskLayer() : fadeLayer_(platform::Layer::make()) {
    // Opaque white in a mask lets all of the content through, so at opacity 1 this layer hides the
    // effect and at 0 it leaves the gradient in charge.
    fadeLayer_->setBackgroundColor(Qt::white);
    fadeLayer_->disableImplicitActions();
    addSublayer(fadeLayer_);
}

std::shared_ptr<ShimmerMaskLayer> ShimmerMaskLayer::make() { return std::make_shared<ShimmerMaskLayer>(); }

void ShimmerMaskLayer::layoutSublayers() {
    GradientLayer::layoutSublayers();
    fadeLayer_->setFrame(bounds());
}

// ---- ShimmerLayer ------------------------------------------------------------------------------------------------

ShimmerLayer::ShimmerLayer() = default;

std::shared_ptr<ShimmerLayer> ShimmerLayer::make() { return std::make_shared<ShimmerLayer>(); }

void ShimmerLayer::setContentLayer(std::shared_ptr<platform::Layer> layer) {
    // The old mask was attached for the previous content. If it were kept, installMaskIfNeeded
    // would return early and the new content would get no mask.
    maskLayer_.reset();
    contentLayer_ = std::move(layer);
    setSublayers(contentLayer_ ? std::vector<std::shared_ptr<platform::Layer>>{contentLayer_}
                               : std::vector<std::shared_ptr<platform::Layer>>{});
    updateShimmering();
}

void ShimmerLayer::setShimmering(bool shimmering) {
    if (shimmering == shimmering_) return;
    shimmering_ = shimmering;
    updateShimmering();
}

double ShimmerLayer::sweptLength() const {
    if (!contentLayer_) return 0;
    const QRectF bounds = contentLayer_->bounds();
    return isHorizontal(shimmeringDirection) ? bounds.width() : bounds.height();
}

double ShimmerLayer::passDuration() const {
    // A band that does not move (speed 0 or below) never completes a pass.
    if (!(shimmeringSpeed > 0)) return std::numeric_limits<double>::infinity();
    // Content 200 wide at speed 100 with a pause of 0.5 gives 200 / 100 + 0.5 = 2.5 s for a pass.
    return sweptLength() / shimmeringSpeed + shimmeringPauseDuration;
}

void ShimmerLayer::removeMask() {
    if (!maskLayer_) return;
    withoutActions([&] {
        // The member is cleared first, so an end-fade callback that fires while the mask is being
        // detached finds none and returns.
        maskLayer_.reset();
        if (contentLayer_) contentLayer_->setMask(nullptr);
    });
}

void ShimmerLayer::installMaskIfNeeded() {
    if (!shimmering_ || maskLayer_) return;
    maskLayer_ = ShimmerMaskLayer::make();
    maskLayer_->disableImplicitActions();
    if (contentLayer_) contentLayer_->setMask(maskLayer_);
    applyMaskColors();
    layoutMask();
}

void ShimmerLayer::applyMaskColors() {
    if (!maskLayer_) return;
    const auto white = [](double alpha) { return QColor::fromRgbF(1, 1, 1, alpha); };
    maskLayer_->setColors({white(shimmeringOpacity), white(shimmeringAnimationOpacity), white(shimmeringOpacity)});
}

void ShimmerLayer::layoutMask() {
    if (!contentLayer_ || !maskLayer_) return;
    const double length = sweptLength();
    if (!(length > 0)) return;
    // The extra travel adds the speed and the pause as plain numbers, as the effect has always been drawn.
    const double extra = length + shimmeringSpeed + shimmeringPauseDuration;
    const double full = 3 * length + extra;
    const double travel = 2 * length + extra;
    const double outer = (1 - shimmeringHighlightLength) * 0.5;
    // With length 100, speed 50 and no pause, extra is 150, full 450 and travel 350, so the band
    // lies from 250 to 350 in the mask. At position -350 it sits just before the content, from
    // -100 to 0; at position 0 it is well past the far edge.
    const double start = (extra + length) / full;
    const double end = travel / full;
    withoutActions([&] {
        maskLayer_->setLocations({outer, 0.5, 1 - outer});
        maskLayer_->setAnchorPoint({0, 0});
        const QRectF content = contentLayer_->bounds();
        if (isHorizontal(shimmeringDirection)) {
            maskLayer_->setStartPoint({start, 0});
            maskLayer_->setEndPoint({end, 0});
            maskLayer_->setPosition({-travel, 0});
            maskLayer_->setBounds({0, 0, full, content.height()});
        } else {
            maskLayer_->setStartPoint({0, start});
            maskLayer_->setEndPoint({0, end});
            maskLayer_->setPosition({0, -travel});
            maskLayer_->setBounds({0, 0, content.width(), full});
        }
        // Fits the fade layer to the new bounds now, while actions are still disabled.
        maskLayer_->layoutIfNeeded();
    });
}

std::shared_ptr<platform::LayerAnimation> ShimmerLayer::slideAnimation(double duration) const {
    auto slide = platform::BasicAnimation::make("position");
    slide->setToValue(QPointF(0, 0));
    slide->setDuration(duration);
    slide->setRepeatCount(FLT_MAX);
    const bool forward = shimmeringDirection == Direction::right || shimmeringDirection == Direction::down;
    // One path serves both ways: left and up play it backwards.
    slide->setSpeed(forward ? 1 : -1);
    return slide;
}

std::shared_ptr<platform::LayerAnimation> ShimmerLayer::fadeAnimation(const platform::Layer& layer, double opacity,
                                                                      double duration) const {
    auto fade = platform::BasicAnimation::make("opacity");
    // Starting from the opacity on screen avoids a jump when a fade is reversed midway. Filling
    // both ways holds that opacity until a later begin time, and the final one after the end.
    fade->setFromValue(layer.presentation()->opacity());
    fade->setToValue(opacity);
    fade->setFillMode(platform::FillMode::both);
    fade->setRemovedOnCompletion(false);
    fade->setDuration(duration);
    return fade;
}

void ShimmerLayer::updateShimmering() {
    installMaskIfNeeded();
    if (!maskLayer_ || !contentLayer_) return;
    // Layout comes first because the pass duration and the mask's travel are worked out from the
    // content's bounds.
    layoutIfNeeded();
    const bool disabled = platform::Transaction::disableActions();
    const double now = platform::AnimationClock::shared().now();
    if (shimmering_) {
        std::shared_ptr<platform::LayerAnimation> fade;
        if (!disabled && shimmeringBeginFadeDuration > 0) {
            fade = fadeAnimation(*maskLayer_->fadeLayer(), 0, shimmeringBeginFadeDuration);
            maskLayer_->fadeLayer()->addAnimation(fade, fadeKey);
        } else {
            withoutActions([&] { maskLayer_->fadeLayer()->setOpacity(0); });
            // A finished fade stays attached and would go on overriding the opacity, so it has to
            // be removed as well.
            maskLayer_->fadeLayer()->removeAllAnimations();
        }
        const double duration = passDuration();
        if (!std::isfinite(duration)) {
            // No sweep: the band rests where it starts, and switching off ends at once.
            maskLayer_->removeAnimation(slideKey);
        } else if (auto running = maskLayer_->animation(slideKey)) {
            // An update during a slide changes its pace instead of adding a new one. The repeat
            // count is set again because an interrupted switch-off leaves it at 0.
            auto retimed = running->clone();
            retimed->setRepeatCount(FLT_MAX);
            retimed->setDuration(duration);
            maskLayer_->addAnimation(retimed, slideKey);
        } else {
            auto slide = slideAnimation(duration);
            // Holds the slide's end state after the last pass, while the end fade runs.
            slide->setFillMode(platform::FillMode::forwards);
            slide->setRemovedOnCompletion(false);
            // Chosen only while unset: at 10 s with a 0.3 s fade the first pass starts at 10.3. A
            // slide added after the mask was rebuilt reuses the stored time and so stays in step
            // with the earlier ones.
            if (shimmeringBeginTime == unset) shimmeringBeginTime = now + (fade ? fade->duration() : 0);
            slide->setBeginTime(shimmeringBeginTime);
            maskLayer_->addAnimation(slide, slideKey);
        }
        return;
    }
    if (disabled) {
        removeMask();
        return;
    }
    double fadeBegin = 0;
    if (auto running = maskLayer_->animation(slideKey)) {
        // The pass in progress completes; no further one starts.
        const double elapsed = std::fmod(now - running->beginTime(), running->duration());
        auto last = running->clone();
        last->setRepeatCount(0);
        // A slide begun at 10 with 2 s passes and switched off at 15 is 1 s into a pass, so it is
        // re-based to 14 and the fade begins at 16. If the slide is still to begin, fmod gives a
        // negative value, which keeps the begin time ahead.
        last->setBeginTime(now - elapsed);
        maskLayer_->addAnimation(last, slideKey);
        fadeBegin = last->beginTime() + last->duration();
    }
    auto fade = fadeAnimation(*maskLayer_->fadeLayer(), 1, shimmeringEndFadeDuration);
    fade->setValue(fadeEndKey, true);
    fade->setBeginTime(fadeBegin);
    // The layer owns the mask, which holds this fade, so a strong pointer would form a cycle.
    // shared_from_this needs a layer owned by a shared pointer, as make() gives.
    std::weak_ptr<platform::Layer> weak = shared_from_this();
    fade->setDidStop([weak](bool finished) {
        if (auto self = std::static_pointer_cast<ShimmerLayer>(weak.lock())) self->endFadeDidStop(finished);
    });
    maskLayer_->fadeLayer()->addAnimation(fade, fadeKey);
    shimmeringFadeTime = fadeBegin;
}

void ShimmerLayer::endFadeDidStop(bool finished) {
    // Stopped early (switched on again, or the mask replaced), the end fade leaves the mask alone.
    if (!finished || !maskLayer_) return;
    maskLayer_->fadeLayer()->removeAnimation(fadeKey);
    removeMask();
}

void ShimmerLayer::layoutSublayers() {
    Layer::layoutSublayers();
    if (!contentLayer_) return;
    withoutActions([&] {
        contentLayer_->setAnchorPoint({0.5, 0.5});
        contentLayer_->setBounds(QRectF(QPointF(0, 0), bounds().size()));
        contentLayer_->setPosition(bounds().center());
    });
    // Comes after the content's new bounds, from which the mask's size and travel are computed.
    layoutMask();
}

// ---- ShimmerView -------------------------------------------------------------------------------------------------

ShimmerView::ShimmerView(QWidget* parent)
    : LayerView(parent), shimmerLayer_(ShimmerLayer::make()), picture_(platform::Layer::make()) {
    shimmerLayer_->disableImplicitActions();
    picture_->disableImplicitActions();
    picture_->setContentsGravity(platform::ContentsGravity::resize);
    layer().addSublayer(shimmerLayer_);
}

ShimmerView::~ShimmerView() { shimmerLayer_->setContentLayer(nullptr); }

void ShimmerView::setContentView(QWidget* view) {
    if (view == content_) return;
    // The view owns its content and deletes the old one; the check above keeps a widget that is
    // set twice from being deleted and then used.
    delete content_;
    content_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->hide();
        shimmerLayer_->setContentLayer(picture_);
        contentDidChange();
    } else {
        shimmerLayer_->setContentLayer(nullptr);
    }
}

void ShimmerView::contentDidChange() {
    // The picture is taken when the view is next drawn: a set-up, its layouts, the show and a resize before the
    // first frame cost one picture, and a view never shown costs none.
    pictureStale_ = true;
    if (!takingPicture_) update();
}

void ShimmerView::takePictureIfStale() const {
    // Rendering the content delivers this view's pending resize, which lays out and asks for a picture again.
    if (!pictureStale_ || !content_ || width() <= 0 || height() <= 0 || takingPicture_) return;
    const QScopedValueRollback<bool> once(takingPicture_, true);
    content_->resize(size());
    if (content_->layout()) content_->layout()->activate();
    const double ratio = devicePixelRatioF();
    // The size is in device pixels: 100 by 40 at a ratio of 1.5 gives 150 by 60.
    QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    content_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // Cleared only after rendering, because a resize delivered by it marks the picture stale again
    // and would cost another picture at the next paint.
    pictureStale_ = false;
    picture_->setContents(picture);
}

QImage ShimmerView::renderLayers(double scale) const {
    // Refreshes the picture first, so a capture made outside a paint shows the current content
    // too.
    takePictureIfStale();
    return LayerView::renderLayers(scale);
}

void ShimmerView::layerTreeNeedsDisplay() {
    // The new picture is drawn by the paint that took it.
    if (!takingPicture_) LayerView::layerTreeNeedsDisplay();
}

void ShimmerView::paintEvent(QPaintEvent* event) {
    takePictureIfStale();
    LayerView::paintEvent(event);
}

void ShimmerView::layoutViewLayers() {
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    shimmerLayer_->setFrame(QRectF(0, 0, width(), height()));
    shimmerLayer_->setNeedsLayout();
    shimmerLayer_->layoutIfNeeded();
    contentDidChange();
}

// The content's colours are baked into the picture, so a change shows only in a new one.
void ShimmerView::updateColors() { contentDidChange(); }

void ShimmerView::showEvent(QShowEvent* event) {
    LayerView::showEvent(event);
    contentDidChange();
}

}  // namespace korvel
