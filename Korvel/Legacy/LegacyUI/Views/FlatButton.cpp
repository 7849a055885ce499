/*
 * A push button painted by hand, whose colours fade between an off and an on set. Mouse, keyboard
 * and the push-button hook all change the state through toggle, which starts the fades in
 * animateColor; paintEvent then draws whatever the animated values hold at that moment. Layout
 * runs separately: a change of title, image, position or size goes through positionTitleAndImage,
 * which asks place for the coordinates and stores the frames that paintEvent uses. The triggered
 * signal is emitted only after the state has settled, and setOn changes the state without emitting
 * it.
 */
#include "Korvel/Legacy/LegacyUI/Views/FlatButton.hpp"

#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {

namespace {

double R(double v) { return std::round(v); }  // halves away from zero

// The image as a mask filled with `color`.
QImage tinted(const QImage& mask, const QColor& color) {
    // The conversion yields an image of its own to paint on, so the caller's mask stays as it was.
    // SourceIn then keeps the shape's alpha and multiplies it by the colour's: half-transparent
    // pixels under a half-transparent colour end at a quarter.
    QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

}  // namespace

// Computes positions without changing the button. A negative extra tells the caller how much width
// is lacking; the caller then asks again with the grown bounds but the same unGrownWidth, so the
// spacing stays the same between the two calls.
FlatButton::Placement FlatButton::place(ImagePosition position, const QSizeF& bounds, double unGrownWidth,
                                        const QRectF& currentIcon, const QSizeF& title) {
    const double tw = title.width();
    const double th = title.height();
    const double iw = currentIcon.width();
    const double ih = currentIcon.height();
    // The free width is split in three. A width of 100 with a 16-point icon and a 40-point title
    // gives 44 / 3, rounded to 15, and an extra of 100 - 16 - 15 - 8 - 40 = 21, so no growth is
    // needed.
    const double hs = R((unGrownWidth - (iw + tw)) / 3);
    // Above or below, the icon stands in the title's column and takes no width beside it.
    const double iconWidth = position == ImagePosition::imageLeft || position == ImagePosition::imageRight ? iw : 0;
    Placement placement;
    placement.extra = unGrownWidth - iconWidth - hs - 8 - tw;
    const double W = bounds.width();
    const double H = bounds.height();
    // The same split by height: 50 with a 16-point icon and a 14-point title gives 20 / 3, rounded
    // to 7. With the image below, the icon starts at 50 - 7 - 16 = 27 and the title at 2.
    const double vs = R((H - (ih + th)) / 3);
    switch (position) {
    case ImagePosition::imageLeft:
        placement.icon = {hs, R((H - ih) / 2)};
        placement.title = {W - tw - 6, R((H - th) / 2)};
        break;
    case ImagePosition::imageRight:
        placement.icon = {W - iw - hs, R((H - ih) / 2)};
        placement.title = {4, R((H - th) / 2)};
        break;
    case ImagePosition::imageBelow:
        placement.icon = {R((W - iw) / 2), H - vs - ih};
        placement.title = {R((W - tw) / 2), 2};
        break;
    case ImagePosition::imageAbove:
        placement.icon = {R((W - iw) / 2), vs};
        placement.title = {R((W - tw) / 2), H - th - 2};
        break;
    default:
        // Other positions leave the icon where it is and centre the title alone.
        placement.icon = currentIcon.topLeft();
        placement.title = {R((W - tw) / 2), R((H - th) / 2)};
        break;
    }
    return placement;
}

FlatButton::FlatButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // Tab can focus the button, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    platform::KeyboardFocusRing::attach(this, cornerRadius);
    // Activation through this hook runs the same steps as the Space key.
    platform::markAsPushButton(this, [this] { press(); });
    auto repaint = [this] { update(); };
    for (auto* value : {&background_, &border_, &text_, &icon_, &alternateIcon_, &glow_}) {
        // Values start transparent and get their callback only afterwards, so this setup requests
        // no repaints. animateColor is what gives them their real colours.
        value->set(QColor(Qt::transparent), std::nullopt);
        value->setOnChange(repaint);
    }
    resize(sizeHint());
}

QSize FlatButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A 16-point icon and a 50-point title give 90; short titles are held at a minimum of 60.
    const double width = iconFrame_.width() + metrics.horizontalAdvance(title_) + 24;
    return {static_cast<int>(std::ceil(std::max(width, 60.0))), 28};
}

void FlatButton::setOn(bool on) {
    // Setting the current state again must not restart the fades.
    if (on == on_) return;
    on_ = on;
    animateColor(on_);
}

void FlatButton::setTitle(const QString& title) {
    title_ = title;
    setAccessibleName(title);
    positionTitleAndImage();
}

void FlatButton::setImage(QImage image) {
    image_ = std::move(image);
    // Uses the size in points, so a 32-pixel image with a device pixel ratio of 2 takes 16. The
    // alternate image does not affect this frame.
    iconFrame_.setSize(image_.deviceIndependentSize());
    positionTitleAndImage();
}

void FlatButton::setAlternateImage(QImage image) {
    alternateImage_ = std::move(image);
    positionTitleAndImage();
}

void FlatButton::setImagePosition(ImagePosition position) {
    imagePosition_ = position;
    positionTitleAndImage();
}

void FlatButton::setGlow(double radius, double opacity) {
    glowRadius_ = radius;
    glowOpacity_ = opacity;
    // Runs the colours again for the current state, so a button that is already on picks up its
    // new glow.
    animateColor(on_);
}

