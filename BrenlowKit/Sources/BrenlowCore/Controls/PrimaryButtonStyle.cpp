/*
 * Marks push buttons with a dynamic property and derives their whole look from one function of
 * enabled state and press amount. `apply` sets a button up and gives it a child object, which
 * turns pressed, released and enabled changes into an animated press amount and a shadow colour.
 * `paint` takes that amount, asks `look` for colours and effects, and draws face, rim and label;
 * the shadow is left to a graphics effect on the button. The child is found again by its object
 * name, so there is no separate record of styled buttons to keep in step.
 */
#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"

#include <algorithm>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "Platform/UI/Animation/TimingFunction.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {

constexpr const char* primaryMark = "brenlowPrimaryButton";

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

// Brightness moves every colour component by the same amount, as a brightness filter does.
QColor brightened(const QColor& color, double amount) {
    if (amount == 0 || !color.isValid()) return color;
    // Each component is held to 0...1: at −0.2 a component of 0.1 becomes 0, not −0.1. Alpha is
    // passed on unchanged.
    auto move = [amount](float c) { return std::clamp(c + static_cast<float>(amount), 0.0f, 1.0f); };
    QColor out = QColor::fromRgbF(move(color.redF()), move(color.greenF()), move(color.blueF()), color.alphaF());
    return out;
}

// Follows the button's pressed state with the eased press amount, and keeps its shadow in step with its
// enabled state. It lives as a child of the button.
class PrimaryButtonPress final : public QObject {
public:
    explicit PrimaryButtonPress(QPushButton& button) : QObject(&button), button_(&button) {
        setObjectName(QStringLiteral("brenlowPrimaryButtonPress"));
        // Each animation step repaints the button, whose drawing reads the amount back through
        // `pressAmount`.
        amount_.setOnChange([this] {
            if (button_) button_->update();
        });
        connect(&button, &QAbstractButton::pressed, this, [this] { follow(); });
        connect(&button, &QAbstractButton::released, this, [this] { follow(); });
        // QAbstractButton has no signal for a change of its enabled state, so that change is
        // caught as an event.
        button.installEventFilter(this);
        shadow_ = new QGraphicsDropShadowEffect(&button);
        shadow_->setBlurRadius(PrimaryButtonStyle::shadowRadius * 2);  // Qt's blur radius is the whole spread
        shadow_->setOffset(0, PrimaryButtonStyle::shadowOffsetDown);
        // The button takes ownership of the effect and deletes it if another is set later;
        // `shadow_` then reads null and `updateShadow` does nothing.
        button.setGraphicsEffect(shadow_);
        updateShadow();
        // The shadow's colour is stored in the effect, so a new appearance has to be pushed into
        // it; the face resolves its colours at each paint.
        platform::onAppearanceChange(this, [this] { updateShadow(); });
    }

    double amount() const { return amount_.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::EnabledChange) {
            updateShadow();
            // The filter sees the event before the button does, so a button disabled while held
            // may still report being down. `follow` therefore tests the enabled state too and
            // eases back to 0.
            follow();
        }
        // False lets the event go on to the button, which needs it for its own update.
        return false;
    }

private:
    void follow() {
        if (!button_) return;
        const double target = button_->isDown() && button_->isEnabled() ? 1.0 : 0.0;
        // Compares with the target, not the current value: a repeated call halfway through the
        // easing must not start it again.
        if (amount_.target() == target) return;
        amount_.set(target, platform::ViewAnimation::timingCurve(platform::TimingFunction::easeInEaseOut(),
                                                                 PrimaryButtonStyle::pressDuration));
    }
    void updateShadow() {
        if (!button_ || !shadow_) return;
        const auto look = PrimaryButtonStyle::look(button_->isEnabled(), 0);
        shadow_->setColor(look.shadow);
        // With a fully transparent colour the effect is switched off altogether, so a disabled
        // button is not rendered through it for nothing.
        shadow_->setEnabled(look.shadow.alpha() > 0);
    }

    QPointer<QPushButton> button_;
    QPointer<QGraphicsDropShadowEffect> shadow_;
    platform::AnimatedValue<double> amount_{0.0};
};

// Null when the button was never given the look. The cast is dynamic_cast because the class has no
// Q_OBJECT, and it also turns away another object of the same name.
const PrimaryButtonPress* pressOf(const QWidget* button) {
    if (!button) return nullptr;
    return dynamic_cast<const PrimaryButtonPress*>(
        button->findChild<QObject*>(QStringLiteral("brenlowPrimaryButtonPress"), Qt::FindDirectChildrenOnly));
}

}  // namespace

