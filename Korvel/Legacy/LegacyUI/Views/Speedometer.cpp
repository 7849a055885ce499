/*
 * Draws a round gauge from layers and moves its bar, glow and number together when a new speed
 * arrives. setUpLayers() builds the layers once; the dial parts are kept outside the view's layer
 * tree and only rendered into one picture by updateColors(). setSpeed() starts a rise whose stop
 * handler starts the sink, while animateBar() fades out, swaps the values in finishFadeOut() and
 * fades in. Both raise the counter animation_, and a handler that captured an older value does
 * nothing, so this must happen before running animations are removed. The number is driven
 * separately by count_.
 */
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"

#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QPointer>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Geometry/UpwardPath.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/LayerRenderer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"
#include "Platform/UI/Layers/TextLayer.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

QColor resolve(const DynamicColor& color) { return color.resolve(); }

double strokeEndOf(const platform::Layer& layer) {
    const auto value = layer.value("strokeEnd");
    return value ? platform::layervalue::number(*value).value_or(0.0) : 0;
}

// The scope opens a transaction of its own, so the switched-off actions end with it. It has to be
// open before setDisableActions() is called.
void setWithoutActions(const std::function<void()>& change) {
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    change();
}

// Filling forwards and staying on the layer after the end keeps `to` on screen until the animation
// is replaced or removed. Without that the bar, whose stored opacity is still 1, could flash up
// between the end of the fade-out and finishFadeOut().
std::shared_ptr<platform::BasicAnimation> opacityAnimation(double from, double to, double duration,
                                                           const platform::TimingFunction& timing) {
    auto animation = platform::BasicAnimation::make("opacity");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setTimingFunction(timing);
    animation->setFillMode(platform::FillMode::forwards);
    animation->setRemovedOnCompletion(false);
    return animation;
}

}  // namespace

double Speedometer::barFraction(double speed) {
    // The negated test also catches NaN, for which `>` is false. 1000 gives 0.25, 5000 gives 1.
    if (!(speed > 0)) return 0;
    return speed > maxValue ? 1 : speed / maxValue;
}

QString Speedometer::speedText(double speed) {
    if (!std::isfinite(speed)) return QStringLiteral("\u2013");
    // 999.9 gives "999" and -0.5 gives "0", since an integer has no negative zero.
    return QString::number(static_cast<long long>(std::trunc(speed)));
}

QPainterPath Speedometer::barPath(const QRectF& bounds) {
    QPainterPath path;
    // 220° is the same direction as −140°; going down from 220 to −40 sweeps 260°.
    platform::addUpwardArc(path, bounds.center(), radius, 220, -40, true);
    return path;
}

Speedometer::Speedometer(QWidget* parent) : LayerView(parent) {
    // The layers come first, since showSpeed() writes into speedLabel_.
    setUpLayers();
    count_.setOnChange([this] { showSpeed(); });
}

Speedometer::~Speedometer() {
    // The layers outlive no one, but their animations' handlers must not reach a gauge that is gone.
    ++animation_;
    // While this body runs the handlers' QPointer is still set, so the raised counter is what
    // stops a handler called by the removal.
    bar_->removeAllAnimations();
    glow_->removeAllAnimations();
    speedLabel_->removeAllAnimations();
}

// The asset serves as the mask, not as the picture: what shows is the layer's background colour,
// cut to the asset's shape. That lets updateColors() recolour ticks and labels without loading an
// image again.
std::shared_ptr<platform::Layer> Speedometer::imageLayer(const char* asset) {
    auto layer = platform::Layer::make();
    const QRectF bounds(0, 0, side, side);
    layer->setFrame(bounds);
    auto mask = platform::Layer::make();
    mask->setFrame(bounds);
    mask->setContents(ImageAsset{asset}.image(QSizeF(side, side), 2));
    layer->setMask(mask);
    return layer;
}

