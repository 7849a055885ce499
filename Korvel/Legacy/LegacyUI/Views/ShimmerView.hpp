#pragma once

#include <cfloat>
#include <limits>
#include <memory>

#include <QPointer>

#include "Korvel/Legacy/LegacyUI/Views/LayerView.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"

namespace korvel {

/// The moving mask of a shimmer: a gradient (opaque, half, opaque) under a white fade layer that fills it. While
/// the fade layer is opaque the content shows unchanged; as it fades out, the band shows through.
class ShimmerMaskLayer : public platform::GradientLayer {
public:
    ShimmerMaskLayer();
    static std::shared_ptr<ShimmerMaskLayer> make();
    const std::shared_ptr<platform::Layer>& fadeLayer() const { return fadeLayer_; }
    void layoutSublayers() override;

private:
    std::shared_ptr<platform::Layer> fadeLayer_;
};

/// Lets a highlight band sweep over and over across its content layer to show that it is still loading: the
/// content's mask slides by at `shimmeringSpeed` points a second, pausing `shimmeringPauseDuration` between
/// passes; switching on fades the band in, switching off lets the pass in progress complete and fades it out.
class ShimmerLayer : public platform::Layer {
public:
    enum class Direction { right, left, up, down };
    /// The begin time that stands for "not set".
    static constexpr double unset = std::numeric_limits<double>::max();

    ShimmerLayer();
    static std::shared_ptr<ShimmerLayer> make();

    const std::shared_ptr<platform::Layer>& contentLayer() const { return contentLayer_; }
    /// Forgets the mask (without touching any layer), makes the content the only sublayer and updates.
    void setContentLayer(std::shared_ptr<platform::Layer> layer);
    const std::shared_ptr<ShimmerMaskLayer>& maskLayer() const { return maskLayer_; }
    bool isShimmering() const { return shimmering_; }
    void setShimmering(bool shimmering);

    // The parameters are only stored: they apply at the next update (the colours when a mask is made).
    double shimmeringPauseDuration = 0.4;
    double shimmeringAnimationOpacity = 0.5;
    double shimmeringOpacity = 1.0;
    double shimmeringSpeed = 230;
    double shimmeringHighlightLength = 1.0;
    Direction shimmeringDirection = Direction::right;
    double shimmeringBeginFadeDuration = 0.1;
    double shimmeringEndFadeDuration = 0.3;
    double shimmeringFadeTime = unset;
    double shimmeringBeginTime = unset;

    /// The length swept (the content's width for right and left, its height for up and down).
    double sweptLength() const;
    /// One pass with its pause: length / speed + pause; infinite when the speed is not above 0 (no sweep runs).
    double passDuration() const;

    void removeMask();
    void installMaskIfNeeded();
    void applyMaskColors();
    void layoutMask();
    void updateShimmering();
    void layoutSublayers() override;

private:
    std::shared_ptr<platform::LayerAnimation> slideAnimation(double duration) const;
    std::shared_ptr<platform::LayerAnimation> fadeAnimation(const platform::Layer& layer, double opacity, double duration) const;
    void endFadeDidStop(bool finished);

    std::shared_ptr<platform::Layer> contentLayer_;
    std::shared_ptr<ShimmerMaskLayer> maskLayer_;
    bool shimmering_ = false;
};

/// Hosts a content view under the shimmer. The content is drawn through the shimmer layer (a picture of it,
/// taken again when the shimmer view is resized or the appearance changes, and on contentDidChange(), at the
/// view's next paint or `renderLayers`); the content widget itself is kept hidden.
class ShimmerView : public LayerView {
public:
    explicit ShimmerView(QWidget* parent = nullptr);
    ~ShimmerView() override;
    QWidget* contentView() const { return content_; }
    /// A different view replaces the old one, which is deleted.
    void setContentView(QWidget* view);
    bool isShimmering() const { return shimmerLayer_->isShimmering(); }
    void setShimmering(bool shimmering) { shimmerLayer_->setShimmering(shimmering); }
    ShimmerLayer& shimmerLayer() const { return *shimmerLayer_; }
    /// Takes the picture of the content again, when the view is next drawn.
    void contentDidChange();

    /// The layers with the content's picture brought up to date first.
    QImage renderLayers(double scale = 1) const;
    void layerTreeNeedsDisplay() override;

protected:
    void layoutViewLayers() override;
    void updateColors() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> content_;
    std::shared_ptr<ShimmerLayer> shimmerLayer_;
    std::shared_ptr<platform::Layer> picture_;
    void takePictureIfStale() const;
    mutable bool takingPicture_ = false;
    mutable bool pictureStale_ = false;
};

}  // namespace korvel
