/*
 * Draws and drives an on/off switch from a few state flags and four animated values. Input
 * handlers and setters change the flags and then call updateLayout, which aims the animated values
 * at the new knob frame, track colour, opacity and icon blend; their change callbacks request
 * repaints, and paintEvent draws whatever the values are at that moment. During a drag, the side
 * dragged to decides where the knob and track go, not the stored value. The stored value changes
 * on release, toggle or setOn, and only the first two emit switched.
 */
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Platform/UI/Animation/TimingFunction.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {

namespace {

// A screen reader hears a check box: its name, whether it is on, and a toggle action.
class SwitchAccessible final : public QAccessibleWidget {
public:
    explicit SwitchAccessible(QvSwitch* view) : QAccessibleWidget(view, QAccessible::CheckBox) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Reports the stored value, so during a drag a reader still gets the state from before it.
        s.checked = static_cast<const QvSwitch*>(widget())->isOn();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override {
        // Going through toggle keeps the lock and disabled checks and emits switched, as Space
        // does.
        if (action == toggleAction() || action == pressAction()) static_cast<QvSwitch*>(widget())->toggle();
    }
};

QAccessibleInterface* switchFactory(const QString& key, QObject* object) {
    // Qt asks with the object's class name and then with those of its base classes, so subclasses
    // get this interface too.
    if (key == QLatin1String("korvel::QvSwitch")) return new SwitchAccessible(static_cast<QvSwitch*>(object));
    return nullptr;
}

}  // namespace

QSize QvSwitch::size(Size size) {
    switch (size) {
    case Size::small: return {46, 28};
    case Size::medium: return {56, 34};
    case Size::large: return {69, 41};
    }
    return {46, 28};
}

QvSwitch::QvSwitch(QWidget* parent) : QWidget(parent) {
    // A static initialiser runs once, so the factory is installed once however many switches are
    // made.
    static const bool accessible = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    (void)accessible;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
    auto repaint = [this] { update(); };
    knob_.setOnChange(repaint);
    track_.setOnChange(repaint);
    opacity_.setOnChange(repaint);
    iconBlend_.setOnChange(repaint);
    updateLayout(false);
}

QRectF QvSwitch::knobFrame() const {
    const double w = kBorderLineWidth;
    const QRectF bounds = rect();
    const double height = bounds.height() - 2 * w;
    double width = height;
    // A small switch, 46 by 28, has a 26 by 26 knob at x 1 when off and 19 when on. With the ratio
    // in use the width is 44 / 1.38, about 31.9, and while pressed 44 / 1.618, about 27.2.
    if (!ignoreRatio_) width = (bounds.width() - 2 * w) / (isActive_ ? kGoldenRatio : kDecreasedGoldenRatio);
    const double x = showsOn() ? bounds.width() - width - w : w;
    return {x, w, width, height};
}

void QvSwitch::setOn(bool on, bool animated) {
    if (on == isOn_) return;
    isOn_ = on;
    updateLayout(animated);
}

void QvSwitch::setIgnoreRatio(bool ignore) {
    ignoreRatio_ = ignore;
    updateLayout(true);
}

void QvSwitch::setInactiveIcon(QImage icon) {
    inactiveIcon_ = std::move(icon);
    updateLayout(true);
}

void QvSwitch::setActiveIcon(QImage icon) {
    activeIcon_ = std::move(icon);
    updateLayout(true);
}

void QvSwitch::updateColors() {
    track_.set(showsOn() ? tintColor : disabledBackgroundColor, std::nullopt);
    update();
}

void QvSwitch::updateLayout(bool animated) {
    std::optional<platform::ViewAnimation> animation;
    if (animated && animationDuration > 0) {
        // A released drag settles with a small overshoot.
        const auto curve = hasDragged_ ? platform::TimingFunction(0.25, 1.5, 0.5, 1.0) : platform::TimingFunction::defaultTiming();
        animation = platform::ViewAnimation::timingCurve(curve, animationDuration);
    }
    opacity_.set(isEnabled() ? kEnabledOpacity : kDisabledOpacity, animation);
    track_.set(showsOn() ? tintColor : disabledBackgroundColor, animation);
    knob_.set(knobFrame(), animation);
    animateIcon();
    update();
}

void QvSwitch::animateIcon() {
    // Follows the stored value rather than the drag, so the icons cross-fade only once a change is
    // committed. The fade takes 0.5 s even when the rest of the layout is applied without
    // animation.
    iconBlend_.set(isOn_ ? 1.0 : 0.0, platform::ViewAnimation::linear(0.5));
}

void QvSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The knob frame depends on the widget's size, so it snaps to the new one instead of sliding
    // there.
    knob_.set(knobFrame(), std::nullopt);
}

