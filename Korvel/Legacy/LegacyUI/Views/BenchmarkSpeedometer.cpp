/*
 * Builds the benchmark panel from two Speedometer widgets, two pointer decorations and a small
 * status view holding a spinner and a check mark, plus a separate box for a single result. Several
 * shapes come from images used as masks while the masked layer's background colour supplies the
 * tint, so updateColors() can recolour them without touching the artwork. A new state goes through
 * setState() to updateState(), which starts or stops the spin and fades the two marks with
 * animateOpacity(). Layer frames are measured upward from the bottom edge and widget positions
 * downward from the top; layoutViewLayers() converts between the two.
 */
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"

#include <cmath>
#include <numbers>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/KeyframeAnimation.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace korvel {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

QColor resolve(SystemColor color) { return platform::systemcolor::resolve(color); }

// The fill is transparent so that the image alone gives the mask its shape; the masked layer's
// background colour then shows where the image is opaque.
std::shared_ptr<platform::Layer> maskOf(const char* asset, const QSizeF& size) {
    auto mask = platform::ShapeLayer::make();
    mask->setFillColor(Qt::transparent);
    mask->setFrame(QRectF(QPointF(0, 0), size));
    mask->setContents(ImageAsset{asset}.image(size, 2));
    return mask;
}

}  // namespace

// The fade starts from the presentation value, so one that interrupts another goes on from what is
// on screen: a fade to 1 cut short at 0.4 and sent to 0 runs from 0.4, without a jump.
void animateOpacity(platform::Layer& layer, double opacity, double seconds) {
    const double shown = layer.presentation()->opacity();
    if (shown == opacity) return;
    auto fade = platform::BasicAnimation::make("opacity");
    fade->setFromValue(shown);
    fade->setToValue(opacity);
    fade->setDuration(seconds);
    fade->setRemovedOnCompletion(false);
    fade->setFillMode(platform::FillMode::forwards);
    layer.addAnimation(fade, "opacity");
    // The layer's own opacity must end at the target as well. Actions are disabled for it because
    // an implicit animation from this assignment would compete with the explicit fade.
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    layer.setOpacity(opacity);
}

// ---- SpinnerLayer ------------------------------------------------------------------------------------------------

SpinnerLayer::SpinnerLayer() {
    // The handler captures nothing and reads the colour through the layer it is handed; a layer
    // that is not a SpinnerLayer gets grey strokes.
    setDrawHandler([](QPainter& painter, const Layer& layer) {
        const auto* self = dynamic_cast<const SpinnerLayer*>(&layer);
        const QColor base = self ? self->color_ : QColor(Qt::gray);
        const QRectF bounds = layer.bounds();
        const QPointF centre = bounds.center();
        // A 24 by 24 layer gives an outer radius of 9.6, so the strokes run from 4.32 to 9.6 out
        // from the centre and are about 2.1 wide.
        const double outer = std::min(bounds.width(), bounds.height()) / 2 * 0.8;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            QColor stroke = base;
            // Alpha climbs from a fifth of the colour's own at i = 0 to the whole of it at i = 11;
            // dividing by 11 rather than 12 lets the last stroke reach full strength.
            stroke.setAlphaF(base.alphaF() * (0.2 + 0.8 * i / 11.0));
            painter.setPen(QPen(stroke, outer * 0.22, Qt::SolidLine, Qt::RoundCap));
            const double a = -2 * std::numbers::pi * i / 12;  // clockwise, brightest last
            const QPointF dir(std::sin(a), std::cos(a));
            painter.drawLine(centre + dir * outer * 0.45, centre + dir * outer);
        }
        painter.restore();
    });
}

// The strokes are painted by the draw handler, so a new colour needs a redraw to show.
void SpinnerLayer::setColor(const QColor& color) {
    color_ = color;
    setNeedsDisplay();
}

void SpinnerLayer::startAnimation() {
    // Twelve steps a turn, a turn a second: the strokes seem to chase each other.
    auto spin = platform::KeyframeAnimation::make("transform.rotation");
    std::vector<platform::LayerValue> values;
    // Neighbouring values differ by 30 degrees, the same angle as between two strokes, so after a
    // step each stroke lies where its neighbour was. The last value is a full turn and looks like
    // the first, which closes the loop.
    for (int i = 0; i <= 12; ++i) values.emplace_back(-2 * std::numbers::pi * i / 12);
    spin->setValues(values);
    // Discrete mode jumps from value to value; interpolating between them would turn the steps
    // into a smooth rotation.
    spin->setCalculationMode(platform::CalculationMode::discrete);
    spin->setDuration(1);
    spin->setRepeatCount(std::numeric_limits<double>::infinity());
    addAnimation(spin, "spin");
}

// The key must stay the same here, in startAnimation() and in isAnimating().
void SpinnerLayer::stopAnimation() { removeAnimation("spin"); }

// ---- SpeedometerDecorationLayer ----------------------------------------------------------------------------------