void Speedometer::setUpLayers() {
    // Whatever size the host gives at first, the gauge is 290 by 290.
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
    layer().setMasksToBounds(true);
    const QRectF bounds(0, 0, side, side);

    background_ = platform::ShapeLayer::make();
    background_->setFrame(bounds);
    QPainterPath disc;
    // Drawn in by 1, the disc has radius 144, and its stroke of width 1 reaches 144.5, just inside
    // the 145 left before the view clips.
    disc.addEllipse(bounds.adjusted(1, 1, -1, -1));
    background_->setPath(disc);
    background_->setLineWidth(1);

    innerBackground_ = platform::GradientLayer::make();
    // (290 − 128) / 2 puts the square at 81, and a corner radius of 64, half its side, makes it a
    // circle.
    innerBackground_->setFrame(QRectF((side - 128) / 2, (side - 128) / 2, 128, 128));
    innerBackground_->setCornerRadius(64);
    innerBackground_->setMasksToBounds(true);
    innerBackground_->setStartPoint({0.5, 0.3});
    innerBackground_->setEndPoint({0.5, 0.74});

    barBackground_ = platform::ShapeLayer::make();
    bar_ = platform::ShapeLayer::make();
    // Bar and background share the full arc. Only the stroke end says how much of the bar is
    // drawn, so the path stays the same at every speed.
    for (const auto& layer : {barBackground_, bar_}) {
        layer->setFrame(bounds);
        layer->setPath(barPath(bounds));
        layer->setLineWidth(width);
        layer->setLineCap(platform::LineCap::round);
        layer->setFillColor(Qt::transparent);
        layer->setStrokeStart(0);
    }
    barBackground_->setStrokeEnd(1);
    bar_->setStrokeEnd(0);
    glow_ = platform::ShapeLayer::make();
    glow_->setFrame(bounds);
    glow_->setPath(barPath(bounds));
    // Five points wider than the bar on each side, 22 in all.
    glow_->setLineWidth(width + 2 * 5);
    glow_->setLineCap(platform::LineCap::round);
    glow_->setFillColor(Qt::transparent);
    glow_->setStrokeStart(0);
    glow_->setStrokeEnd(0);

    const auto text = [](double size, QFont::Weight weight, double drawnSize) {
        auto layer = platform::TextLayer::make();
        QFont font;
        font.setPointSizeF(size);
        font.setWeight(weight);
        font.setStyleHint(QFont::SansSerif);
        layer->setFont(font);
        layer->setFontSize(drawnSize);
        layer->setAlignment(platform::TextAlignment::center);
        return layer;
    };
    speedLabel_ = text(44, QFont::DemiBold, 38);
    speedLabel_->setFrame(QRectF((side - 140) / 2, (side - 40) / 2, 140, 50));
    speedLabel_->setString(QStringLiteral("0"));
    speedTypeLabel_ = text(13, QFont::Medium, 13);
    speedTypeLabel_->setFrame(QRectF((side - 100) / 2, (side - 114) / 2, 100, 30));
    speedTypeLabel_->setString(QStringLiteral("MB/s"));
    titleLabel_ = text(22, QFont::Medium, 20);
    titleLabel_->setFrame(QRectF((side - 100) / 2, 26, 100, 30));

    minorTicks_ = imageLayer("minor-ticks");
    majorTicks_ = imageLayer("major-ticks");
    tickLabels_ = imageLayer("tick-labels");
    decorationArc_ = platform::GradientLayer::make();
    decorationArc_->setFrame(bounds);
    decorationArc_->setStartPoint({0.5, 0.2});
    decorationArc_->setEndPoint({0.5, 0.74});
    auto arcMask = platform::Layer::make();
    arcMask->setFrame(bounds);
    arcMask->setContents(ImageAsset{"decoration-arc"}.image(QSizeF(side, side), 2));
    decorationArc_->setMask(arcMask);

    dialLayers_ = platform::Layer::make();
    dialLayers_->setFrame(bounds);
    // dialLayers_ is not added to the view's own layer, so a change to one of these layers shows
    // only after updateColors() has rendered the picture again.
    for (const std::shared_ptr<platform::Layer>& layer : std::initializer_list<std::shared_ptr<platform::Layer>>{
             background_, innerBackground_, barBackground_, minorTicks_, majorTicks_, tickLabels_, decorationArc_}) {
        layer->disableImplicitActions();
        dialLayers_->addSublayer(layer);
    }
    dial_ = platform::Layer::make();
    dial_->setFrame(bounds);
    // The order is the stacking: the dial's picture lowest, the glow under the bar, the texts on
    // top. `this->` is needed below because the loop variable hides layer().
    for (const std::shared_ptr<platform::Layer>& layer : std::initializer_list<std::shared_ptr<platform::Layer>>{
             dial_, glow_, bar_, speedLabel_, speedTypeLabel_, titleLabel_}) {
        layer->disableImplicitActions();
        this->layer().addSublayer(layer);
    }
    // A virtual call from the base class constructor cannot reach this override, so the first
    // colours and the first dial picture come from here.
    updateColors();
}