void FlatButton::positionTitleAndImage() {
    if (positioning_) return;  // the growth below resizes; that pass is this one
    positioning_ = true;
    const QFontMetricsF metrics(font());
    const QSizeF title(std::ceil(metrics.horizontalAdvance(title_)), std::ceil(metrics.height()));
    const double unGrown = width();
    auto placement = place(imagePosition_, size(), unGrown, iconFrame_, title);
    // A 60-point button with a 16-point icon and a 50-point title has a gap of -2 and an extra of
    // 60 - 16 + 2 - 8 - 50 = -12, so it is resized to 72. Growth is the only resize here: a
    // shorter title later does not shrink the button.
    if (placement.extra < 0) {
        // Too little room for icon and title: the button grows by what is missing.
        resize(static_cast<int>(std::ceil(width() + std::fabs(placement.extra))), height());
        placement = place(imagePosition_, size(), unGrown, iconFrame_, title);
    }
    iconFrame_.moveTopLeft(placement.icon);
    titleFrame_ = QRectF(placement.title, title);
    positioning_ = false;
    update();
}

// Sends every colour towards the set for the given state. Without animation, or with a duration of
// zero, the animation stays empty and the targets apply at once.
void FlatButton::animateColor(bool on) {
    const double duration = on ? onAnimationDuration : offAnimationDuration;
    std::optional<platform::ViewAnimation> animation;
    if (isAnimated && duration > 0) animation = platform::ViewAnimation::easeInOut(duration);
    auto to = [&](platform::AnimatedValue<QColor>& value, const QColor& target) {
        // A value already showing its target is left alone.
        if (value.value() == target && !value.isAnimating()) return;
        value.set(target, animation);
    };
    // The text colour switches at once, even when the other colours fade.
    text_.set(on ? activeTextColor : textColor, std::nullopt);
    to(background_, on ? activeButtonColor : buttonColor);
    to(border_, on ? activeBorderColor : borderColor);
    if (alternateImage_.isNull()) {
        to(icon_, on ? activeIconColor : iconColor);
    } else {
        // With an alternate image the two icons cross-fade: one goes to transparent while the
        // other gains its colour.
        to(icon_, on ? QColor(Qt::transparent) : iconColor);
        to(alternateIcon_, on ? activeIconColor : QColor(Qt::transparent));
    }
    const QColor glow = on ? activeIconColor : QColor(Qt::transparent);
    if (!isAnimated) {
        // Applied even with no radius or opacity set, whereas the animated path skips a glow that
        // paintEvent would not draw.
        glow_.set(glow, std::nullopt);
    } else if (glowRadius_ > 0 && glowOpacity_ > 0) {
        to(glow_, glow);
    }
    update();
}

void FlatButton::toggle() {
    on_ = !on_;
    animateColor(on_);
}

void FlatButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    positionTitleAndImage();
}

void FlatButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    mouseDown_ = true;
    inside_ = true;
    // The look changes on press, but triggered waits for the release.
    toggle();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no button held; this ignores them.
    if (!mouseDown_) return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside == inside_) return;
    inside_ = inside;
    toggle();
    // Leaving while pressed restores the state and cancels the press.
    if (!inside) mouseDown_ = false;
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !mouseDown_) return;
    mouseDown_ = false;
    // A momentary button returns to its earlier state before the signal; others keep the toggled
    // one. Either way a slot reading the state sees the final value.
    if (momentary) toggle();
    emit triggered();
}

void FlatButton::press() {
    // Checked here as well, because the push-button hook calls this without passing through the
    // key handler's check.
    if (!isEnabled()) return;
    // A press and release inside, as the mouse would make it.
    toggle();
    if (momentary) toggle();
    emit triggered();
}

void FlatButton::keyPressEvent(QKeyEvent* event) {
    // Ignoring auto-repeat makes a held key fire once. Other keys go to QWidget, which lets them
    // travel on to the parent.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        event->accept();
        press();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Half of a stroke falls outside its path, so the box is inset by half the border width: a
    // 2-point border needs 1 point to stay within the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(borderWidth > 0 ? QPen(border_.value(), borderWidth) : Qt::NoPen);
    painter.setBrush(background_.value());
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);

    const QColor glow = glow_.value();
    if (glow.alpha() > 0 && glowRadius_ > 0 && glowOpacity_ > 0) {
        // The glow: the icon's shape in the glow colour, spread around it.
        QColor soft = glow;
        // Four shifted copies overlap, so each carries a quarter: an opaque glow at opacity 0.8 is
        // drawn at 0.2 per copy.
        soft.setAlphaF(static_cast<float>(glow.alphaF() * glowOpacity_ / 4));
        // The alternate shape is used only while on; during the fade to off the glow already
        // follows the main image.
        const QImage glowImage = tinted(alternateImage_.isNull() || !on_ ? image_ : alternateImage_, soft);
        for (const auto& offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
            // The shift is half the radius: a radius of 4 moves the copies 2 points left, right,
            // up and down. They are drawn before the icon, so it stays on top.
            if (!glowImage.isNull()) painter.drawImage(iconFrame_.translated(offset * glowRadius_ / 2), glowImage);
        }
    }
    if (!image_.isNull() && icon_.value().alpha() > 0) painter.drawImage(iconFrame_, tinted(image_, icon_.value()));
    if (!alternateImage_.isNull() && alternateIcon_.value().alpha() > 0) {
        // Shares the main icon's top-left corner but keeps its own size, so an alternate image of
        // another size is not stretched.
        QRectF frame(iconFrame_.topLeft(), alternateImage_.deviceIndependentSize());
        painter.drawImage(frame, tinted(alternateImage_, alternateIcon_.value()));
    }
    if (!title_.isEmpty()) {
        const QFontMetricsF metrics(font());
        painter.setPen(text_.value());
        painter.drawText(QPointF(titleFrame_.left(), titleFrame_.top() + metrics.ascent()), title_);
    }
}

}  // namespace korvel
