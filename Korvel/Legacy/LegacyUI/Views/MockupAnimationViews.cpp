/*
 * Plays two looping mock-up animations and the dialog that shows one of them. Each pass builds a
 * tree of layers, adds animations timed from a single clock reading inside one transaction, and
 * lets that transaction's completion start the next pass. The counter run_ ties a completion to
 * the run that set it, and ending_ silences it during destruction. With animations turned off,
 * build() sets the final picture and returns before any transaction, so nothing loops. The
 * disk-access view builds itself on construction; the driver view stays empty until restart(),
 * which the dialog calls after placing its widgets.
 */
#include "Korvel/Legacy/LegacyUI/Views/MockupAnimationViews.hpp"

#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QPainter>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Animation/AnimationClock.hpp"
#include "Platform/UI/Animation/AnimationGroup.hpp"
#include "Platform/UI/Animation/BasicAnimation.hpp"
#include "Platform/UI/Animation/KeyframeAnimation.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

Q_LOGGING_CATEGORY(korvelMockups, "korvel.views.mockups")

namespace korvel {

namespace {

using platform::AnimationGroup;
using platform::BasicAnimation;
using platform::FillMode;
using platform::KeyframeAnimation;
using platform::Layer;
using platform::LayerAnimation;
using platform::LayerValue;
using platform::PaletteColor;
using platform::TimingFunction;

TimingFunction ease() { return TimingFunction::easeInEaseOut(); }
// Starts steeply and flattens out towards the end, so a zoom covers most of its way early and then
// settles.
TimingFunction snap() { return TimingFunction(0, 0, 0.097721, 1.021759); }
QColor named(PaletteColor color) { return platform::palettecolor::resolve(color); }

// A layer placed by its top-left corner, as the mock-ups' layers are.
std::shared_ptr<Layer> placed(std::shared_ptr<Layer> layer, const QString& name, QSizeF size, QPointF position,
                              QPointF anchor = {0, 0}) {
    // Changes the layer it is given and returns the same pointer, so a ShapeLayer can be passed in
    // and used on through its own variable. The anchor decides which point of the layer lands on
    // position: {0, 0} is the top-left corner, {0.5, 1} the middle of the bottom edge. A 52 by 50
    // layer at (34, 63) with the second anchor covers x 8 to 60 and y 13 to 63.
    layer->setName(name);
    layer->setAnchorPoint(anchor);
    layer->setBounds(QRectF(QPointF(0, 0), size));
    layer->setPosition(position);
    layer->setShadowOffset({0, 1});
    layer->setContentsGravity(platform::ContentsGravity::resizeAspect);
    // Property changes made while a tree is being built must take effect at once, not as
    // animations of their own next to the timed ones.
    layer->disableImplicitActions();
    return layer;
}

std::shared_ptr<Layer> plain(const QString& name, QSizeF size, QPointF position, QPointF anchor = {0, 0}) {
    return placed(Layer::make(), name, size, position, anchor);
}

std::shared_ptr<Layer> image(const QString& name, const std::string& asset, QSizeF size, QPointF position) {
    auto layer = plain(name, size, position);
    // Asks for the picture at scale 2, the same density that the program icon further down is
    // painted at by hand.
    layer->setContents(ImageAsset{asset}.image(size, 2));
    return layer;
}

// Stops every animation of a tree that is being dropped. A stopped run's completion fires while it stops; the
// views ignore a completion that is not their current run's.
void stopTree(Layer& root) {
    // Callers must have raised run_ before this: a completion that fires in the middle of the walk
    // would otherwise call restart() and replace the tree being walked.
    root.removeAllAnimations();
    for (const auto& child : root.sublayers()) stopTree(*child);
}

// Searches depth first and returns the first match, or null; the root's own name is not tested.
// Names repeat in the driver mock-up, so "Running Indicator" finds the one under App 1, which is
// added before the one under the settings icon.
std::shared_ptr<Layer> findLayer(const Layer& root, const QString& name) {
    for (const auto& child : root.sublayers()) {
        if (child->name() == name) return child;
        if (auto found = findLayer(*child, name)) return found;
    }
    return nullptr;
}

// Animations of one run, their begin times offsets from its start.
class Timeline {
public:
    // One start for the whole run keeps the animations in step. Reading the clock anew for each of
    // them would let their offsets drift by the time spent building.
    explicit Timeline(double start) : start_(start) {}

    std::shared_ptr<BasicAnimation> basic(const char* key, LayerValue from, LayerValue to, double begin, double duration,
                                          std::optional<TimingFunction> timing) const {
        auto animation = BasicAnimation::make(key);
        animation->setFromValue(std::move(from));
        animation->setToValue(std::move(to));
        finish(*animation, begin, duration, timing);
        return animation;
    }