void Speedometer::updateColors() {
    const DynamicColor controlBackground(SystemColor::controlBackground);
    const DynamicColor unemphasizedContent(SystemColor::unemphasizedSelectedContentBackground);
    const DynamicColor accent(SystemColor::controlAccent);
    const QColor controlText = platform::systemcolor::resolve(SystemColor::controlText);
    setWithoutActions([&] {
        background_->setFillColor(resolve(controlBackground));
        background_->setStrokeColor(resolve(unemphasizedContent.withAlpha(0.8)));
        innerBackground_->setColors({resolve(controlBackground), resolve(controlBackground.blended(0.15, unemphasizedContent))});
        speedLabel_->setForegroundColor(controlText);
        speedTypeLabel_->setForegroundColor(platform::systemcolor::resolve(SystemColor::secondaryLabel));
        titleLabel_->setForegroundColor(controlText);
        tickLabels_->setBackgroundColor(controlText);
        minorTicks_->setBackgroundColor(
            resolve(DynamicColor(SystemColor::unemphasizedSelectedTextBackground).blended(0.5, accent)));
        majorTicks_->setBackgroundColor(controlText);
        barBackground_->setStrokeColor(resolve(items::selectionHighlight()));
        bar_->setStrokeColor(resolve(accent));
        glow_->setStrokeColor(resolve(accent.withAlpha(0.18)));
        decorationArc_->setColors({resolve(controlBackground), resolve(DynamicColor(SystemColor::selectedControl).withAlpha(0.05)),
                                   resolve(accent.blended(0.2, unemphasizedContent)), resolve(accent)});
        // Has to follow the colour changes of the dial layers, because the picture holds them as
        // they are at this moment.
        dial_->setContents(platform::LayerRenderer::renderToImage(*dialLayers_, QSize(static_cast<int>(side), static_cast<int>(side)),
                                                                  std::max(2.0, devicePixelRatioF())));
    });
}

const QImage& Speedometer::dialImage() const { return dial_->contents(); }

void Speedometer::setTitle(std::optional<QString> title) {
    // title() still tells a missing title from an empty one; the label shows both as empty text.
    title_ = std::move(title);
    titleLabel_->setString(title_.value_or(QString()));
}

// Asks the presentation layer for the value on screen; during an animation bar_->strokeEnd() is
// already the target.
double Speedometer::presentedFraction() const { return strokeEndOf(*bar_->presentation()); }

QString Speedometer::speedLabelText() const { return speedLabel_->string(); }

void Speedometer::showSpeed() { speedLabel_->setString(speedText(count_.value())); }

// A duration of 0 sets the number at once. That also covers a sink from an empty bar, which lasts
// 12 × 0 s.
void Speedometer::startCount(double target, double duration) {
    if (duration <= 0) {
        count_.set(target, std::nullopt);
        return;
    }
    count_.set(target, platform::ViewAnimation::linear(duration));
}

// Runs the same stroke animation on bar and glow. The stop handler tells a rise from a sink by the
// bar's stored stroke end, which already holds the target: other than 0 means a rise, so the sink
// starts; 0 means the sink is over, or that the rise was to speed 0 and has nothing to sink.
void Speedometer::addStrokeAnimation(double from, double to, double duration, bool easeInOut) {
    auto animation = platform::BasicAnimation::make("strokeEnd");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    animation->setTimingFunction(easeInOut ? platform::TimingFunction::easeInEaseOut() : platform::TimingFunction::easeIn());
    animation->setFillMode(platform::FillMode::forwards);
    const std::uint64_t token = animation_;
    QPointer<Speedometer> self(this);
    animation->setDidStop([self, token](bool finished) {
        // A rise that ran to its end sinks back; a removed one (a newer call took over) does nothing.
        if (!self || self->animation_ != token || !finished) return;
        if (self->bar_->strokeEnd() != 0) {
            self->animateToZero();
        } else {
            self->sinking_ = false;
        }
    });
    bar_->addAnimation(animation, "strokeEnd");
    // The glow's copy loses the handler, otherwise the end of one rise would be handled twice.
    auto follow = std::static_pointer_cast<platform::BasicAnimation>(animation->clone());
    follow->setDidStop({});
    glow_->addAnimation(follow, "strokeEnd");
    // The target becomes the layers' stored value, so the stroke does not jump back once the
    // animation is gone.
    setWithoutActions([&] {
        bar_->setStrokeEnd(to);
        glow_->setStrokeEnd(to);
    });
}

