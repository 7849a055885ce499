/*
 * Builds a stack of layers for a fan and spins part of it with an endless rotation animation.
 * Speeds enter through animate, which queues applySpeed on the event loop; that replaces the
 * running turn or removes it. The blades and the mask of their shading are separate layers and
 * must receive the same animation together, or the shading would slide off the blades.
 * updateColors swaps the images and colours for light or dark mode without touching the rotation.
 */
#include "Korvel/Legacy/LegacyUI/Views/FanView.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QMetaObject>
#include <QPainterPath>

#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace korvel {

namespace {
// Names both the animated property and the slot the animation is stored under, so adding, looking
// up and reading the angle must all use it.
constexpr const char* rotationKey = "transform.rotation";
}  // namespace

// Falls linearly with speed: 1000 rpm gives 4.5 s, 2750 gives 2.75 s and 4500 gives 1 s. Zero
// would give 4.5 s as well, so applySpeed handles a stop before calling this.
double FanView::turnDuration(int rpm) {
    const double clamped = std::clamp(static_cast<double>(rpm), 1000.0, 4500.0);
    return 1 + 3.5 * (1 - (clamped - 1000) / 3500);
}

FanView::FanView(QWidget* parent, QSize size)
    : LayerView(parent), size_(size), blades_(platform::Layer::make()), bladeMask_(platform::Layer::make()),
      gradient_(platform::GradientLayer::make()), container_(platform::Layer::make()), cover_(platform::Layer::make()) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRectF bounds(0, 0, size.width(), size.height());
    layer().setMasksToBounds(false);
    layer().setContentsGravity(platform::ContentsGravity::resizeAspect);
    blades_->setFrame(bounds);
    auto circle = platform::ShapeLayer::make();
    QPainterPath ellipse;
    // The circle lies 2 points inside each edge, 86 across for a 90-point fan. It masks the
    // container rather than the blades, so the clip and the shadow stay still while the blades
    // turn inside.
    ellipse.addEllipse(bounds.adjusted(2, 2, -2, -2));
    circle->setPath(ellipse);
    circle->setFillColor(Qt::black);
    circle->setFrame(bounds);
    bladeMask_->setFrame(bounds);
    // Set once: the mask keeps this image in both modes, while updateColors changes the visible
    // blades.
    bladeMask_->setContents(asset("fan-blades-dark"));
    gradient_->setStartPoint({0.5, 0.4});
    gradient_->setEndPoint({0.5, 0.8});
    gradient_->setFrame(bounds);
    gradient_->setMask(bladeMask_);
    container_->setFrame(bounds);
    container_->addSublayer(blades_);
    container_->setShadowRadius(1.5);
    container_->setShadowOpacity(0.4);
    container_->setShadowOffset({0, -2});
    container_->setMask(circle);
    cover_->setFrame(bounds);
    cover_->setMasksToBounds(false);
    // The order stacks the shading above the blades and the cover above both. The cast gives the
    // list a single element type.
    for (const auto& layer : {container_, std::static_pointer_cast<platform::Layer>(gradient_), cover_}) {
        layer->disableImplicitActions();
        this->layer().addSublayer(layer);
    }
    // Comes last because it writes to the layers set up above; it also replaces the shadow opacity
    // with the one for the current mode.
    updateColors();
}

QImage FanView::asset(const std::string& name) const {
    return ImageAsset{name}.image(QSizeF(size_), 2);
}

void FanView::updateColors() {
    const bool dark = platform::AppearanceService::shared().isDark();
    const auto shade = [](platform::PaletteColor color) { return platform::palettecolor::resolve(color); };
    using platform::PaletteColor;
    // Dark blades shade from below and catch light above; light ones only darken a little below.
    gradient_->setColors(dark ? std::vector<QColor>{shade(PaletteColor::fanShadeLow), shade(PaletteColor::fanShadeHigh)}
                              : std::vector<QColor>{shade(PaletteColor::fanShadeLow), shade(PaletteColor::fanShadeHigh),
                                                    shade(PaletteColor::fanShadeHigh)});
    const std::string mode = dark ? "dark" : "light";
    // Images are loaded again only when the mode changes. The name starts empty, so the first call
    // always loads them.
    if (baseName_ != "fan-base-" + mode) {
        baseName_ = "fan-base-" + mode;
        bladeName_ = "fan-blades-" + mode;
        coverName_ = "fan-cover-" + mode;
        platform::Transaction::Scope transaction;
        // Makes the three images change at once instead of fading from one mode to the other.
        platform::Transaction::setDisableActions(true);
        layer().setContents(asset(baseName_));
        blades_->setContents(asset(bladeName_));
        cover_->setContents(asset(coverName_));
    }
    container_->setShadowOpacity(dark ? 0.5 : 0.3);
}

void FanView::animate(int rpm) {
    // The change happens after this call returns, so isTurning asked straight afterwards still
    // reports the old state. With the fan as context object, Qt drops a pending call if the fan is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this, rpm] { applySpeed(rpm); }, Qt::QueuedConnection);
}

void FanView::applySpeed(int rpm) {
    if (rpm == 0) {
        blades_->removeAllAnimations();
        bladeMask_->removeAllAnimations();
        return;
    }
    const double period = turnDuration(rpm);
    // Read before the new turn is added, while the layer still presents the angle of the old one;
    // otherwise a change of speed would make the blades jump.
    const auto presented = blades_->presentation()->value(rotationKey);
    auto turn = platform::BasicAnimation::make(rotationKey);
    turn->setFromValue(presented ? platform::layervalue::number(*presented).value_or(0.0) : 0.0);
    // Relative to the start angle: a turn starting at 1 radian ends at about 7.28, which looks the
    // same, so the repeat has no visible seam. Linear timing keeps the pace even across it.
    turn->setByValue(2 * std::numbers::pi);
    turn->setDuration(period);
    turn->setRepeatCount(std::numeric_limits<double>::infinity());
    turn->setTimingFunction(platform::TimingFunction::linear());
    // Groups both additions, so blades and mask start the turn together.
    platform::Transaction::Scope transaction;
    blades_->addAnimation(turn, rotationKey);
    bladeMask_->addAnimation(turn, rotationKey);
}

// Asks the blades alone, which is enough because applySpeed adds and removes the turn on both
// layers together.
bool FanView::isTurning() const { return blades_->animation(rotationKey) != nullptr; }

double FanView::angle() const {
    const auto value = blades_->presentation()->value(rotationKey);
    return value ? platform::layervalue::number(*value).value_or(0.0) : 0;
}

std::optional<double> FanView::currentTurnDuration() const {
    const auto running = blades_->animation(rotationKey);
    if (!running) return std::nullopt;
    return running->duration();
}

}  // namespace korvel