    std::shared_ptr<KeyframeAnimation> keyframes(const char* key, std::vector<LayerValue> values, double begin, double duration,
                                                 std::optional<TimingFunction> timing,
                                                 platform::CalculationMode mode = platform::CalculationMode::linear) const {
        auto animation = KeyframeAnimation::make(key);
        // No key times are set here, only the values and how to go between them.
        animation->setValues(std::move(values));
        animation->setCalculationMode(mode);
        finish(*animation, begin, duration, timing);
        return animation;
    }

    std::shared_ptr<KeyframeAnimation> pointer(const PointerPath& path, double begin, double duration) const {
        // The two points only fill the values argument; the movement itself is described by the
        // path set next. Its points are in the coordinates of the layer that holds the cursor.
        auto animation = keyframes("position", {QPointF(0, 0), QPointF(400, 400)}, begin, duration, std::nullopt);
        animation->setPath(path.path());
        return animation;
    }

    /// A zoom: translation x, translation y and scale together over 1 s with the snappy curve.
    std::shared_ptr<AnimationGroup> zoom(std::pair<double, double> x, std::pair<double, double> y, std::pair<double, double> scale,
                                         double begin) const {
        std::vector<std::shared_ptr<LayerAnimation>> parts;
        // Three animations are needed because each one drives a single key path. They share curve,
        // begin and length, so that shift and scale arrive together.
        for (const auto& [key, values] : std::vector<std::pair<const char*, std::pair<double, double>>>{
                 {"transform.translation.x", x}, {"transform.translation.y", y}, {"transform.scale.xy", scale}}) {
            auto part = KeyframeAnimation::make(key);
            part->setValues({values.first, values.second});
            part->setCalculationMode(platform::CalculationMode::linear);
            part->setTimingFunction(snap());
            // A part's begin counts from the start of its group, not from the clock; only the
            // group gets start_ added, in finish().
            part->setBeginTime(0.000001);
            part->setDuration(1);
            parts.push_back(part);
        }
        auto group = AnimationGroup::make(std::move(parts));
        // The group runs linearly because its parts already carry the snappy curve; a curve here
        // as well would bend the time twice.
        finish(*group, begin, 1, TimingFunction::linear());
        return group;
    }