void Speedometer::setSpeed(double speed) {
    // Makes the handlers of interrupted animations and a pending finishFadeOut() stale before
    // anything is removed.
    ++animation_;
    // Read before the removal: afterwards the presented value would be the interrupted animation's
    // target, and the bar would jump there before moving on.
    const double from = presentedFraction();
    bar_->removeAllAnimations();
    glow_->removeAllAnimations();
    // A fade of animateBar() that this call interrupts must not leave the number faded out.
    speedLabel_->removeAnimation("opacity");
    setWithoutActions([&] {
        speedLabel_->setOpacity(1);
        bar_->setOpacity(1);
        glow_->setOpacity(1);
    });
    const double fraction = barFraction(speed);
    sinking_ = false;
    if (!platform::MotionPreference::animationsEnabled()) {
        // Without animation there is nothing to watch sink: the speed is shown and held.
        setWithoutActions([&] {
            bar_->setStrokeEnd(fraction);
            glow_->setStrokeEnd(fraction);
        });
        startCount(speed, 0);
        return;
    }
    addStrokeAnimation(from, fraction, riseDuration, true);
    startCount(speed, riseDuration);
}

// Called by the rise's stop handler. It leaves animation_ alone, so the sink belongs to the same
// setSpeed() call and a newer one cancels it too. The time shrinks with the bar: 2000 MB/s is a
// fraction of 0.5 and sinks in 6 s, with the number counting down over the same 6 s.
void Speedometer::animateToZero() {
    const double from = presentedFraction();
    bar_->removeAllAnimations();
    glow_->removeAllAnimations();
    sinking_ = true;
    addStrokeAnimation(from, 0, sinkDuration * from, false);
    startCount(0, sinkDuration * from);
}

void Speedometer::animateBar(double speed) {
    const std::uint64_t token = ++animation_;
    const double presented = presentedFraction();
    // Freezes the bar where it is seen. The value is stored before the animations go, because a
    // sinking bar already has 0 stored and would otherwise vanish at once.
    setWithoutActions([&] {
        bar_->setStrokeEnd(presented);
        glow_->setStrokeEnd(presented);
    });
    bar_->removeAllAnimations();
    glow_->removeAllAnimations();
    sinking_ = false;
    // Setting the number to its present value without an animation stops the count, so it stands
    // still while it fades.
    count_.set(count_.value(), std::nullopt);
    QPointer<Speedometer> self(this);
    platform::Transaction::begin();
    platform::Transaction::setAnimationDuration(fadeOutDuration);
    // The new speed waits in this block until the fade-out is over. If another call has raised
    // animation_ by then, it is dropped.
    platform::Transaction::setCompletionBlock([self, token, speed] {
        if (self && self->animation_ == token) self->finishFadeOut(speed);
    });
    const auto fadeOut = opacityAnimation(1, 0, fadeOutDuration, platform::TimingFunction::easeIn());
    bar_->addAnimation(fadeOut, "opacity");
    glow_->addAnimation(fadeOut, "opacity");
    speedLabel_->addAnimation(fadeOut, "opacity");
    platform::Transaction::commit();
}

void Speedometer::finishFadeOut(double speed) {
    // With everything at opacity 0, bar and number can take the new speed without a visible jump.
    setWithoutActions([&] {
        speedLabel_->setOpacity(0);
        bar_->setOpacity(0);
        glow_->setOpacity(0);
        bar_->setStrokeEnd(barFraction(speed));
        glow_->setStrokeEnd(barFraction(speed));
    });
    startCount(speed, 0);
    // No stop handler is attached, so the bar does not sink after this fade.
    const auto fadeIn = opacityAnimation(0, 1, fadeInDuration, platform::TimingFunction::easeOut());
    bar_->addAnimation(fadeIn, "opacity");
    glow_->addAnimation(fadeIn, "opacity");
    speedLabel_->addAnimation(fadeIn, "opacity");
    // The stored opacity now matches the end of the fade-in, so removing that animation later
    // changes nothing on screen.
    setWithoutActions([&] {
        speedLabel_->setOpacity(1);
        bar_->setOpacity(1);
        glow_->setOpacity(1);
    });
}

}  // namespace korvel
