/*
 * Keeps one gradient layer per colour in a container layer and moves these bands with springs at a
 * steady rhythm. The loop calls onFrame with the time since its start; onFrame works out whether a
 * step is due and calls animate, which sends each band to a new random place. The loop is started
 * in restartRhythm alone, and only with a positive speed and a visible widget. Colours and
 * geometry are set on the layers inside a StillChanges block, and picture_ does the drawing.
 */
#include "BrenlowProduct/AuroraView/AuroraView.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>

#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace brenlow {

namespace {

// Uniform in [0, 1], both ends included.
double randomUnit() {
    return static_cast<double>(QRandomGenerator::global()->generate64()) /
           static_cast<double>(std::numeric_limits<quint64>::max());
}

QString uniqueSuffix() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

bool sameColors(const std::vector<platform::DynamicColor>& a, const std::vector<platform::DynamicColor>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].resolve() != b[i].resolve()) return false;
    }
    return true;
}

// Model changes of the bands never animate by themselves: only the steps move them.
struct StillChanges {
    platform::Transaction::Scope scope;
    StillChanges() { platform::Transaction::setDisableActions(true); }
};

}  // namespace

AuroraView::AuroraView(std::vector<platform::DynamicColor> spots, double speed, QWidget* parent)
    : platform::LayerHostWidget(parent), container_(platform::Layer::make()), loop_([this](double elapsed) {
          onFrame(elapsed);
      }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    {
        StillChanges still;
        container_->disableImplicitActions();
        layer().addSublayer(container_);
    }
    layoutLayers();

    platform::onAppearanceChange(this, [this](const platform::Appearance&) { recolorAll(); });

    updateSpots(std::move(spots));
    requestedSpeed_ = speed;
    // The widget is not visible yet, so this only stores the speed; showEvent starts the loop.
    updateSpeed(speed);
}

AuroraView::~AuroraView() = default;

void AuroraView::setSpots(std::vector<platform::DynamicColor> spots) {
    if (sameColors(spots, spots_)) return;
    updateSpots(std::move(spots));
}

void AuroraView::setSpeed(double speed) {
    if (speed == requestedSpeed_) return;
    // Kept apart from speed_, which holds the last positive speed. After 2 and then 0, speed_ is
    // still 2 but this is 0, so asking for 2 again restarts the rhythm.
    requestedSpeed_ = speed;
    updateSpeed(speed);
}

void AuroraView::updateSpots(std::vector<platform::DynamicColor> spots) {
    spots_ = std::move(spots);
    StillChanges still;
    auto layers = container_->sublayers();
    while (layers.size() > spots_.size()) {
        layers.back()->removeFromSuperlayer();
        layers.pop_back();
    }
    for (std::size_t i = 0; i < spots_.size(); ++i) {
        // A layer at this index that is no gradient gives null and is replaced in place below, so
        // index i of the container keeps matching spot i.
        auto band = i < layers.size() ? std::dynamic_pointer_cast<platform::GradientLayer>(layers[i]) : nullptr;
        if (band) {
            colorBand(*band, spots_[i]);
            continue;
        }
        auto fresh = makeBand(spots_[i]);
        if (i < layers.size()) {
            container_->replaceSublayer(layers[i].get(), fresh);
        } else {
            container_->addSublayer(fresh);
        }
    }
}

void AuroraView::updateSpeed(double speed) {
    // Written as a negation so that NaN is refused too; animate and stepSpring divide by the
    // speed.
    if (!(speed > 0)) return;
    speed_ = speed;
    restartRhythm();
}

void AuroraView::setSoftPicture(platform::KeptLayerPicture::Soft soft) {
    if (soft.framesPerSecond > 0 && soft.framesPerSecond != framesPerSecond_) {
        framesPerSecond_ = soft.framesPerSecond;
        // The frame interval is set around the loop's start, so a running loop has to be started
        // again to get the new one.
        if (isAnimating()) restartRhythm();  // its frames at the new rate
    }
    soft.sameRows = true;  // the bands stand upright: every row of the picture is the same
    picture_.setSoft(std::move(soft));
}

void AuroraView::setBeneath(std::function<platform::KeptLayerPicture::Beneath()> beneath) {
    setAttribute(Qt::WA_OpaquePaintEvent, static_cast<bool>(beneath));
    picture_.setBeneath(std::move(beneath));
    update();
}