SpeedometerDecorationLayer::SpeedometerDecorationLayer() : background_(platform::Layer::make()), border_(platform::Layer::make()) {
    const QRectF frame(QPointF(0, 0), decorationSize);
    setFrame(frame);
    background_->setFrame(frame);
    background_->setMask(maskOf("speedometer-indicator-background", decorationSize));
    border_->setFrame(frame);
    border_->setMask(maskOf("speedometer-indicator-border", decorationSize));
    // The border is added second, so it lies over the fill.
    for (const auto& layer : {background_, border_}) {
        layer->disableImplicitActions();
        addSublayer(layer);
    }
    disableImplicitActions();
}

void SpeedometerDecorationLayer::setup(const Model& model) {
    background_->setBackgroundColor(model.backgroundColor);
    border_->setBackgroundColor(model.borderColor);
}

// ---- BenchmarkSpeedometer ----------------------------------------------------------------------------------------

std::shared_ptr<platform::Layer> BenchmarkSpeedometer::maskedLayer(const char* asset) {
    // The constructor's initializer list calls this while later members are not yet built, so it
    // must not use any member of the panel.
    auto layer = platform::ShapeLayer::make();
    static_cast<platform::ShapeLayer&>(*layer).setFillColor(Qt::transparent);
    layer->setFrame(QRectF(0, 0, 24, 24));
    layer->setMask(maskOf(asset, QSizeF(24, 24)));
    layer->disableImplicitActions();
    return layer;
}

BenchmarkSpeedometer::BenchmarkSpeedometer(QWidget* parent)
    : LayerView(parent), left_(new Speedometer(this)), right_(new Speedometer(this)),
      statusView_(new platform::LayerHostWidget(this)), statusLayers_(platform::Layer::make()), background_(platform::Layer::make()),
      top_(SpeedometerDecorationLayer::make()), bottom_(SpeedometerDecorationLayer::make()), spinner_(SpinnerLayer::make()),
      spinnerBackground_(maskedLayer("progressindicator-background")),
      checkBackground_(maskedLayer("speedometer-checkmark-circle")), checkForeground_(maskedLayer("speedometer-checkmark-circle")),
      checkContainer_(platform::Layer::make()) {
    setFixedSize(panelSize);
    // The panel takes its artwork's shape.
    background_->setContents(ImageAsset{"speedometer-background"}.image(QSizeF(panelSize), 2));
    layer().setMask(background_);
    spinner_->setFrame(QRectF(0, 0, 24, 24));
    spinner_->disableImplicitActions();
    // The shadow belongs to an unmasked container around the check mark, because the mark's own
    // layer is cut to its mask and a shadow has to reach outside that shape.
    checkContainer_->setFrame(checkForeground_->frame());
    checkContainer_->addSublayer(checkForeground_);
    checkContainer_->setShadowOpacity(1);
    checkContainer_->setShadowRadius(3);
    checkContainer_->setShadowOffset({0, 0});
    spinner_->setShadowOpacity(1);
    spinner_->setShadowRadius(3);
    spinner_->setShadowOffset({0, 0});
    checkContainer_->disableImplicitActions();
    this->layer().addSublayer(top_);
    this->layer().addSublayer(bottom_);
    statusLayers_->disableImplicitActions();
    statusView_->layer().addSublayer(statusLayers_);
    statusView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order is back to front: each disc comes before the mark that is shown on it.
    for (const std::shared_ptr<platform::Layer>& layer :
         std::initializer_list<std::shared_ptr<platform::Layer>>{spinnerBackground_, spinner_, checkBackground_, checkContainer_})
        statusLayers_->addSublayer(layer);
    // Both pointers use the same artwork; the lower one is mirrored top to bottom.
    QTransform flip;
    flip.scale(1, -1);
    bottom_->setTransform(flip);
    // The gauges stand on the centres of the panel's two round ends.
    left_->move(15, 15);
    // This gives x = 640 - 15 - 290 = 335, so a gauge 290 wide ends 15 short of the right edge,
    // matching the left one.
    right_->move(panelSize.width() - 15 - 290, 15);
    layoutViewLayers();
    updateColors();
    {
        // Both marks start hidden, without an implicit fade when the panel first appears.
        platform::Transaction::Scope transaction;
        platform::Transaction::setDisableActions(true);
        checkForeground_->setOpacity(0);
        spinner_->setOpacity(0);
    }
    // Called directly because setState(State::none) would return early: state_ already has that
    // value.
    updateState();
}

