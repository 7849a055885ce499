/*
 * Paints a panel from a blurred copy of the widgets behind it, a tint and a rim, or from one flat
 * fill when transparency is reduced or contrast raised. Setters and updateStyle write the layer
 * records (backdrop_, tint_, colorFill_, rim_), and paintEvent turns these into pixels.
 * updateStyle resolves the effect again whenever activation, appearance, emphasis or an override
 * changes. event() notices a move to another window; if the view is that window's root background,
 * configurator_ changes the window's attributes and mask and later puts them back. The rim's outer
 * width insets the material, so layoutLayers has to run after a width change.
 */
#include "MaterialView/View/NSMaterialView.hpp"

#include <tuple>

#include <cmath>
#include <cstdio>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUuid>

#include "MaterialView/Effects/MaterialPainter.hpp"
#include "MaterialView/View/BackdropFilter.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Session/PanelWindow.hpp"

namespace brenlow {

namespace {

// A random name keeps a view without a blend group from sharing a name with another view by
// accident.
QString freshGroupName() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Keeps whole numbers recognisable as floating point: 30 becomes "30.0", while 2.5 and 1e+20 stay
// as they are.
QString number(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
    return text;
}

// The design's corner bits are y-up; a widget's rectangle is y-down, so min-y and max-y swap.
platform::CornerMask toWidgetCorners(unsigned mask) {
    // Swaps the two low bits with the two high bits: 3 (both min-y corners) becomes 12, and 12
    // becomes 3.
    return static_cast<platform::CornerMask>(((mask & 3u) << 2) | ((mask & 12u) >> 2));
}

// Material views below a grab draw without a backdrop of their own, so grabbing never recurses.
int grabDepth = 0;

}  // namespace

NSMaterialView::NSMaterialView(QWidget* parent) : QWidget(parent) { setUpLayers(); }

// The window can outlive the view, so a root background gives it back its saved attributes and
// mask here.
NSMaterialView::~NSMaterialView() {
    if (blendObserver_) BlendGroup::removeObserver(blendObserver_);
    if (window_ && inWindow_ && isRootBackground(window_)) configurator_.restore(window_);
}

void NSMaterialView::trace(const QString& text) const {
    if (!debugLogging) return;
    std::printf("[MaterialView] %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The order matters: the blur radius and saturation set here are defaults, which the effect
// applied after them may replace with its own factors.
void NSMaterialView::setUpLayers() {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    backdrop_.scale = scale_;
    setBlendingGroup(nullptr);
    backdrop_.blurRadius = 30;
    backdrop_.saturation = 2.5;
    effect_ = Effect::subtle();
    applyEffectStep();
    updateStyle();

    // The blend group's observer is removed when the view goes (GUI thread only), the appearance's with it.
    blendObserver_ = BlendGroup::observeDeinit([self = QPointer(this)](const QString& value) {
        // The QPointer turns null once the view is destroyed, so a late notification does nothing.
        if (self) self->handleBlendGroupDeinit(value);
    });
    // Appearance and system colours change together here: both come through the appearance service.
    platform::onAppearanceChange(this, [this](const platform::Appearance&) {
        reduceTransparencyChanged(QStringLiteral("appearance"));
    });
}

// ---- properties ------------------------------------------------------------------------------------------------

void NSMaterialView::setEffect(Effect effect) {
    effect_ = std::move(effect);
    applyEffectStep();
    updateStyle();
}

void NSMaterialView::setBlendingGroup(const std::shared_ptr<BlendGroup>& group) {
    blendingGroup_ = group;
    applyBlendingGroup();
}

void NSMaterialView::setBlurRadius(double radius) {
    backdrop_.blurRadius = radius;
    update();
}
void NSMaterialView::setSaturation(double amount) {
    backdrop_.saturation = amount;
    update();
}
void NSMaterialView::setBrightness(double amount) {
    backdrop_.brightness = amount;
    update();
}
void NSMaterialView::setBleedAmount(double amount) {
    backdrop_.bleedAmount = amount;
    update();
}

void NSMaterialView::setCornerRadius(double radius) {
    // The order of the arguments matters for NaN: std::max returns its first argument when the
    // comparison is false, so a NaN radius becomes 0, as a negative one does.
    cornerRadius_ = std::max(0.0, radius);
    colorFill_.cornerRadius = cornerRadius_;
    rim_.setMaterialCornerRadius(cornerRadius_);
    updateMaskImage();
    updateWindowMask();
    update();
}

void NSMaterialView::setCornerMask(unsigned mask) {
    // Bits that name no corner are dropped, so toWidgetCorners sees known bits only.
    cornerMask_ = mask & material::allMaterialCorners;
    updateWindowMask();
    update();
}

void NSMaterialView::setRimOpacity(double opacity) {
    rimOpacity_ = opacity;
    rim_.opacity = opacity;
    update();
}

void NSMaterialView::setScale(double scale) {
    scale_ = scale;
    // Stored as given; paintEvent limits it to 0.05 to 1 when it samples the backdrop.
    backdrop_.scale = scale;
    update();
}

void NSMaterialView::setReduceTransparencyOverride(std::optional<bool> value) {
    // An empty value follows the system appearance again; true or false wins over it.
    reduceTransparencyOverride_ = value;
    reduceTransparencyChanged();
}

void NSMaterialView::setIncreaseContrastOverride(std::optional<bool> value) {
    increaseContrastOverride_ = value;
    reduceTransparencyChanged();
}

void NSMaterialView::setUsesContinuousCorners(bool continuous) {
    usesContinuousCorners_ = continuous;
    updateMaskImage();
    update();
}

void NSMaterialView::setState(State state) {
    state_ = state;
    trace(QStringLiteral("_state changed to: %1").arg(static_cast<int>(state)));
    reduceTransparencyChanged();
}

// A root background has nothing of its own window below it, so it counts as blending behind the
// window.
NSMaterialView::BlendingMode NSMaterialView::blendingMode() const {
    return isRootBackground(window()) ? BlendingMode::behindWindow : BlendingMode::withinWindow;
}

void NSMaterialView::setEmphasized(bool emphasized) {
    emphasized_ = emphasized;
    trace(QStringLiteral("isEmphasized changed to: %1").arg(emphasized ? "true" : "false"));
    updateStyle();
}

void NSMaterialView::setMaskImage(const QImage& image) {
    maskImage_ = image;
    updateMaskImage();
    update();
}

QString NSMaterialView::debugDescription() const {
    return QStringLiteral("<NSMaterialView: 0x%1 blur=%2 sat=%3 corner=%4>")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(number(blurRadius()), number(saturation()), number(cornerRadius()));
}

// ---- style -----------------------------------------------------------------------------------------------------

void NSMaterialView::applyFactors(const MaterialStyle& style) {
    if (style.saturationFactor) backdrop_.saturation = *style.saturationFactor;
    if (style.brightnessFactor) backdrop_.brightness = *style.brightnessFactor;
    if (style.blurRadius) backdrop_.blurRadius = *style.blurRadius;
    if (style.bleedAmount) backdrop_.bleedAmount = *style.bleedAmount;
}

// Loads the effect's active look whatever the view's state is. The callers run updateStyle next,
// which resolves the look for the actual state on top of it.
void NSMaterialView::applyEffectStep() {
    rim_.innerColor = effect_.rimColor.inner;
    rim_.outerColor = effect_.rimColor.outer;
    rim_.setBorderWidth(effect_.rimWidth.outer);
    rim_.setInnerBorderWidth(effect_.rimWidth.inner);
    rim_.applyCornerRule();
    const MaterialStyle& active = effect_.active;
    applyFactors(active);
    if (active.backgroundColor) backdrop_.backgroundColor = active.backgroundColor();
    tint_.color = active.tintColor ? active.tintColor() : QColor(Qt::transparent);
    tint_.filter = active.tintFilter;
    layoutLayers();
}

// A forced state wins; otherwise the look follows the window's activation, and a view that has not
// entered a window yet counts as inactive.
bool NSMaterialView::looksActive() const {
    if (state_ == State::active) return true;
    if (state_ == State::inactive) return false;
    return inWindow_ && window() && window()->isActiveWindow();
}

void NSMaterialView::updateStyle() {
    const platform::Appearance appearance = platform::Appearance::current();
    const bool reduce = reduceTransparencyOverride_.value_or(appearance.reduceTransparency);
    const bool contrast = increaseContrastOverride_.value_or(appearance.highContrast);
    const bool isActive = looksActive();
    const MaterialStyle style = effect_.resolvedStyle(isActive, emphasized_, reduce, contrast);
    // The window's activation, an appearance notification or a re-polish often resolves the look the view has
    // already: then nothing is repainted (a window's background material would repaint the whole window).
    const auto look = [this] {
        // std::tuple copies its members, so the result is a snapshot that applyStyle cannot change
        // afterwards. A new layer property that affects painting has to be added here, or a change
        // to it alone will not trigger a repaint.
        return std::tuple(backdrop_, tint_, colorFill_, rim_.innerColor, rim_.outerColor, rim_.opacity,
                          rim_.borderWidth(), rim_.innerBorderWidth(), rim_.frame(), rim_.innerFrame());
    };
    const auto before = look();
    // High contrast also selects the flat fill, while reduced transparency alone leaves the rim as
    // the effect defines it.
    applyStyle(style, contrast || reduce, isActive, contrast);
    if (look() != before) update();
}

// Writes a resolved style into the layers. It runs repeatedly on the same layers, so each mode
// sets the hidden flags again instead of relying on what the previous call left.
void NSMaterialView::applyStyle(const MaterialStyle& style, bool fillMode, bool isActive, bool contrast) {
    colorFill_.hidden = !fillMode;
    // The fill replaces backdrop and tint. Their colours and factors stay untouched while hidden
    // and are written again when the fill mode ends.
    if (fillMode) {
        colorFill_.color = style.backgroundColor ? style.backgroundColor() : QColor(Qt::white);
        colorFill_.cornerRadius = cornerRadius_;
        backdrop_.hidden = true;
        tint_.hidden = true;
    } else {
        backdrop_.hidden = false;
        tint_.hidden = false;
        backdrop_.backgroundColor = style.backgroundColor ? style.backgroundColor() : QColor(Qt::transparent);
        tint_.color = style.tintColor ? style.tintColor() : QColor(Qt::transparent);
        tint_.filter = style.tintFilter;
        applyFactors(style);
        // An effect with an inactive look keeps the live backdrop in an inactive window too.
        if (isActive || effect_.inactive) {
            backdrop_.enabled = true;
            backdrop_.opacity = 1;
        } else {
            // Without an inactive look the inactive window shows the active colours without the live backdrop.
            backdrop_.enabled = false;
            backdrop_.opacity = 0;
        }
    }
    // The rim is written back from the effect, because an earlier high-contrast pass may have
    // replaced its widths and colours.
    if (!contrast) {
        rim_.opacity = 1;
        rim_.innerColor = effect_.rimColor.inner;
        rim_.outerColor = effect_.rimColor.outer;
        rim_.setInnerBorderWidth(effect_.rimWidth.inner);
        rim_.setBorderWidth(effect_.rimWidth.outer);
    } else {
        // A ring counts as visible if it has either a width or a colour that is not fully
        // transparent.
        const bool innerVisible = effect_.rimWidth.inner > 0 || effect_.rimColor.inner.alphaF() > 0;
        const bool outerVisible = effect_.rimWidth.outer > 0 || effect_.rimColor.outer.alphaF() > 0;
        // An effect without a rim does not gain one in high contrast.
        if (!innerVisible && !outerVisible) return;
        rim_.opacity = 1;
        if (innerVisible) {
            // High contrast makes a ring one point wide and opaque: a ring of width 0.5 and alpha
            // 0.2 ends with width 1 and alpha 1 in the same hue.
            rim_.setInnerBorderWidth(1);
            QColor c = effect_.rimColor.inner;
            c.setAlphaF(1);
            rim_.innerColor = c;
        }
        if (outerVisible) {
            rim_.setBorderWidth(1);
            QColor c = effect_.rimColor.outer;
            c.setAlphaF(1);
            rim_.outerColor = c;
        }
    }
    rim_.applyCornerRule();
    // Comes after the widths are final, since materialRect is computed from the outer one.
    layoutLayers();
}

// The notification name is only traced; every caller gets the same full style resolution.
void NSMaterialView::reduceTransparencyChanged(const QString& notification) {
    trace(QStringLiteral("reduceTransparencyChanged: %1").arg(notification.isEmpty() ? QStringLiteral("nil") : notification));
    updateStyle();
}

void NSMaterialView::applyBlendingGroup() {
    // The view holds the group weakly and does not keep it alive. With no group, or one that has
    // already gone, it falls back to a name of its own.
    auto group = blendingGroup_.lock();
    backdrop_.groupName = group ? group->value() : freshGroupName();
}

void NSMaterialView::handleBlendGroupDeinit(const QString& value) {
    // The observer can be told of groups this view never joined, so only a matching name is
    // replaced.
    if (backdrop_.groupName == value) backdrop_.groupName = freshGroupName();
}

void NSMaterialView::updateMaskImage() {
    trace(QStringLiteral("updateMaskImage - bounds: (%1, %2, %3, %4), maskImage: %5, cornerRadius: %6, usesContinuous: %7")
              .arg(number(materialRect().x()), number(materialRect().y()), number(materialRect().width()),
                   number(materialRect().height()), maskImage_.isNull() ? "false" : "true", number(cornerRadius_),
                   usesContinuousCorners_ ? "true" : "false"));
    // A custom image wins over the corner radius. Without an image, a positive radius with
    // circular corners gives a radius mask; in the remaining cases mask_ is empty and paintEvent
    // clips to the rounded shape itself.
    if (!maskImage_.isNull()) {
        trace(QStringLiteral("  -> setting custom mask image"));
        mask_ = Mask{Mask::Kind::image, 0, maskImage_};
    } else if (cornerRadius_ <= 0 || usesContinuousCorners_) {
        trace(QStringLiteral("  -> clearing mask (using container's built-in corners)"));
        mask_.reset();
    } else {
        trace(QStringLiteral("  -> setting cornerRadius mask (non-continuous)"));
        mask_ = Mask{Mask::Kind::cornerRadius, cornerRadius_, QImage()};
    }
}

// Leaves room for the outer ring inside the widget: with a ring of 1, a 200 x 100 widget has its
// material at (1, 1) with size 198 x 98. On a very small widget the result can be empty, which
// paintEvent checks for.
QRectF NSMaterialView::materialRect() const {
    const double w = rim_.borderWidth();
    return QRectF(rect()).adjusted(w, w, -w, -w);
}

void NSMaterialView::layoutLayers() {
    const QRectF material = materialRect();
    const double w = rim_.borderWidth();
    // Growing the material by the ring's width gives the widget's full rectangle again.
    rim_.setFrame(material.adjusted(-w, -w, w, w));
    updateMaskImage();
}

// ---- window ----------------------------------------------------------------------------------------------------

bool NSMaterialView::isRootBackground(const QWidget* window) const {
    return isContentView_ || (window && window == this);
}

// Saves the window's state before changing it, because restore relies on these values. Calling it
// again without a restore in between would save the view's own settings as the originals.
void NSMaterialView::WindowConfigurator::apply(QWidget* window) {
    if (!window) return;
    translucentBackground = window->testAttribute(Qt::WA_TranslucentBackground);
    noSystemBackground = window->testAttribute(Qt::WA_NoSystemBackground);
    autoFillBackground = window->autoFillBackground();
    isOpaque = !translucentBackground;
    savedMask = window->mask();
    masked = false;
    // Where nothing composites, a translucent window costs a clear of every repainted pixel and shows black where
    // it is clear: the window stays opaque there.
    compositing = platform::session::PanelWindow::compositingActive();
    // A native window becomes translucent only when it is created so; one that exists already stays opaque
    // (panel windows are created translucent from the start).
    if (compositing && !window->testAttribute(Qt::WA_WState_Created))
        window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setAttribute(Qt::WA_NoSystemBackground, true);
    window->setAutoFillBackground(false);
    applied = true;
}

void NSMaterialView::WindowConfigurator::restore(QWidget* window) {
    // The applied flag makes a second restore do nothing, so it cannot overwrite what the window
    // was given since.
    if (!window || !applied) return;
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->setAttribute(Qt::WA_TranslucentBackground, translucentBackground);
    window->setAttribute(Qt::WA_NoSystemBackground, noSystemBackground);
    window->setAutoFillBackground(autoFillBackground);
    // The mask is put back only if updateMask replaced it. An empty saved region means the window
    // had no mask, hence clearMask.
    if (masked) {
        if (savedMask.isEmpty()) window->clearMask();
        else window->setMask(savedMask);
    }
    masked = false;
    applied = false;
}

void NSMaterialView::WindowConfigurator::updateMask(QWidget* window, const QRect& area, double radius, unsigned corners) {
    // A translucent window can leave its corners clear by painting nothing there, so only an
    // opaque one has to be cut to shape.
    if (!window || !applied || window->testAttribute(Qt::WA_TranslucentBackground)) return;
    // A material that fills the window with square corners needs no cut: area (0, 0, 400 x 300) in
    // a 400 x 300 window with radius 0 brings back the saved mask.
    const bool whole = area == window->rect() && (radius <= 0 || corners == 0);
    if (whole) {
        if (masked) {
            if (savedMask.isEmpty()) window->clearMask();
            else window->setMask(savedMask);
        }
        masked = false;
        return;
    }
    window->setMask(platform::session::PanelWindow::cornerMask(area, radius, corners));
    masked = true;
}

// Works in window coordinates, so it depends on the view's position as well as on its size, radius
// and corners. A radius of 12 with a ring of 1 cuts the window at 13, while radius 0 stays 0 so
// that a square material is still recognised as covering the whole window.
void NSMaterialView::updateWindowMask() {
    if (!inWindow_ || !window_ || !isRootBackground(window_)) return;
    const QRect area(window_ == this ? QPoint(0, 0) : mapTo(window_, QPoint(0, 0)), size());
    // The material with its outer rim ring: the material's radius plus the ring's width.
    const double radius = cornerRadius_ > 0 ? cornerRadius_ + rim_.borderWidth() : 0;
    configurator_.updateMask(window_, area, radius, toWidgetCorners(cornerMask_));
}

void NSMaterialView::windowMayHaveChanged() {
    QWidget* now = window();
    // Polish and Show both lead here, so an unchanged window has to return early; otherwise the
    // configurator would save its own settings as the originals.
    if (inWindow_ && now == window_) return;
    trace(QStringLiteral("viewWillMove(toWindow: %1)").arg(now ? "window" : "nil"));
    if (inWindow_ && window_) {
        // The old window is restored before window_ and the configurator's saved values are
        // overwritten for the new one.
        if (isRootBackground(window_)) configurator_.restore(window_);
        isRegisteredWithWindow_ = false;
    }
    window_ = now;
    inWindow_ = now != nullptr;
    trace(QStringLiteral("viewDidMoveToWindow"));
    const bool root = isRootBackground(now);
    backdrop_.windowServerAware = root;
    backdrop_.allowsSubstituteColor = root;
    if (now) {
        if (root) configurator_.apply(now);
        isRegisteredWithWindow_ = true;
        // Needs the configurator applied and window_ set, as updateMask ignores a window that was
        // not configured.
        updateWindowMask();
        reduceTransparencyChanged(QStringLiteral("NSWindowDidBecomeMainNotification"));
    }
}

bool NSMaterialView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        // Before the view has entered a window, a change of parent is ignored; the first Polish or
        // Show picks up the final window.
        if (inWindow_) windowMayHaveChanged();
        break;
    case QEvent::Polish:
    case QEvent::Show:
        windowMayHaveChanged();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        reduceTransparencyChanged(event->type() == QEvent::WindowActivate ? QStringLiteral("NSWindowDidBecomeMainNotification")
                                                                          : QStringLiteral("NSWindowDidResignMainNotification"));
        break;
    default: break;
    }
    // The base class still has to see the event, since it dispatches to paintEvent, resizeEvent
    // and changeEvent.
    return QWidget::event(event);
}

void NSMaterialView::changeEvent(QEvent* event) {
    // May repeat the work done for WindowActivate or WindowDeactivate; updateStyle compares the
    // looks, so the repetition causes no second repaint.
    if (event->type() == QEvent::ActivationChange) updateStyle();
    QWidget::changeEvent(event);
}

void NSMaterialView::resizeEvent(QResizeEvent*) {
    // The rim's frame derives from the widget's rectangle, so it follows the new size before the
    // window's mask does.
    layoutLayers();
    updateWindowMask();
}

// ---- drawing ---------------------------------------------------------------------------------------------------

QImage NSMaterialView::grabBelow(const QRect& area, double dpr) {
    QImage image((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    if (image.isNull()) return image;
    std::vector<QWidget*> chain;
    // The chain runs from this view up to its window. For a view in a panel in a window it is
    // {view, panel, window}, and the loop below walks it from the end, so the window is painted
    // first and the view itself never.
    for (QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
    // The counter is shared by all the views because it is the paintEvent of other material views,
    // called through render, that has to see it.
    ++grabDepth;
    {
        // The inner scope ends this painter before the image is returned.
        QPainter painter(&image);
        for (std::size_t k = chain.size() - 1; k >= 1; --k) {
            QWidget* ancestor = chain[k];
            QWidget* next = chain[k - 1];
            const QPoint origin = mapTo(ancestor, area.topLeft());
            // The ancestor's own painting, then its children below the branch that leads to this view. A
            // rendered region lands with its top-left at the target offset.
            const QRegion own = QRegion(QRect(origin, area.size())) & ancestor->rect();
            // The clipped region may start later than the area, and the offset makes up for it:
            // with origin (-10, -10) the region starts at (0, 0), so it lands at (10, 10) in the
            // image.
            if (!own.isEmpty())
                ancestor->render(&painter, own.boundingRect().topLeft() - origin, own, QWidget::DrawWindowBackground);
            for (QObject* object : ancestor->children()) {
                // Children are listed from bottom to top, so whatever follows the branch lies
                // above the view and must not show in its backdrop.
                if (object == next) break;
                auto* child = qobject_cast<QWidget*>(object);
                if (!child || child->isWindow() || child->isHidden()) continue;
                const QRect inChild(child->mapFrom(ancestor, origin), area.size());
                const QRegion visible = QRegion(inChild) & child->rect();
                if (visible.isEmpty()) continue;
                child->render(&painter, visible.boundingRect().topLeft() - inChild.topLeft(), visible,
                              QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
    }
    --grabDepth;
    return image;
}

void NSMaterialView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An opaque window is not cleared before it is painted, and nothing of ours lies below its root background:
    // the material's translucent colours go over the window's own background colour, and every pixel is painted.
    QWidget* const top = window();
    // This fill comes before the check for an empty material, so an opaque window is covered even
    // when there is no room for the material.
    if (isRootBackground(top) && top && !top->testAttribute(Qt::WA_TranslucentBackground))
        painter.fillRect(rect(), platform::systemcolor::resolve(platform::SystemColor::windowBackground));
    const QRectF material = materialRect();
    if (material.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);

    const platform::CornerCurve curve =
        usesContinuousCorners_ ? platform::CornerCurve::continuous : platform::CornerCurve::circular;
    const platform::CornerMask corners = toWidgetCorners(cornerMask_);
    const QPainterPath shape = platform::roundedRectPath(material, cornerRadius_, corners, curve);

    if (!colorFill_.hidden) {
        painter.fillPath(platform::roundedRectPath(material, colorFill_.cornerRadius, corners,
                                                   platform::CornerCurve::continuous),
                         colorFill_.color);
    } else {
        // The container: backdrop and tint composited as one group, then clipped by the corners or the mask.
        const double dpr = devicePixelRatioF();
        // Rounds outwards to whole points: a ring of 0.5 in a 200 x 100 widget gives material
        // (0.5, 0.5, 199 x 99) and area (0, 0, 200 x 100).
        const QRect area = material.toAlignedRect();
        QImage group((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        group.setDevicePixelRatio(dpr);
        group.fill(Qt::transparent);
        {
            QPainter g(&group);
            g.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF local(QPointF(0, 0), QSizeF(area.size()));
            const bool root = isRootBackground(window());
            // A root background has no widgets of its window to sample. During another view's grab
            // the backdrop is skipped too, but the colours below are still painted.
            if (!backdrop_.hidden && backdrop_.enabled && backdrop_.opacity > 0 && !root && grabDepth == 0) {
                // The lower bound keeps the sampled image from shrinking to nothing; above 1 it
                // would only enlarge what was grabbed.
                const double s = std::clamp(backdrop_.scale, 0.05, 1.0);
                // Grab a margin of one blur radius around the material, so its edges blur with what lies
                // beyond them instead of fading out.
                const double radius = paintedBlurRadius(backdrop_.blurRadius);
                // With radius 30, scale 0.25 and an area of 200 x 100, the margin is 30, the grab
                // 260 x 160 and the sample 65 x 40. The sample is blurred by 7.5, and its part
                // (7.5, 7.5, 50 x 25) is stretched back over the area.
                const int margin = static_cast<int>(std::ceil(radius));
                const QRect grabbed = area.adjusted(-margin, -margin, margin, margin);
                QImage below = grabBelow(grabbed, 1.0);
                const QSize small = (QSizeF(grabbed.size()) * s).toSize().expandedTo(QSize(1, 1));
                QImage sampled = below.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // The radius shrinks with the sample, so the blur looks equally wide once drawn at
                // full size.
                filterBackdrop(sampled, backdrop_.saturation, radius * s, backdrop_.brightness);
                // Taken from the rounded size, not from s: 261 points at 0.25 give 65 pixels, not
                // 65.25, and the crop has to match the real image.
                const double kx = double(small.width()) / grabbed.width(), ky = double(small.height()) / grabbed.height();
                const QRectF source(margin * kx, margin * ky, area.width() * kx, area.height() * ky);
                g.setOpacity(backdrop_.opacity);
                g.drawImage(local, sampled, source);
                // The backdrop's opacity must not fade the colours painted over it.
                g.setOpacity(1);
            }
            QPainterPath whole;
            whole.addRect(local);
            material::paintLayers(g, whole, backdrop_.hidden ? QColor(Qt::transparent) : backdrop_.backgroundColor,
                                  tint_.hidden ? QColor(Qt::transparent) : tint_.color, tint_.filter);
            if (mask_ && mask_->kind == Mask::Kind::image) {
                // Keeps the group only where the mask image has alpha. It has to happen inside the
                // group, because on the widget's painter it would also erase what is already
                // painted there.
                g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                g.drawImage(local, mask_->image);
            }
        }
        // The clip has to end before the rim is drawn, as the outer ring lies outside the material
        // and would be cut off.
        painter.save();
        // With an image mask neither branch applies: the group has already been cut by the image.
        if (mask_ && mask_->kind == Mask::Kind::cornerRadius)
            painter.setClipPath(platform::roundedRectPath(material, mask_->cornerRadius, platform::allCorners,
                                                          platform::CornerCurve::circular));
        else if (!mask_)
            painter.setClipPath(shape);
        painter.drawImage(QRectF(area), group);
        painter.restore();
    }

    // The rim: the outer ring just outside the material, the inner ring just inside its edge.
    if (rim_.opacity > 0) {
        // The rim comes last, so its inner ring lies over the material's edge in both the fill and
        // the backdrop mode.
        painter.setOpacity(rim_.opacity);
        const auto rimShape = [corners](const QRectF& rect, double radius) {
            return platform::roundedRectPath(rect, radius, corners, platform::CornerCurve::continuous);
        };
        material::paintRim(painter, material, rim_.innerCornerRadius(), rimShape, rim_.outerColor, rim_.borderWidth(),
                           rim_.innerColor, rim_.innerBorderWidth());
    }
}

}  // namespace brenlow