void AuroraView::animate() {
    if (!(speed_ > 0)) return;
    // The springs' layers tick at the picture's rate: what they show between its frames is never drawn.
    platform::AnimationEngine::FrameIntervalScope frames(frameInterval());
    const platform::Spring spring = stepSpring(speed_);
    for (const auto& band : bandLayers()) {
        // Read before the animations are removed: without them the band falls back to its model
        // points, and the new step would begin with a jump.
        const auto shown = band->presentation();
        const auto* shownBand = dynamic_cast<const platform::GradientLayer*>(shown.get());
        const QPointF from = shownBand ? shownBand->startPoint() : band->startPoint();
        const QPointF fromEnd = shownBand ? shownBand->endPoint() : band->endPoint();
        band->removeAllAnimations();

        auto step = platform::SpringAnimation::make("startPoint", spring);
        step->setDuration(1 / speed_);
        // The model points are not changed here, so the finished spring has to stay and hold its
        // end value; otherwise the band would snap back.
        step->setRemovedOnCompletion(false);
        step->setFillMode(platform::FillMode::forwards);
        const double r = randomUnit();
        step->setFromValue(from);
        // The gradient line is one unit long with its middle at r: r = 0.3 gives a start at -0.2
        // and an end at 0.8. Both ends share one r, so the band keeps its width.
        step->setToValue(QPointF(0, r - 0.5));
        band->addAnimation(step, "start-" + uniqueSuffix().toStdString());
        step->setKeyPath("endPoint");
        step->setFromValue(fromEnd);
        step->setToValue(QPointF(0, r + 0.5));
        band->addAnimation(step, "end-" + uniqueSuffix().toStdString());
    }
}

std::vector<std::shared_ptr<platform::GradientLayer>> AuroraView::bandLayers() const {
    std::vector<std::shared_ptr<platform::GradientLayer>> bands;
    for (const auto& layer : container_->sublayers()) {
        if (auto band = std::dynamic_pointer_cast<platform::GradientLayer>(layer)) bands.push_back(std::move(band));
    }
    return bands;
}

platform::Spring AuroraView::stepSpring(double speed) {
    platform::Spring spring;  // stiffness and initial velocity keep their defaults
    // Both values fall as the speed rises: 20 and 60 at speed 0.5, but 5 and 15 at speed 2. The
    // speed must not be zero.
    spring.mass = 10 / speed;
    spring.damping = 30 / speed;
    return spring;
}

void AuroraView::layoutLayers() {
    StillChanges still;
    const QRectF bounds(0, 0, width(), height());
    container_->setFrame(bounds);
    for (const auto& layer : container_->sublayers()) placeBand(*layer);
}

void AuroraView::showEvent(QShowEvent* event) {
    platform::LayerHostWidget::showEvent(event);
    if (!isAnimating()) restartRhythm();
}

void AuroraView::hideEvent(QHideEvent* event) {
    platform::LayerHostWidget::hideEvent(event);
    // A background nobody sees needs no steps; the bands wait where they are shown.
    loop_.stop();
    picture_.hidden();
}

std::shared_ptr<platform::GradientLayer> AuroraView::makeBand(const platform::DynamicColor& color) {
    auto band = platform::GradientLayer::make();
    band->disableImplicitActions();
    colorBand(*band, color);
    const double r = randomUnit();
    band->setStartPoint(QPointF(0, r - 0.5));
    band->setEndPoint(QPointF(0, r + 0.5));
    band->setAnchorPoint(QPointF(0.5, 0.5));
    band->setTransform(QTransform().rotateRadians(std::numbers::pi / 2));
    placeBand(*band);
    return band;
}

void AuroraView::placeBand(platform::Layer& band) const {
    // The band's frame, the box it covers once turned, is the whole view: its own bounds are the view's size
    // turned a quarter, so the band runs along the width and reaches every edge.
    band.setBounds(QRectF(0, 0, height(), width()));
    // The anchor is the middle, so this centres the band. A view of 800 by 200 gives bounds of 200
    // by 800 at (400, 100), which cover the view after the quarter turn.
    band.setPosition(QPointF(width() / 2.0, height() / 2.0));
}

void AuroraView::colorBand(platform::GradientLayer& band, const platform::DynamicColor& color) const {
    QColor solid = color.resolve();
    // The same colour without opacity, not a transparent black, so the fade does not darken
    // towards its edges.
    QColor clear = solid;
    clear.setAlphaF(0);
    band.setColors({clear, solid, clear});
}

void AuroraView::recolorAll() {
    StillChanges still;
    const auto bands = bandLayers();
    for (std::size_t i = 0; i < bands.size() && i < spots_.size(); ++i) colorBand(*bands[i], spots_[i]);
}

void AuroraView::layerTreeNeedsDisplay() { picture_.needsDisplay(); }

void AuroraView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    picture_.paint(painter, event->region());
}

void AuroraView::restartRhythm() {
    loop_.stop();
    // onFrame counts from the loop's start, so the count starts again too; a leftover 12 would
    // hold back every step until the thirteenth interval.
    stepsRun_ = 0;
    if (!(speed_ > 0) || !isVisible()) return;
    // A step is due every 1/speed seconds; a frame of the picture's rate finds it soon enough.
    platform::AnimationEngine::FrameIntervalScope frames(frameInterval());
    loop_.start();
}

void AuroraView::onFrame(double elapsed) {
    // A step is due at every whole interval since the rhythm started; frames that come late run it once.
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * speed_ + 1e-9));
    // At speed 0.5 a frame at 3.9 s gives 1 and one at 4 s gives 2; the 1e-9 makes up for a
    // product a hair below a whole number. A frame at 0 s gives 0, so the first step comes one
    // interval after the start.
    if (due <= stepsRun_) return;
    stepsRun_ = due;
    animate();
}

}  // namespace brenlow