void BenchmarkSpeedometer::layoutViewLayers() {
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    const double W = width();
    const double H = height();
    background_->setFrame(QRectF(0, 0, W, H));
    // Moves a layer and keeps its size, so the sizes set in the constructor must be in place
    // before the first layout.
    const auto place = [](platform::Layer& layer, double x, double y) {
        const QRectF frame = layer.frame();
        layer.setFrame(QRectF(x, y, frame.width(), frame.height()));
    };
    const QSizeF pointer = SpeedometerDecorationLayer::decorationSize;
    // With a height of 320 the pointers get y = 208.8 and y = 70.2, which puts their centres
    // equally far above and below the middle.
    place(*top_, (W - pointer.width()) / 2, 2 * H / 3 - pointer.height() / 2 + 16);
    place(*bottom_, (W - pointer.width()) / 2, H / 3 - pointer.height() / 2 - 16);
    place(*checkBackground_, (W - 24) / 2, (H - 24) / 2 - 21);
    // The container takes the disc's place in the panel, while the check mark sits at the
    // container's own origin; giving both the panel position would shift the mark twice.
    checkContainer_->setFrame(checkBackground_->frame());
    checkForeground_->setFrame(QRectF(0, 0, 24, 24));
    place(*spinnerBackground_, (W - 24) / 2, (H - 24) / 2 + 21);
    spinner_->setFrame(spinnerBackground_->frame());
    // The status view covers the two discs (upward: from the check mark's bottom to the spinner's top, plus the
    // shadows' room); its layers keep panel coordinates through a container shifted by its own place.
    const double margin = 6;
    // The discs must be placed before this. At 640 by 320 they lie at (308, 127) and (308, 169),
    // so the area is (302, 121) with size 36 by 78. The container then moves by (-302, -121), and
    // the check mark's disc lands at (6, 6) in the status view.
    const QRectF status = checkBackground_->frame().united(spinnerBackground_->frame()).adjusted(-margin, -margin, margin, margin);
    statusView_->setGeometry(QRectF(status.x(), H - status.bottom(), status.width(), status.height()).toAlignedRect());
    statusLayers_->setFrame(QRectF(-status.x(), -status.y(), W, H));
}

void BenchmarkSpeedometer::updateColors() {
    // Colours are resolved to fixed values here, so a change of appearance shows only after
    // another call.
    const DynamicColor accent(SystemColor::controlAccent);
    layer().setBackgroundColor(resolve(SystemColor::tertiarySystemFill));
    spinnerBackground_->setBackgroundColor(resolve(SystemColor::unemphasizedSelectedTextBackground));
    checkBackground_->setBackgroundColor(resolve(SystemColor::unemphasizedSelectedTextBackground));
    checkContainer_->setShadowColor(accent.withAlpha(0.9).resolve());
    checkForeground_->setBackgroundColor(accent.resolve());
    spinner_->setColor(accent.resolve());
    spinner_->setShadowColor(accent.withAlpha(0.9).resolve());
    const SpeedometerDecorationLayer::Model pointer{
        resolve(SystemColor::controlBackground),
        DynamicColor(SystemColor::unemphasizedSelectedContentBackground).withAlpha(0.8).resolve()};
    top_->setup(pointer);
    bottom_->setup(pointer);
}

void BenchmarkSpeedometer::setState(State state) {
    if (state == state_) return;
    state_ = state;
    updateState();
}

void BenchmarkSpeedometer::updateState() {
    switch (state_) {
    case State::none:
        // The spin is removed before the fade, so the spinner fades out standing still.
        spinner_->stopAnimation();
        animateOpacity(*spinner_, 0, stateFadeDuration);
        animateOpacity(*checkForeground_, 0, stateFadeDuration);
        break;
    case State::working:
        // setState() drops repeated states, so a run that stays in working does not start the spin
        // again; working, finished, working counts two starts.
        spinner_->startAnimation();
        ++spinnerStarts_;
        animateOpacity(*checkForeground_, 0, stateFadeDuration);
        animateOpacity(*spinner_, 1, stateFadeDuration);
        break;
    case State::finished:
        spinner_->stopAnimation();
        animateOpacity(*spinner_, 0, stateFadeDuration);
        animateOpacity(*checkForeground_, 1, stateFadeDuration);
        break;
    }
}

// ---- BenchmarkResultView -----------------------------------------------------------------------------------------

BenchmarkResultView::BenchmarkResultView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    background_ = new BackgroundView(this);
    outer->addWidget(background_);
    auto* layout = new QVBoxLayout(background_);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(0);
    titleLabel_ = items::makeLabel(background_, 9, QFont::Medium, SystemColor::secondaryLabel);
    valueLabel_ = items::makeLabel(background_, 12, QFont::DemiBold);
    layout->addWidget(titleLabel_);
    layout->addWidget(valueLabel_);
    setFixedSize(150, 42);
}

void BenchmarkResultView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    // The alpha is replaced, not multiplied: a model colour at half alpha still gives a fill of
    // 0.15 and a border of 0.75.
    QColor fill = model.color;
    fill.setAlphaF(0.15f);
    QColor border = model.color;
    border.setAlphaF(0.75f);
    // The tint comes from the model, so the provider is emptied and a fixed colour set in its
    // place.
    background_->setBackgroundColorProvider({});
    background_->setBackgroundColor(fill);
    background_->setCornerRadius(8);
    background_->setRoundedCorners(platform::allCorners);
    background_->setBorderWidth(1);
    background_->setBorderColor(border);
}

}  // namespace korvel