    // Turns an offset within the run into clock time: with a start of 100, an offset of 2.708 and
    // a duration of 1, the animation runs from 102.708 to 103.708. Filling forwards and staying on
    // the layer make the end value hold, so a later step can start from where an earlier one
    // stopped. Such animations stay until stopTree() removes them or the tree is dropped.
    void finish(LayerAnimation& animation, double begin, double duration, std::optional<TimingFunction> timing) const {
        animation.setBeginTime(start_ + begin);
        animation.setDuration(duration);
        animation.setTimingFunction(std::move(timing));
        animation.setFillMode(FillMode::forwards);
        animation.setRemovedOnCompletion(false);
    }

private:
    double start_;
};

}  // namespace

QPainterPath PointerPath::path() const {
    QPainterPath result(start);
    result.cubicTo(control1, control2, end);
    // Adds a bare point and no line, so the drawn curve still stops at end, but the path's current
    // position is now trailing.
    result.moveTo(trailing);
    return result;
}

// ---- DiskAccessAnimationView -------------------------------------------------------------------------------------

const PointerPath DiskAccessAnimationView::paths[3] = {
    {{228, 272}, {43, 321}, {161, 283}, {91, 321}, {181, 240}},
    {{46, 326}, {248, 196}, {208, 259}, {258, 195}, {-168, 464}},
    {{248, 196}, {192, 146}, {231, 172}, {222, 162}, {811, 314}},
};

DiskAccessAnimationView::DiskAccessAnimationView(QWidget* parent) : platform::LayerHostWidget(parent) {
    setFlipped(true);
    setFixedSize(680, 400);
    // The first run starts here without restart(), as there is no earlier tree to stop.
    build();
}

DiskAccessAnimationView::~DiskAccessAnimationView() {
    // The run's end would start the next run: the tree goes while this view can still tell it not to.
    ending_ = true;
    // While this destructor runs, the QPointer held by the completion is not yet cleared, so
    // ending_ has to be set before the tree is replaced.
    setLayer(Layer::make());
}

void DiskAccessAnimationView::restart() {
    // The old tree goes whole, with its run: its completion (fired as its animations stop) no longer counts.
    ++run_;
    stopTree(layer());
    setLayer(Layer::make());
    build();
}

std::shared_ptr<Layer> DiskAccessAnimationView::layerNamed(const QString& name) const { return findLayer(layer(), name); }

// Gives an empty string when nothing is hit, and a placeholder for a layer without a name, so that
// the two cases can be told apart.
QString DiskAccessAnimationView::layerNameAt(const QPointF& point) const {
    auto hit = const_cast<Layer&>(layer()).hitTest(point);
    if (!hit) return {};
    return hit->name().isEmpty() ? QStringLiteral("<unnamed layer>") : hit->name();
}

void DiskAccessAnimationView::mouseReleaseEvent(QMouseEvent* event) {
    // What a click hits is worth a line for whoever tunes the mock-up, not for the user.
    qCDebug(korvelMockups).noquote() << "Layer" << layerNameAt(event->position()) << "was clicked.";
    platform::LayerHostWidget::mouseReleaseEvent(event);
}

void DiskAccessAnimationView::build() {
    // Counts builds, still ones included. It is separate from run_, which restart() raises to
    // disown an older completion.
    ++runs_;
    setLayer(Layer::make());
    auto stage = plain("DiskAccessAnimationView", {680, 400}, {0, 0});
    stage->setContentsScale(2);
    // Parts of the picture reach beyond the stage: the background spans x -40 to 719 on a stage
    // 680 wide, and the window is doubled in size while zoomed. Clipping keeps both inside the
    // mock-up.
    stage->setMasksToBounds(true);
    auto background = image("diskaccess-bg", "diskaccess-bg", {759, 400}, {-40, 0});
    auto window = image("diskaccess-window", "diskaccess-window", {416, 371}, {131.5, 14});
    auto lock = image("diskaccess-lock", "diskaccess-lock", {22, 21}, {32, 310.5});
    auto auth = image("diskaccess-auth", "diskaccess-auth", {416, 371}, {0, 0});
    auto entry = image("diskaccess-korvel", "diskaccess-korvel", {57, 18}, {201, 138});
    auto box = image("diskaccess-box", "diskaccess-box", {9, 9}, {190.000161, 143.000086});
    auto cursor = image("cursor", "kite-cursor", {24, 33}, {228, 272});
    // These four start invisible through their own opacity; the animations below raise it at their
    // moment. The value set here is what shows before an animation begins and after one that does
    // not fill.
    for (const auto& hidden : {lock, auth, entry, box}) hidden->setOpacity(0);
    stage->addSublayer(background);
    stage->addSublayer(window);
    // The cursor goes in last to lie over the others. As children of the window, these layers zoom
    // and fade along with it, and their positions are relative to its corner.
    for (const auto& layer : {lock, auth, entry, box, cursor}) window->addSublayer(layer);
    layer().addSublayer(stage);
    if (!platform::MotionPreference::animationsEnabled()) {
        // Without animation the mock-up shows its last step and stays: the program's entry ticked in the list.
        platform::Transaction::Scope still;
        platform::Transaction::setDisableActions(true);
        // Only the program's entry and its box are raised; lock and auth belong to earlier steps
        // and keep opacity 0.
        entry->setOpacity(1);
        box->setOpacity(1);
        cursor->setPosition(paths[2].end);
        return;
    }

    const Timeline at(platform::AnimationClock::shared().now());
    QPointer<DiskAccessAnimationView> self(this);
    platform::Transaction::begin();
    platform::Transaction::setCompletionBlock([self, run = run_] {
        // Three guards: the view may be gone, may be in its destructor, or may have been restarted
        // since. If this run was built with run_ at 3 and restart() has made it 4, the completion
        // still carries 3 and does nothing. When they all pass, restart() begins the next loop.
        if (self && !self->ending_ && self->run_ == run) self->restart();
    });
    // Animations of one property apply in the order they are added, the later over the earlier: the fade-in
    // comes first so that the closing fade-out, which holds the end, is what shows when the run ends.
    window->addAnimation(at.basic("opacity", 0.0, 1.0, 0.000001, 0.900664, ease()), "opacityAnimation1");
    // The zooms form a chain in which each starts from the values the one before holds: this one
    // ends at shift (50, -400) and scale 2, the next goes from there back to shift 0 and scale 1.
    // Changing an end value here without changing the next start makes the window jump.
    window->addAnimation(at.zoom({0, 50}, {0, -400}, {1, 2}, 2.708), "zoomInSecurityAnimation");
    window->addAnimation(at.zoom({50, 0}, {-400, 0}, {2, 1}, 4.806151), "zoomOutSecurityAnimation");
    window->addAnimation(at.zoom({0, -200}, {0, -120}, {1, 2}, 8.296581), "zoomOutSecurityAnimation1");
    // The last animation to end, at 13 + 1.700234 = 14.700234, so it sets the length of a loop.
    window->addAnimation(at.basic("opacity", 1.0, 0.0, 13, 1.700234, ease()), "opacityAnimation");
    auto blink = at.basic("opacity", 0.0, 1.0, 4.1, 0.2, ease());
    // Up in 0.2 and back in another 0.2, so the flash lasts from 4.1 to 4.5.
    blink->setAutoreverses(true);
    // Replaces the forwards fill that finish() has set: after the flash the lock goes back to its
    // own opacity of 0.
    blink->setFillMode(FillMode::removed);
    lock->addAnimation(blink, "opacityAnimation2");
    // Ends at 4.614413 + 0.191738 = 4.806151, exactly when the window starts to zoom out. The two
    // times have to be moved together.
    auth->addAnimation(at.basic("opacity", 0.0, 1.0, 4.614413, 0.191738, ease()), "opacityAnimation3");
    auth->addAnimation(at.basic("opacity", 1.0, 0.0, 7.529355, 0.470645, ease()), "opacityAnimation4");
    // Starts before auth has faded out at 8.0, so the two cross-fade for a moment.
    entry->addAnimation(at.basic("opacity", 0.0, 1.0, 7.618925, 0.551738, ease()), "opacityAnimation5");
    box->addAnimation(at.basic("opacity", 0.0, 1.0, 11.276269, 0.551738, ease()), "opacityAnimation6");
    cursor->addAnimation(at.pointer(paths[0], 1.440711, 1.118578), "positionAnimation");
    cursor->addAnimation(at.pointer(paths[1], 6.132487, 1.118578), "positionAnimation1");
    cursor->addAnimation(at.pointer(paths[2], 10.088168, 0.559289), "positionAnimation2");
    platform::Transaction::commit();
}

// ---- DriverPermissionAnimationView -------------------------------------------------------------------------------

const PointerPath DriverPermissionAnimationView::paths[3] = {
    {{381, 261}, {12, 6}, {302, 148}, {125, 10}, {915, 495}},
    {{71, 60}, {445, 138}, {395, 142}, {419, 129}, {429, -92}},
    {{445, 138}, {488, 295}, {479, 189}, {474, 268}, {811, 314}},
};

// Outlines a bin that narrows towards the bottom, in the coordinates of the 47 by 60 layer that
// carries it. It runs from y 2 to 58, which leaves room for the 2-wide stroke: half of it lies
// outside the outline, at y 1 and 59.
QPainterPath DriverPermissionAnimationView::trashOutline() {
    QPainterPath path(QPointF(0.588, 11.883));
    path.cubicTo({-0.289, 6.425}, {3.469, 2}, {9.001, 2});
    path.lineTo(36.499001, 2);
    path.cubicTo({42.021999, 2}, {45.904999, 6.441}, {45.172001, 11.915});
    path.lineTo(40.327999, 48.084999);
    path.cubicTo({39.595001, 53.561001}, {34.525002, 58}, {28.999001, 58});
    path.lineTo(18.000999, 58);
    path.cubicTo({12.477, 58}, {7.29, 53.582001}, {6.412, 48.117001});
    path.lineTo(0.588, 11.883);
    path.closeSubpath();
    // After closeSubpath() Qt's current point is (0, 0); this puts it back at the outline's start
    // without drawing anything.
    path.moveTo(0.588, 11.883);
    return path;
}

// Unlike the disk-access view, this one builds nothing yet: until restart() is called,
// layerNamed() finds no layer.
DriverPermissionAnimationView::DriverPermissionAnimationView(QWidget* parent) : platform::LayerHostWidget(parent) {
    setFlipped(true);
    setFixedSize(592, 356);
}

DriverPermissionAnimationView::~DriverPermissionAnimationView() {
    // Must come before the tree is replaced, so that a completion fired by its going does not
    // start a new run.
    ending_ = true;
    setLayer(Layer::make());
}

void DriverPermissionAnimationView::restart() {
    // The old tree goes whole, with its run: its completion (fired as its animations stop) no longer counts.
    ++run_;
    stopTree(layer());
    setLayer(Layer::make());
    build();
}

std::shared_ptr<Layer> DriverPermissionAnimationView::layerNamed(const QString& name) const { return findLayer(layer(), name); }

void DriverPermissionAnimationView::build() {
    ++runs_;
    const QColor grey = named(PaletteColor::mockupIconFill);
    const auto icon = [&](const QString& name, QSizeF size, QPointF position, double radius, double border) {
        // Anchored at the middle of the bottom edge, so icons of different sizes stand on one line
        // and centre on the same x. In a slot 68 wide, x 34 is the middle.
        auto layer = plain(name, size, position, {0.5, 1});
        layer->setBackgroundColor(grey);
        layer->setCornerRadius(radius);
        layer->setBorderWidth(border);
        layer->setBorderColor(Qt::white);
        layer->setShadowOpacity(0.3);
        layer->setShadowRadius(0.9);
        return layer;
    };
    const auto rotated = [](const std::shared_ptr<Layer>& layer, double degrees) {
        QTransform turn;
        turn.rotate(degrees);
        // Replaces the layer's whole transform. The turn is about the anchor, so a tilted icon
        // keeps its foot in place.
        layer->setTransform(turn);
    };

    auto screen = plain("Screen", {740, 444}, {0, 0});
    // Zooming enlarges the whole screen and not just a window, so whatever reaches past the 740 by
    // 444 picture has to be cut off.
    screen->setMasksToBounds(true);
    screen->addSublayer(image("Wallpaper", "approval-wallpaper", {740, 444}, {0, 0}));
    auto dock = plain("Dock", {493, 48}, {123, 396});
    QTransform dockScale;
    dockScale.scale(0.578, 0.578);
    // Lets the dock's contents be laid out in larger units and shrunk together: 852 wide becomes
    // about 492 and 83 high about 48, which matches the dock's own 493 by 48.
    dock->setSublayerTransform(dockScale);
    auto dockBackground = plain("Dock Background", {784, 83}, {426, 83}, {0.5, 1});
    dockBackground->setBackgroundColor(named(PaletteColor::mockupDockFill));
    dockBackground->setMasksToBounds(true);
    dockBackground->setCornerRadius(5);
    dockBackground->setBorderWidth(1);
    dockBackground->setBorderColor(named(PaletteColor::mockupDockBorder));
    dockBackground->setShadowOpacity(0.4);
    dockBackground->setShadowRadius(1);
    dockBackground->setShadowOffset({0, 0});
    dock->addSublayer(dockBackground);
    auto apps = plain("Dock Apps", {852, 84}, {392, 84}, {0.5, 1});
    apps->setShadowRadius(0);
    apps->setShadowOffset({0, 0});
    // Adds a dimmed slot to the row and returns it, so the caller can hang an icon in it. Slots
    // are 68 wide and follow one another at 72, 140, 208 and 276. The later ones with height 80
    // and y 1 have the same bottom edge, 81, as those with height 81 and y 0.
    const auto app = [&](const QString& name, double x, double height = 81, double y = 0) {
        auto layer = plain(name, {68, height}, {x, y});
        layer->setOpacity(0.5);
        apps->addSublayer(layer);
        return layer;
    };
    auto app1 = app("App 1", 72);
    app1->addSublayer(icon("Icon", {52, 50}, {34, 63}, 3, 1));
    auto running = plain("Running Indicator", {4, 4}, {32, 74});
    running->setBackgroundColor(Qt::black);
    running->setOpacity(0.9);
    running->setCornerRadius(2);
    app1->addSublayer(running);
    app("App 2", 140)->addSublayer(icon("Icon", {54, 54}, {34, 63}, 27, 2));
    auto app4 = app("App 4", 208);
    auto app4Icon = plain("Icon", {57, 61}, {37, 66}, {0.5, 1});
    // Only the inner layer is tilted; the layer around it stays upright and keeps the name the
    // other slots use for their icon.
    auto inner = icon("Inner Icon Rep", {42, 52}, {28.032624, 58}, 0, 1);
    rotated(inner, -8);
    app4Icon->addSublayer(inner);
    app4->addSublayer(app4Icon);
    for (const auto& [name, x] : std::vector<std::pair<QString, double>>{{"App 6", 276}, {"App 10", 480}}) {
        auto tile = icon("Icon", {50, 50}, {37, 63}, 4, 1);
        rotated(tile, -8);
        app(name, x)->addSublayer(tile);
    }
    for (const auto& [name, x] : std::vector<std::pair<QString, double>>{{"App 11", 548}, {"App 12", 616}})
        app(name, x)->addSublayer(icon("Icon", {54, 54}, {34, 63}, 27, 2));
    auto divider = plain("Divider", {28, 80}, {684, 1});
    auto line = plain("Icon", {1, 60}, {13, 10});
    line->setBackgroundColor(named(PaletteColor::mockupDivider));
    divider->addSublayer(line);
    apps->addSublayer(divider);
    app("App 13", 712, 80, 1)->addSublayer(icon("Icon", {56, 50}, {34, 63}, 6, 1));
    auto trash = app("Trash", 780, 80, 1);
    auto can = platform::ShapeLayer::make();
    // The result can be ignored, since placed() works on this very layer; the shape-specific
    // settings follow through the typed pointer.
    placed(can, "Icon", {47, 60}, {34.5, 67}, {0.5, 1});
    can->setPath(trashOutline());
    can->setFillColor(grey);
    can->setStrokeColor(Qt::white);
    can->setLineWidth(2);
    can->setShadowOpacity(0.3);
    can->setShadowRadius(0.9);
    trash->addSublayer(can);
    // The gap from 344 to 480 between App 6 and App 10 holds two icons: this one, centred at
    // 377.5, and the settings icon from 418 to 476. They are added to the row directly and not
    // through app(), so they are not dimmed.
    auto programIcon = plain("kite-app-icon", {60, 60}, {377.5, 40}, {0.5, 0.5});
    {
        // Twice the layer's 60 by 60. A new QImage has undefined pixels, so it is made transparent
        // before the drawing is painted onto it.
        QImage picture(120, 120, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        QSvgRenderer(QStringLiteral(":/korvel/app/org.brenlow.Korvel.svg")).render(&painter, QRectF(0, 0, 120, 120));
        // Painting has to be finished before the picture is handed over.
        painter.end();
        programIcon->setContents(picture);
    }
    apps->addSublayer(programIcon);
    auto settingsIcon = image("kite-settings-icon", "kite-settings-icon", {58, 55}, {418, 11.5});
    auto indicator = plain("Running Indicator", {4.5, 4.5}, {29, 64}, {0.5, 0.5});
    indicator->setBackgroundColor(Qt::black);
    // Both opacity and the hidden flag keep the dot out of sight, so both have to change before it
    // shows.
    indicator->setOpacity(0);
    indicator->setHidden(true);
    indicator->setCornerRadius(2.25);
    settingsIcon->addSublayer(indicator);
    apps->addSublayer(settingsIcon);
    dock->addSublayer(apps);
    screen->addSublayer(dock);

    // Windows start with the hidden flag set and not with opacity 0; their entrances below switch
    // that flag.
    const auto window = [&](const QString& name, const std::string& asset, QSizeF size, QPointF position) {
        auto layer = image(name, asset, size, position);
        layer->setHidden(true);
        layer->setShadowOpacity(0.5);
        layer->setShadowRadius(18);
        layer->setShadowOffset({0, 10});
        return layer;
    };
    const auto hiddenImage = [&](const QString& name, const std::string& asset, QSizeF size, QPointF position) {
        auto layer = image(name, asset, size, position);
        layer->setHidden(true);
        return layer;
    };
    auto preferences = window("preferences-window", "kite-preferences-window", {400, 291}, {165, 65});
    auto security = window("security-window", "kite-security-window", {486, 343}, {122, 65});
    auto hiddenButton = hiddenImage("hidden-button-area", "kite-hidden-button-area", {305, 19}, {208, 289});
    auto allow = hiddenImage("allow-selected", "kite-allow-selected", {68, 13}, {436, 290});
    auto menubar = image("menubar", "kite-menubar", {740, 19}, {0, 0});
    auto selectedMenubar = hiddenImage("selected-menubar", "kite-selected-menubar", {22, 13}, {5, 0});
    auto menu = hiddenImage("menu", "kite-menu", {119, 142}, {-0.7, 12.8});
    menu->setShadowOpacity(0.25);
    menu->setShadowOffset({0, 3.18});
    auto menuItem = hiddenImage("menu-item", "kite-preferences", {117.4, 12}, {0.1, 31.3});
    auto securityItem = hiddenImage("security-item-selected", "kite-security-item-selected", {42, 47}, {417.488047, 99.080793});
    auto cursor = image("cursor", "kite-cursor", {24, 33}, {381, 261});
    // Later layers cover earlier ones, so the order matters: the security window lies over the
    // preferences window, the menu over the menu bar, and the cursor over everything.
    for (const auto& layer : {preferences, security, hiddenButton, allow, menubar, selectedMenubar, menu, menuItem, securityItem, cursor})
        screen->addSublayer(layer);
    // The tree is complete before it is put into a fresh root, and both the still and the animated
    // branch work on it from here.
    setLayer(Layer::make());
    layer().addSublayer(screen);
    if (!platform::MotionPreference::animationsEnabled()) {
        // Without animation the mock-up shows its last step and stays: the security window with its allow
        // button chosen, the whole screen in view.
        platform::Transaction::Scope still;
        platform::Transaction::setDisableActions(true);
        // Fits the screen into the view: 740 x 0.8 = 592, the view's width, and 444 x 0.8 = 355.2,
        // just under its height of 356.
        screen->setValue("transform.scale.xy", 0.8);
        security->setHidden(false);
        allow->setHidden(false);
        hiddenButton->setHidden(false);
        // The dot needs its flag and its opacity changed, since both are off in the tree built
        // above.
        indicator->setHidden(false);
        indicator->setOpacity(1);
        cursor->setPosition(paths[2].end);
        return;
    }

    const Timeline at(platform::AnimationClock::shared().now());
    // Animates the hidden flag from one value to the other, so (true, false) makes a layer appear
    // and (false, true) makes it go. The end value holds, which is why a layer that comes and goes
    // needs two calls, the going added second to win over the coming.
    const auto hide = [&](bool from, bool to, double begin, std::optional<double> duration = 0.5) {
        return at.basic("hidden", from, to, begin, duration.value_or(0), ease());
    };
    QPointer<DriverPermissionAnimationView> self(this);
    platform::Transaction::begin();
    platform::Transaction::setCompletionBlock([self, run = run_] {
        if (self && !self->ending_ && self->run_ == run) self->restart();
    });
    screen->addAnimation(at.basic("opacity", 0.0, 1.0, 0.000001, 0.900664, ease()), "opacityAnimation");
    screen->addAnimation(at.keyframes("transform.scale.xy", {0.8, 1.6}, 2.7, 0.3, snap()), "zoomInMenubarAnimation");
    screen->addAnimation(at.keyframes("transform.scale.xy", {1.6, 0.8}, 5.596419, 0.3, snap()), "zoomOutMenubarAnimation");
    // Begins at 7.251065, the moment the cursor's second curve ends (6.132487 + 1.118578). As in
    // the other mock-up, the next zoom starts from this one's end values.
    screen->addAnimation(at.zoom({0, -560}, {0, -40}, {0.8, 2}, 7.251065), "zoomInSecurityAnimation");
    screen->addAnimation(at.zoom({-560, 0}, {-40, 0}, {2, 0.8}, 9.194539), "zoomOutSecurityAnimation");
    screen->addAnimation(at.zoom({0, -296}, {0, -320}, {0.8, 1.6}, 10.617895), "zoomInSecurityAnimation1");
    // Ends at 17.700234, later than the other timed steps of the run, and so decides when the next
    // loop starts.
    screen->addAnimation(at.basic("opacity", 1.0, 0.0, 16, 1.700234, ease()), "opacityAnimation1");

    // 11.5 is the icon's resting y, and -21.5 is 33 higher, so seven values make three hops that
    // end where they began, at 4.25 + 2 = 6.25.
    auto bounce = at.keyframes("position.y", {11.5, -21.5, 11.5, -21.5, 11.5, -21.5, 11.5}, 4.25, 2, TimingFunction::linear(),
                               platform::CalculationMode::cubic);
    // Tension, continuity and bias of 0 give the plain smooth spline through the values.
    bounce->setTensionValues({0, 0});
    bounce->setContinuityValues({0, 0});
    bounce->setBiasValues({0, 0});
    bounce->setTimingFunctions({TimingFunction::easeIn(), TimingFunction::easeIn()});
    settingsIcon->addAnimation(bounce, "bounceAnimation");
    auto squish = at.keyframes("transform.scale.y", {-0.05, 0.05, -0.05, 0.05, -0.05, 0.05, 0.0}, 4.25, 2, std::nullopt);
    // The values are added to the scale in force: at rest height -0.05 gives 0.95, at the top of a
    // hop 0.05 gives 1.05, and the last 0 restores 1. Taken as plain scales they would squash the
    // icon almost flat. Begin and duration match the bounce, so the two stay in step.
    squish->setAdditive(true);
    squish->setTimingFunctions({TimingFunction::easeIn(), TimingFunction::easeIn()});
    settingsIcon->addAnimation(squish, "squishAnimation");
    // This one's begin time is absolute: it has long ended when a run starts and holds the indicator lit.
    auto lit = BasicAnimation::make("opacity");
    lit->setFromValue(indicator->opacity());
    lit->setToValue(1.0);
    lit->setBeginTime(4.25);
    lit->setDuration(0.5);
    lit->setTimingFunction(ease());
    lit->setFillMode(FillMode::forwards);
    lit->setRemovedOnCompletion(false);
    indicator->addAnimation(lit, "indicatorAnimation");
    // With the opacity already held at 1, this flag decides when the dot is seen, at the same 4.25
    // at which the icon starts to hop.
    indicator->addAnimation(hide(true, false, 4.25), "hiddenAnimation");
    indicator->addAnimation(hide(true, false, 4.25), "hiddenAnimation");

    selectedMenubar->addAnimation(hide(true, false, 2.75), "hiddenAnimation7");
    selectedMenubar->addAnimation(hide(false, true, 4.55), "hiddenAnimation8");
    menu->addAnimation(hide(true, false, 2.75), "hiddenAnimation9");
    menu->addAnimation(hide(false, true, 4.55), "hiddenAnimation10");
    // The chosen item sits inside the menu's time: both come at 2.75, but the item starts to go at
    // 4.025 and the menu at 4.55.
    menuItem->addAnimation(hide(true, false, 2.75), "hiddenAnimation11");
    menuItem->addAnimation(hide(false, true, 4.025), "hiddenAnimation12");
    preferences->addAnimation(hide(true, false, 4.75), "hiddenAnimation1");
    // Starts after the security window's entrance has ended at 8.75 + 0.20254 = 8.95254, so that
    // window is already in front when this one goes.
    preferences->addAnimation(hide(false, true, 9.1, 0.416914), "hiddenAnimation2");
    securityItem->addAnimation(hide(true, false, 7.751065), "hiddenAnimation13");
    securityItem->addAnimation(hide(false, true, 8.390709, 0.491758), "hiddenAnimation14");
    {
        auto fadeIn = BasicAnimation::make("opacity");
        fadeIn->setFromValue(0.0);
        fadeIn->setToValue(1.0);
        fadeIn->setDuration(0.172159);
        fadeIn->setTimingFunction(ease());
        auto show = BasicAnimation::make("hidden");
        show->setFromValue(true);
        show->setToValue(false);
        show->setDuration(0.006566);
        auto rise = KeyframeAnimation::make("transform.translation.y");
        rise->setValues({0.0, -30.0});
        rise->setCalculationMode(platform::CalculationMode::linear);
        rise->setDuration(0.20254);
        for (const auto& part : std::initializer_list<std::shared_ptr<LayerAnimation>>{fadeIn, show, rise}) part->setBeginTime(0.000001);
        // As in zoom(), the parts begin relative to the group and only the group is put on the
        // run's clock. Its length, 0.20254, is that of the rise, the longest part.
        auto group = AnimationGroup::make({fadeIn, show, rise});
        at.finish(*group, 8.75, 0.20254, TimingFunction::linear());
        security->addAnimation(group, "groupAnimationAnimation");
    }
    allow->addAnimation(hide(true, false, 12.719336, 0.561329), "hiddenAnimation5");
    // Ends at 13.296382 + 0.561329 = 13.857711, together with the fade-in of the button area below
    // (13.457711 + 0.4).
    allow->addAnimation(hide(false, true, 13.296382, 0.561329), "hiddenAnimation6");
    hiddenButton->addAnimation(at.basic("opacity", 0.0, 1.0, 13.457711, 0.4, TimingFunction::easeOut()), "opacityAnimation3");
    // The fade above would not be seen while the layer is hidden, so the flag switches with
    // duration 0 at the moment the fade begins.
    hiddenButton->addAnimation(at.basic("hidden", true, false, 13.457711, 0, ease()), "hiddenAnimation4");

    cursor->addAnimation(at.pointer(paths[2], 11.117895, 0.559289), "positionAnimation3");
    cursor->addAnimation(at.pointer(paths[0], 1.440711, 1.118578), "positionAnimation");
    // A straight move down the open menu: y 38 lies within the highlighted item, which covers y
    // 31.3 to 43.3.
    cursor->addAnimation(at.keyframes("position", {QPointF(12, 6), QPointF(77, 38)}, 3.197992, 0.402008, TimingFunction::easeOut()),
                         "positionAnimation1");
    cursor->addAnimation(at.pointer(paths[1], 6.132487, 1.118578), "positionAnimation2");
    platform::Transaction::commit();
}

// ---- DriverInstallationApprovalView ------------------------------------------------------------------------------

QLabel* DriverInstallationApprovalView::makeLabel(double pointSize, bool secondary) {
    // Made without a parent, so the caller has to adopt the label; the constructor does so with
    // setParent().
    QLabel* label = items::makeLabel(nullptr, pointSize, QFont::Normal,
                                     secondary ? platform::SystemColor::secondaryLabel : platform::SystemColor::label);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

DriverInstallationApprovalView::DriverInstallationApprovalView(QWidget* parent)
    : QWidget(parent), animation_(new DriverPermissionAnimationView(this)), title_(makeLabel(14, false)),
      subtitle_(makeLabel(12, true)), done_(new QPushButton(QString::fromStdString(LocalizedString::generalActionDone()), this)) {
    title_->setParent(this);
    subtitle_->setParent(this);
    title_->setText(QString::fromStdString(LocalizedString::alertDriverPermissionTitle()));
    subtitle_->setText(QString::fromStdString(LocalizedString::alertDriverPermissionDescription()));
    // The callback is looked up at the click, so it can be set at any time after construction.
    connect(done_, &QPushButton::clicked, this, [this] { donePress(); });
    setFixedSize(624, 472);
    // The animation at the top, centred; the title 10 below it, 6 above the subtitle, which may take two lines;
    // the button at its own height on the bottom edge (stretched to the rest of the view it would be a slab).
    animation_->setGeometry((624 - 592) / 2, 0, 592, 356);
    title_->setGeometry(0, 356 + 10, 624, 18);
    subtitle_->setWordWrap(true);
    subtitle_->setGeometry(24, 356 + 10 + 18 + 6, 624 - 48, 2 * subtitle_->fontMetrics().lineSpacing());
    const QSize button = done_->sizeHint();
    done_->setGeometry((624 - button.width()) / 2, 472 - button.height(), button.width(), button.height());
    // Starts the first run; the animation view's own constructor does not build one.
    animation_->restart();
}

void DriverInstallationApprovalView::donePress() {
    // An unset callback makes the press do nothing, as calling an empty std::function would throw.
    // The view does not close itself; that is left to the callback.
    if (donePressCallback) donePressCallback();
}

}  // namespace korvel