void QvSwitch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) updateLayout(true);
    QWidget::changeEvent(event);
}

void QvSwitch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lockInteraction) return;
    // A switch that already has focus gets no focusInEvent on a click, so the keyboard ring is
    // dropped here.
    focusFromKeyboard_ = false;
    updateFocusRing();
    isActive_ = true;
    updateLayout(true);
}

void QvSwitch::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Only every fourth drag event moves the knob.
    if (++dragEvents_ < 4) return;
    dragEvents_ = 0;
    if (lockInteraction) return;
    hasDragged_ = true;
    // In a switch 46 wide, x 23 still means off and anything beyond it means on.
    isDraggingTowardsOn_ = event->position().x() > width() * 0.5;
    updateLayout(true);
}

void QvSwitch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The count starts again for the next press. Three moves and a release are still a click and
    // flip the value.
    dragEvents_ = 0;
    if (lockInteraction || !isActive_) return;
    isActive_ = false;
    const bool value = hasDragged_ ? isDraggingTowardsOn_ : !isOn_;
    // A drag that ends on the side of the stored value changes nothing and emits nothing.
    const bool changed = value != isOn_;
    isOn_ = value;
    hasDragged_ = false;
    isDraggingTowardsOn_ = false;
    updateLayout(true);
    if (changed) emit switched(isOn_);
}

void QvSwitch::toggle() {
    if (lockInteraction || !isEnabled()) return;
    isOn_ = !isOn_;
    updateLayout(true);
    emit switched(isOn_);
    QAccessibleStateChangeEvent change(this, [] {
        QAccessible::State s;
        // In this event a set flag names the state that changed, not its new value, so it is true
        // when switching off as well.
        s.checked = true;
        return s;
    }());
    QAccessible::updateAccessibility(&change);
}

void QvSwitch::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, or holding Space would flip the switch over and over.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        focusFromKeyboard_ = true;
        updateFocusRing();
        toggle();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QvSwitch::focusInEvent(QFocusEvent* event) {
    focusFromKeyboard_ = event->reason() == Qt::ActiveWindowFocusReason || platform::focusCameFromKeyboard(*event);
    updateFocusRing();
    QWidget::focusInEvent(event);
}

void QvSwitch::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) platform::focusLeaves(this, focusFromKeyboard_);
    updateFocusRing();
}

void QvSwitch::updateFocusRing() {
    if (!showsFocusRing()) {
        if (focusRing_) focusRing_->hide();
        return;
    }
    if (!focusRing_) focusRing_ = new platform::FocusRing(this);
    focusRing_->setRadius(height() / 2.0);
    focusRing_->showAround(rect());
}

void QvSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_.value());
    const double w = kBorderLineWidth;
    // The pen is centred on the outline, so insetting by half its width keeps the whole border
    // inside the widget.
    const QRectF track = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    painter.setPen(QPen(borderColor.resolve(), w));
    painter.setBrush(track_.value());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const QRectF knob = knob_.value();
    const double radius = knob.height() / 2;
    // The shared look needs an enabled switch with the palette's knob colour; a custom colour or a
    // disabled switch gets a flat knob.
    if (isEnabled() && knobBackgroundColor == platform::palettecolor::resolve(platform::PaletteColor::switchKnob)) {
        brenlow::SwitchStyle::paintKnob(painter, knob);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(knobBackgroundColor);
        painter.drawRoundedRect(knob, radius, std::min(radius, knob.width() / 2));
    }

    const double blend = iconBlend_.value();
    auto drawIcon = [&](const QImage& icon, double opacity) {
        if (icon.isNull() || opacity <= 0) return;
        const QSizeF size = icon.deviceIndependentSize();
        const QRectF target(knob.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.save();
        // Icon opacity multiplies the switch's own: disabled at 0.5 with the blend at 0.25, the
        // inactive icon is drawn at 0.375 and the active one at 0.125.
        painter.setOpacity(painter.opacity() * opacity);
        painter.drawImage(target, icon);
        painter.restore();
    };
    drawIcon(inactiveIcon_, 1 - blend);
    drawIcon(activeIcon_, blend);

}

}  // namespace korvel