void PrimaryButtonStyle::apply(QPushButton& button) {
    // A second call would add a second press child and replace the graphics effect the first one
    // holds.
    if (isPrimary(&button)) return;
    button.setProperty(primaryMark, true);
    QFont font = button.font();
    font.setPixelSize(labelPixelSize);  // the design's points are logical pixels
    font.setWeight(QFont::DemiBold);
    button.setFont(font);
    button.setFixedHeight(height);
    // Lets a layout make the button narrower than its label, which `paint` then elides.
    button.setMinimumWidth(0);
    button.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button.setFocusPolicy(Qt::StrongFocus);
    // In a dialog push buttons are auto-default, so Return could click this one merely because it
    // has the focus.
    button.setAutoDefault(false);
    new PrimaryButtonPress(button);
    platform::KeyboardFocusRing::attach(&button, cornerRadius);
    button.update();
}

bool PrimaryButtonStyle::isPrimary(const QWidget* widget) {
    return widget && widget->property(primaryMark).toBool();
}

double PrimaryButtonStyle::pressAmount(const QWidget* button) {
    const auto* press = pressOf(button);
    return press ? press->amount() : 0.0;
}

PrimaryButtonStyle::Look PrimaryButtonStyle::look(bool enabled, double pressed) {
    Look look;
    if (enabled) {
        const QColor blue = platform::DynamicColor(platform::SystemColor::systemBlue).resolve();
        look.top = blue;
        look.bottom = withAlpha(blue, 0.8);
        look.label = Qt::white;
        look.rim = withAlpha(Qt::white, 0.08);
        look.shadow = withAlpha(blue, 0.3);
        // Half pressed, 0.5 gives a scale of 1 − 0.05 · 0.5 = 0.975 and a brightness of −0.1. The
        // clamp keeps values outside 0...1 from going past either end state.
        const double p = std::clamp(pressed, 0.0, 1.0);
        look.scale = 1 - (1 - pressedScale) * p;
        look.brightness = pressedBrightness * p;
    } else {
        const QColor secondary = platform::DynamicColor(platform::SystemColor::secondaryLabel).resolve();
        look.top = withAlpha(secondary, 0.22);
        look.bottom = withAlpha(secondary, 0.16);
        look.label = withAlpha(Qt::white, 0.7);
        look.rim = withAlpha(Qt::white, 0.04);
        look.shadow = Qt::transparent;
        look.opacity = 0.8;
    }
    return look;
}

bool PrimaryButtonStyle::showsFocusRing(const QWidget* button) {
    const auto* ring = button ? platform::KeyboardFocusRing::of(button) : nullptr;
    return ring && ring->isShown();
}

void PrimaryButtonStyle::paint(QPainter& painter, const QRectF& bounds, const QString& text, const QFont& font,
                               bool enabled, double pressed, bool focusRing) {
    const Look l = look(enabled, pressed);
    // The accent ring runs along the edge; the face, in much the same blue, steps inside it so that the ring
    // stands apart.
    const QRectF rect = focusRing ? bounds.adjusted(focusInset, focusInset, -focusInset, -focusInset) : bounds;
    // The radius shrinks by the same inset as the face, 10 − 3.5 = 6.5, which keeps the corners
    // concentric with the outer edge.
    const double cornerRadius = focusRing ? PrimaryButtonStyle::cornerRadius - focusInset : PrimaryButtonStyle::cornerRadius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied in, so that an opacity the caller has already set still counts.
    painter.setOpacity(painter.opacity() * l.opacity);
    const QPointF centre = rect.center();
    // Moving the origin to the centre and back makes the scaling work about the centre: at 0.95 a
    // face 200 wide becomes 190, 5 in from each side. Everything below can then use unscaled
    // coordinates.
    painter.translate(centre);
    painter.scale(l.scale, l.scale);
    painter.translate(-centre);

    const QPainterPath face = platform::roundedRectPath(rect, cornerRadius, platform::allCorners,
                                                        platform::CornerCurve::continuous);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, brightened(l.top, l.brightness));
    fill.setColorAt(1, brightened(l.bottom, l.brightness));
    painter.fillPath(face, fill);

    // The rim lies inside the edge: the shape inset by half the line.
    const double inset = rimWidth / 2;
    const QPainterPath rim = platform::roundedRectPath(rect.adjusted(inset, inset, -inset, -inset),
                                                       cornerRadius - inset, platform::allCorners,
                                                       platform::CornerCurve::continuous);
    painter.setPen(QPen(brightened(l.rim, l.brightness), rimWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rim);

    // Set before the text is measured, since `fontMetrics` answers for the painter's current font.
    painter.setFont(font);
    painter.setPen(brightened(l.label, l.brightness));
    const QRectF textRect = rect.adjusted(12, 0, -12, 0);
    // The mnemonic flag must match the one in `drawText`, so that an ampersand marking a shortcut
    // is not measured as a visible character. With 12 on each side, a face 200 wide leaves 176 for
    // the label.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(textRect.width()),
                                                           Qt::TextShowMnemonic);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, shown);
    painter.restore();
}

}  // namespace brenlow
